#!/usr/bin/env bash
# A window made too small and big again while a box stands (the help box,
# the error box) and during the 12-second age warning: a notice while it is
# too small, afterwards every cell's text and colour and the cursor exactly
# as before; what was drawn while it was too small shows when it is big again,
# and the warning's pause is not cut short.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# remember_screen: keeps the whole screen, its colours and the cursor.
remember_screen() {
  read_screen || fail "cannot read the screen"
  KEPT_TEXT=("${SCREEN[@]}")
  KEPT_COLOURS=("${COLOURS[@]}")
  KEPT_CURSOR=$(cursor_state)
}

# expect_remembered_screen: every row, every cell's colours and the cursor
# as remember_screen kept them (a hidden cursor's place does not count).
expect_remembered_screen() {
  local row
  expect_rows 1 "${KEPT_TEXT[@]:1}"
  for row in {1..25}; do expect_colours "$row" "${KEPT_COLOURS[row]}"; done
  if [[ $KEPT_CURSOR == "0 "* ]]; then expect_cursor_hidden; else expect_cursor "$KEPT_CURSOR"; fi
}

make_small() {
  tmx resize-window -t qlm -x 20 -y 5
  expect_rows 1 "Dit venster is te kl" "ein: maak het minste" "ns 80x25." "Nu is het 20x5." ""
}
make_big() { tmx resize-window -t qlm -x 80 -y 25; }

# resize_round_trip: to 20x5 and back; the screen afterwards as before.
resize_round_trip() {
  remember_screen
  make_small
  make_big
  expect_remembered_screen
}

list_dir=$(new_dir list)
numbered_lines 100 "$list_dir/QLM01.LST"
this_month_stamp "$list_dir/QLM01.LST" >/dev/null

step "the help box over a page: small and big again, box and page as they were"
start_qlmview "$list_dir"
expect_menu
keys 1
expect_numbered_page 1
keys NPage
expect_numbered_page 23
remember_screen
page_text=("${KEPT_TEXT[@]}")
page_colours=("${KEPT_COLOURS[@]}")
page_cursor=$KEPT_CURSOR
keys F1
expect_text " HELP "
resize_round_trip

step "a key closes the help box: the page as before F1"
keys x
KEPT_TEXT=("${page_text[@]}") KEPT_COLOURS=("${page_colours[@]}") KEPT_CURSOR=$page_cursor
expect_remembered_screen

step "the help box closed while the window is too small: the page shows when it is big again"
keys F1
expect_text " HELP "
make_small
keys x
make_big
expect_remembered_screen
keys Down
expect_numbered_page 24
keys Escape Escape
expect_exit 0
expect_terminal_restored

step "the error box in an empty directory: small and big again, the box as it was"
empty=$(new_dir empty)
start_qlmview "$empty"
expect_menu
keys 1
expect_text "  Geen QLM??.LST (Bv. QLM01.LST) bestand gevonden in "
resize_round_trip
keys x
expect_menu
keys Escape
expect_exit 0
expect_terminal_restored

step "the age warning: small and big again, the warning as it was"
old=$(old_list_dir)
start_qlmview "$old"
expect_menu
keys 1
expect_age_warning
warning_seen=$EPOCHREALTIME
resize_round_trip

step "after the warning the first page, as without the resize"
E2E_TIMEOUT=30 expect_numbered_page 1
elapsed=$(seconds_since "$warning_seen")
awk -v e="$elapsed" 'BEGIN { exit !(e >= 10) }' ||
  fail "the warning went after ${elapsed}s: the resize cut its 12 seconds short"
expect_row 1 "$(status_line QLM07.LST "$(date -r "$old/QLM07.LST" +%-m/%Y)")"
expect_row 25 "$HINT_LINE Positie:   0%"
expect_colours 1 "$(cells '#' 80)"
for row in {2..24}; do expect_colours "$row" "$(cells . 80)"; done
expect_colours 25 "$(cells '#' 80)"
expect_cursor_hidden
keys Escape Escape
expect_exit 0
expect_terminal_restored

echo "PASS"
