#!/usr/bin/env bash
# The error box when the chosen file is missing: its text, the directory,
# any key (ESC too) closing it, and the menu going on afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# inside TEXT: a row of the error box's inside, TEXT padded to its 69 columns.
inside() {
  local padding
  printf -v padding '%*s' $((69 - ${#1})) ''
  printf '    │%s%s│' "$1" "$padding"
}

# expect_error_box MESSAGE DIRECTORY: the box over columns 5-75 of rows
# 10-15. The directory follows "  directory: " and goes on in the next row
# when it is longer than the 56 columns left.
expect_error_box() {
  local message=$1 path=$2
  expect_rows 10 \
    "    ■ ───────────────────────── FOUT OPGETREDEN ───────────────────────── ■" \
    "$(inside "")" \
    "$(inside "$message")" \
    "$(inside "  directory: ${path:0:56}")" \
    "$(inside "${path:56}")" \
    "    ■ ─ Toets ─────────────────────────────────────────────────────────── ■"
  expect_colours 10 "$(cells . 4)$(cells '#' 71)$(cells . 5)"
}

empty=$(new_dir empty)
empty_path=$(cd "$empty" && pwd -P)

# key | message in the box | key that closes it
cases=(
  "1|  Geen QLM??.LST (Bv. QLM01.LST) bestand gevonden in |Escape"
  "2|  Geen QLM.DOC bestand gevonden in |x"
  "3|  Geen UTILS.DOC bestand gevonden in |Enter"
  "4|  Geen SPONSOR.LST bestand gevonden in |Escape"
  # Alt+N and Alt+M come as 0 and the scan codes 49 and 50, the codes of
  # "1" and "2", and the menu takes each byte as a key.
  "M-n|  Geen QLM??.LST (Bv. QLM01.LST) bestand gevonden in |x"
  "M-m|  Geen QLM.DOC bestand gevonden in |x"
)

start_qlmview "$empty"
expect_menu
for entry in "${cases[@]}"; do
  IFS='|' read -r key message close <<<"$entry"
  step "$key in an empty directory: the error box; $close closes it"
  keys "$key"
  expect_error_box "$message" "$empty_path"
  keys "$close"
  expect_menu
  expect_row 10 "                   │  1.   ZIZerizo bekijken               │"
  expect_row 1 "$(status_line "" 0/0)"
  expect_still_running
done
keys Escape
expect_exit 0
expect_terminal_restored

step "a long directory path goes on in the box's next row"
long=$(new_dir "een-heel-lange-mapnaam-die-niet-op-een-regel-past/en-nog-een-stukje")
long_path=$(cd "$long" && pwd -P)
((${#long_path} > 56 && ${#long_path} <= 56 + 69)) || fail "unsuitable test path $long_path"
printf 'Informatie\r\n' >"$long/QLM.DOC"
doc_date=$(this_month_stamp "$long/QLM.DOC")
start_qlmview "$long"
expect_menu
keys 1
expect_error_box "  Geen QLM??.LST (Bv. QLM01.LST) bestand gevonden in " "$long_path"
keys x
expect_menu

step "after a document, the status line keeps its name through an error box"
keys 2
expect_row 2 "Informatie"
keys Escape
expect_menu
keys 3
expect_error_box "  Geen UTILS.DOC bestand gevonden in " "$long_path"
expect_row 1 "$(status_line QLM.DOC "$doc_date")"
keys x
expect_menu

step "after a key that only redraws the menu, the menu's edges stay around the box"
keys x 3
expect_error_box "  Geen UTILS.DOC bestand gevonden in " "$long_path"
expect_block 8 20 \
  "■ ───────────── Keuzemenu ───────────── ■" \
  "│                                       │"
expect_block 16 20 \
  "│                                       │" \
  "■ ───────────────────────────────────── ■"
keys x
expect_menu
keys Escape
expect_exit 0

step "a path of more than 255 bytes is shortened whole: the box ends with the directory's own name"
deep=$(cd "$(new_dir diep)" && pwd -P)
for part in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
  ((${#deep} < 290)) || break
  deep+=/$part$part$part$part$part$part$part$part$part$part
done
deep+=/de-eigen-map
mkdir -p "$deep"
((${#deep} > 255)) || fail "the deep path is only ${#deep} bytes"
start_qlmview "$deep"
expect_menu
keys 3
expect_error_box "  Geen UTILS.DOC bestand gevonden in " "${deep:0:60}...${deep: -61}"
expect_block 14 61 "/de-eigen-map │"
keys x
expect_menu
keys Escape
expect_exit 0

echo "PASS"
