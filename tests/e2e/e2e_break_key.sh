#!/usr/bin/env bash
# The break key: Ctrl-\ typed, or SIGINT, writes "^C" and a line end at the
# cursor, in the window and colours of the moment, and ends the program with
# exit code 255, the terminal given back with a visible cursor. Ctrl-C typed
# is an ordinary key.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

dir=$(new_dir list)
numbered_lines 100 "$dir/QLM.DOC"

# Where the program is when the break comes.
in_menu() { expect_menu; }
in_about_box() { expect_text "DORARIRE DOZURE"; }   # acted on at once, in the about box
in_search_entry() {
  expect_menu
  keys 2
  expect_row 2 "Regel 001"
  keys z
  type_text ab
  expect_row 25 " Zoeken op tekstdeel: AB                   (ENTER = Zoek tekst, ESCAPE = Terug)"
}

# How the break is given.
ctrl_backslash() { keys "C-\\"; }
byte_1c() { raw_bytes 1c; }
sigint() {
  local pid
  pid=$(qlmview_pid) || fail "no qlmview process to send SIGINT to"
  kill -INT "$pid"
}

# What else the screen shows after the break.
anything() { :; }
# The about box whole around the "^C", and nothing of the menu box, whose
# left and right edges would stand in columns 20 and 60.
about_box_alone() {
  local blank
  printf -v blank '%*s' 24 ''
  expect_rows 8 \
    "$blank■ ────────────────────────── ■" \
    "$blank│                            │" \
    "$blank│      DORARIRE DOZURE       │" \
    "$blank│                            │" \
    "$blank│        Versie 1.10         │" \
    "$blank│       Februari 1995        │" \
    "$blank│                            │" \
    "$blank│   Herschreven in C++20^C   │" \
    "$blank│                            │" \
    "$blank■ ────────────────────────── ■"
  expect_colours 15 "$(cells . 24)$(cells '#' 30)$(cells . 26)"
}

# Each case: where | how | the row that shows the break | that row | cursor (visible x y from 0) | the rest
cases=(
  # The menu's last text ends in column 42 of row 15; the line end takes the
  # cursor to the first column of the menu's inside on row 16.
  "in_menu|ctrl_backslash|15|                   │  ESC  Terug naar DOS^C                │|1 20 15|anything"
  "in_menu|byte_1c|15|                   │  ESC  Terug naar DOS^C                │|1 20 15|anything"
  "in_menu|sigint|15|                   │  ESC  Terug naar DOS^C                │|1 20 15|anything"
  # Typed while the about box stands: the pause ends at once, "^C" follows
  # the credit text, and the line end takes the cursor to the first column
  # of the box's inside on row 16. The menu box is never begun.
  "in_about_box|ctrl_backslash|15|                        │   Herschreven in C++20^C   │|1 25 15|about_box_alone"
  "in_about_box|sigint|15|                        │   Herschreven in C++20^C   │|1 25 15|about_box_alone"
  # In the one-row window of the search entry the line end scrolls the row
  # away: row 25 is left blank, black on light grey, the cursor in column 1.
  "in_search_entry|ctrl_backslash|25||1 0 24|anything"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r where how row text cursor rest <<<"$entry"
  step "break $where by $how"
  start_qlmview "$dir"
  "$where"
  "$how"
  expect_exit 255
  expect_row "$row" "$text"
  expect_cursor "$cursor"
  "$rest"
  expect_terminal_restored
done
expect_colours 25 "$(cells '#' 80)"   # the last case: the scrolled row keeps its colours

step "Ctrl-C typed is an ordinary key: the menu is drawn again and keys go on"
empty=$(new_dir empty)
start_qlmview "$empty"
expect_menu
keys C-c
keys 4   # read after Ctrl-C: the error box for the missing SPONSOR.LST
expect_text "  Geen SPONSOR.LST bestand gevonden in "
expect_still_running
keys x
expect_menu
keys Escape
expect_exit 0
expect_terminal_restored

echo "PASS"
