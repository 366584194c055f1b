#!/usr/bin/env bash
# qlmview DIRECTORY works in DIRECTORY exactly as if started there: the list,
# the side documents and the path in the error box are those of DIRECTORY,
# also when it is named relative to where the program is started. A bad
# argument leaves the terminal as it was: two lines on standard error, no
# screen drawn, exit code 2.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
PROGRAM=$QLM_BIN

# with_arguments ARG...: the runs that follow start the program with ARGs,
# through a small script that execs it.
with_arguments() {
  local wrapper=$E2E_WORK/qlmview-with-arguments
  {
    echo '#!/bin/sh'
    printf 'exec %q' "$PROGRAM"
    printf ' %q' "$@"
    echo
  } >"$wrapper"
  chmod +x "$wrapper"
  QLM_BIN=$wrapper
}

# here: where the program starts, with a list of its own; there: the
# directory it is given, with another list and QLM.DOC but no UTILS.DOC.
here=$(new_dir here)
there=$(new_dir there)
numbered_lines 30 "$here/QLM01.LST" 1
this_month_stamp "$here/QLM01.LST" >/dev/null
numbered_lines 30 "$there/QLM05.LST" 501
list_date=$(this_month_stamp "$there/QLM05.LST")
printf 'Informatie over de lijst\r\n' >"$there/QLM.DOC"
doc_date=$(this_month_stamp "$there/QLM.DOC")
there_path=$(cd "$there" && pwd -P)

step "qlmview ../there, started in here: the list of there"
with_arguments ../there
start_qlmview "$here"
expect_menu
keys 1
expect_row 1 "$(status_line QLM05.LST "$list_date")"
expect_numbered_page 501
keys Escape
expect_menu

step "its side document"
keys 2
expect_row 1 "$(status_line QLM.DOC "$doc_date")"
expect_row 2 "Informatie over de lijst"
keys Escape
expect_menu

step "the error box names there"
keys 3
expect_text "  Geen UTILS.DOC bestand gevonden in "
expect_text "  directory: $there_path"
keys x
expect_menu
keys Escape
expect_exit 0
expect_terminal_restored

# QLM.DOC, not the list: the list's age, and so a warning, depends on
# when the tree was checked out.
step "qlmview demo in the source tree: the demo's side document"
with_arguments demo
start_qlmview "$SOURCE_DIR"
expect_menu
keys 2
expect_text " Bestand: QLM.DOC  ("
expect_row 2 "ZIZerizo informatie"
keys Escape
expect_menu
keys Escape
expect_exit 0
expect_terminal_restored

step "a directory that is not there: two lines on standard error, nothing drawn"
with_arguments elsewhere
start_qlmview "$here"
expect_exit 2
message="qlmview: cannot open 'elsewhere': No such file or directory; name the directory that holds the lists, or a list file: qlmview [DIRECTORY | LISTFILE]"
expect_screen <<EOF
${message:0:80}
${message:80}
usage: qlmview [DIRECTORY | LISTFILE | --help | --version]
EOF
expect_cursor_visible
expect_terminal_restored

echo PASS
