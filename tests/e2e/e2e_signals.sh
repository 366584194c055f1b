#!/usr/bin/env bash
# Signals from outside: SIGTERM and SIGHUP end the program with 128 + the
# signal, the terminal given back; a window too small for 80x25 shows a
# notice, and the old size brings the screen back exactly as it was.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

dir=$(new_dir signals)
for ((i = 1; i <= 60; i++)); do
  if ((i == 30)); then printf 'Regel %03d Zonnebloem\r\n' $i; else printf 'Regel %03d tekstregel\r\n' $i; fi
done >"$dir/QLM.DOC"

in_menu() { expect_menu; }
in_about_box() { expect_text "DORARIRE DOZURE"; }   # during the pause of two seconds
in_viewer() {
  expect_menu
  keys 2
  expect_row 2 "Regel 001 tekstregel"
}

# where | signal | exit code
cases=(
  "in_menu|TERM|143"
  "in_menu|HUP|129"
  "in_about_box|TERM|143"
  "in_viewer|HUP|129"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r where signal code <<<"$entry"
  step "SIG$signal $where: exit $code, terminal given back"
  start_qlmview "$dir"
  "$where"
  pid=$(qlmview_pid) || fail "no qlmview process"
  kill -s "$signal" "$pid"
  expect_exit "$code"
  expect_terminal_restored
  cursor_state | grep -q '^1 ' || fail "cursor not visible after SIG$signal: $(cursor_state)"
done

step "a window of 40x10 shows a notice instead of the screen"
start_qlmview "$dir"
expect_menu
keys 2 z
type_text zonne
keys Enter
expect_colours 7 "$(cells . 10)$(cells '#' 5)$(cells . 65)"   # the match, highlighted
keys z
type_text ab
expect_row 25 " Zoeken op tekstdeel: AB                   (ENTER = Zoek tekst, ESCAPE = Terug)"
expect_cursor "1 24 24"
read_screen
text_before=("${SCREEN[@]}")
colours_before=("${COLOURS[@]}")
tmx resize-window -t qlm -x 40 -y 10
expect_rows 1 \
  "Dit venster is te klein: maak het minste" \
  "ns 80x25." \
  "Nu is het 40x10." \
  ""

step "back at 80x25 the screen, its colours and the cursor are as before"
tmx resize-window -t qlm -x 80 -y 25
expect_rows 1 "${text_before[@]:1}"
for row in {1..25}; do expect_colours "$row" "${colours_before[row]}"; done
expect_cursor "1 24 24"

step "and the keys go on: the term is still being typed"
type_text c
expect_row 25 " Zoeken op tekstdeel: ABC                  (ENTER = Zoek tekst, ESCAPE = Terug)"
keys Escape Escape
expect_menu
keys Escape
expect_exit 0
expect_terminal_restored

step "leaving while the window is too small erases the notice"
start_qlmview "$dir"
expect_menu
tmx resize-window -t qlm -x 40 -y 10
expect_text "Dit venster is te klein"
keys Escape
expect_exit 0
read_screen
screen_lacks "klein" || fail "the notice stayed on the screen"
expect_terminal_restored

echo "PASS"
