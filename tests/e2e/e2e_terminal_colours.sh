#!/usr/bin/env bash
# What the terminal shows is the cell screen, blank cells included: read
# through a tmux client attached to the program's session, which draws every
# cell in its colours (capture-pane of the program's own pane leaves out the
# colours of blank cells after a row's last written character). Pages drawn
# while the position indicator's black on light grey is in force, and rows
# that Down and Up scroll in, stay light grey on black to the last column,
# with and without bce in the terminal type.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# letters_line N LENGTH: "L01 abcd..." LENGTH characters long.
letters_line() {
  local line
  printf -v line 'L%02d ' "$1"
  while ((${#line} < $2)); do line+=abcdefghijklmnopqrstuvwxyz; done
  printf '%s' "${line:0:$2}"
}

lf_dir=$(new_dir lf-only)
for n in {1..30}; do letters_line "$n" 12; printf '\n'; done >"$lf_dir/QLM.DOC"
long_dir=$(new_dir long-lines)
for n in {1..30}; do letters_line "$n" 100; printf '\r\n'; done >"$long_dir/QLM.DOC"

# read_backgrounds: BACKGROUNDS[1..25], the background of every cell, one
# letter a cell: 'k' black, 'w' light grey, '?' any other (the terminal's
# default too). A blank cell shows nothing but its background.
BACKGROUNDS=()
background_letter() {
  local shown=$bg
  if ((reverse)); then shown=$fg; fi
  case $shown in 0) letter=k ;; 7) letter=w ;; *) letter='?' ;; esac
}
read_backgrounds() {
  local -a styled
  mapfile -t styled < <(tmux -L "$E2E_CLIENT_SOCKET" -f /dev/null capture-pane -p -e -N -t qlm) || return 1
  local row fg=d bg=d reverse=0 letter='?'
  for row in {1..25}; do
    styled_letters "${styled[row - 1]:-}" background_letter
    BACKGROUNDS[row]=$LETTERS
  done
}

# Row 1 and row 25 black on light grey, the page between light grey on black:
# every glyph in those colours, every cell on that background, blank tails
# included.
page_colours_right() {
  read_backgrounds || return 1
  read_colours
  local row x
  for row in {1..25}; do
    local want_background=k want_letter=.
    if ((row == 1 || row == 25)); then want_background=w want_letter='#'; fi
    [[ ${BACKGROUNDS[row]} == "$(cells "$want_background" 80)" ]] || return 1
    for ((x = 0; x < ${#SCREEN[row]}; x++)); do
      [[ ${SCREEN[row]:x:1} == ' ' || ${COLOURS[row]:x:1} == "$want_letter" ]] || return 1
    done
  done
}
row_begins() { [[ ${SCREEN[$1]} == "$2"* ]]; }
expect_frame_and_page() { wait_until "the frame black on light grey, the page light grey on black" page_colours_right; }

for term in tmux-256color xterm-256color screen-256color linux; do
  E2E_CONTEXT="TERM=$term"
  step "TERM=$term: 30 lines ended by LF alone, a staircase, then PgDn and Up"
  start_qlmview "$lf_dir" TERM="$term"
  attach_client
  expect_menu
  keys 2
  expect_text "L20 abcdefgh"
  expect_frame_and_page
  keys PgDn
  expect_text "L30 abcdefgh"
  expect_frame_and_page
  keys Up
  expect_frame_and_page
  keys Escape Escape
  expect_exit 0

  step "TERM=$term: 30 lines of 100 characters, then Down by rows"
  start_qlmview "$long_dir" TERM="$term"
  attach_client
  expect_menu
  keys 2
  expect_text "L11 abcdefgh"
  expect_frame_and_page
  keys Down
  expect_text "L12 abcdefgh"
  expect_frame_and_page
  keys Down Down Up
  wait_until "row 2 to begin with L02" row_begins 2 "L02 abcdefgh"
  expect_frame_and_page
  keys Escape Escape
  expect_exit 0
done

echo "PASS"
