#!/usr/bin/env bash
# qlmview LISTFILE runs in the file's directory and views that file on "1"
# instead of the newest QLM??.LST, with the age warning by its own time
# stamp; "2" to "4" are the side documents of that directory. The status line
# shows the name, shortened when it is longer than its field, so that the
# date and the credit stand whole, and a name's control bytes show as glyphs.
# A FIFO or a file that cannot be read is refused: two lines on standard
# error, no screen drawn, exit code 2.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
PROGRAM=$QLM_BIN

# with_arguments ARG...: the runs that follow start the program (or PREFIX
# and the program, from PROGRAM_PREFIX) with ARGs, through a small script.
PROGRAM_PREFIX=()
with_arguments() {
  local wrapper=$E2E_WORK/qlmview-with-arguments
  {
    echo '#!/bin/bash'   # $'...', the quoting of a name with control bytes
    printf 'exec'
    printf ' %q' "${PROGRAM_PREFIX[@]}" "$PROGRAM" "$@"
    echo
  } >"$wrapper"
  chmod 755 "$wrapper"
  QLM_BIN=$wrapper
}

# lists: QLM06.LST three months old, QLM07.LST of this month, QLM08.LST an
# hour newer (the newest), lists of long names and one whose name holds an
# escape sequence, QLM.DOC; and a FIFO.
lists=$(new_dir lists)
numbered_lines 30 "$lists/QLM06.LST" 601
months_ago 3 "$lists/QLM06.LST"
numbered_lines 30 "$lists/QLM07.LST" 701
list_date=$(this_month_stamp "$lists/QLM07.LST")
numbered_lines 30 "$lists/QLM08.LST" 801
touch -d "$(date +%Y-%m)-01 13:00:00" "$lists/QLM08.LST"
numbered_lines 30 "$lists/lijst-van-november-1995.txt" 111
this_month_stamp "$lists/lijst-van-november-1995.txt" >/dev/null
long_name=lijst-van-de-bestanden-van-het-prikbord-november-1995.txt
numbered_lines 30 "$lists/$long_name" 222
this_month_stamp "$lists/$long_name" >/dev/null
escape_name=$'QLM\e[2J.LST'
numbered_lines 30 "$lists/$escape_name" 333
this_month_stamp "$lists/$escape_name" >/dev/null
printf 'Informatie over de lijst\r\n' >"$lists/QLM.DOC"
doc_date=$(this_month_stamp "$lists/QLM.DOC")
mkfifo "$lists/fifo.LST"

step "qlmview lists/QLM07.LST: that list on 1, not the newest"
with_arguments lists/QLM07.LST
start_qlmview "$E2E_WORK"
expect_menu
keys 1
expect_row 1 "$(status_line QLM07.LST "$list_date")"
expect_numbered_page 701

step "its directory's side document on 2"
keys Escape
expect_menu
keys 2
expect_row 1 "$(status_line QLM.DOC "$doc_date")"
expect_row 2 "Informatie over de lijst"
keys Escape
expect_menu
keys Escape
expect_exit 0
expect_terminal_restored

step "qlmview lists/QLM06.LST, three months old: the age warning"
with_arguments lists/QLM06.LST
start_qlmview "$E2E_WORK"
expect_menu
keys 1
expect_age_warning
expect_row 1 "$(status_line QLM06.LST "$(date -r "$lists/QLM06.LST" +%-m/%Y)")"
keys 'C-\'
expect_exit 255

step "qlmview with a long Linux name that fits the status line"
with_arguments lists/lijst-van-november-1995.txt
start_qlmview "$E2E_WORK"
expect_menu
keys 1
expect_numbered_page 111
expect_row 1 "$(status_line lijst-van-november-1995.txt "$list_date")"
keys Escape Escape
expect_exit 0

step "a name longer than the field: its start and end, the rest of row 1 whole"
with_arguments "$lists/$long_name"
start_qlmview "$E2E_WORK"
expect_menu
keys 1
expect_numbered_page 222
expect_row 1 "$(status_line lijst-van-de-b...ember-1995.txt "$list_date")"
keys Escape Escape
expect_exit 0

step "a name with an escape sequence: glyphs on row 1, the screen not cleared"
with_arguments "lists/$escape_name"
start_qlmview "$E2E_WORK"
expect_menu
keys 1
expect_row 1 "$(status_line 'QLM←[2J.LST' "$list_date")"
expect_numbered_page 333
expect_row 25 "$HINT_LINE Positie:   0%"
keys Escape Escape
expect_exit 0

# refused_screen MESSAGE: the screen after a refusal: MESSAGE, wrapped at 80
# columns, and the usage line.
refused_screen() {
  local message=$1 row
  for ((row = 0; row < ${#message}; row += 80)); do printf '%s\n' "${message:row:80}"; done
  echo "usage: qlmview [DIRECTORY | LISTFILE | --help | --version]"
}

step "a FIFO: refused, nothing drawn, exit 2"
with_arguments lists/fifo.LST
start_qlmview "$E2E_WORK"
expect_exit 2
expect_screen < <(refused_screen "qlmview: 'lists/fifo.LST' is a FIFO, neither a directory nor a list file; name the directory that holds the lists, or a list file: qlmview [DIRECTORY | LISTFILE]")
expect_cursor_visible
expect_terminal_restored

# Root reads every file, so as root the program runs as the user nobody, who
# must reach it and the lists.
step "a list file that may not be read: refused, exit 2"
chmod 000 "$lists/QLM08.LST"
if [[ $(id -u) == 0 ]]; then
  cp "$PROGRAM" "$E2E_WORK/qlmview" && chmod 755 "$E2E_WORK/qlmview" "$E2E_WORK"
  PROGRAM=$E2E_WORK/qlmview
  PROGRAM_PREFIX=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
with_arguments lists/QLM08.LST
start_qlmview "$E2E_WORK"
expect_exit 2
expect_screen < <(refused_screen "qlmview: cannot read 'lists/QLM08.LST': Permission denied; name a list file that you may read: qlmview LISTFILE")
expect_terminal_restored

echo PASS
