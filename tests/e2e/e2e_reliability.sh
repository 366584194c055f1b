#!/usr/bin/env bash
# Keys typed ahead are all read, in the order typed: 10,000 arrow keys typed
# into a list of 5000 lines while the program is held still, and keys typed
# during the 12-second age warning, which the viewer reads after it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

step "10,000 arrow keys typed ahead into a list of 5000 lines: none lost"
many=$(new_dir many)
numbered_lines 5000 "$many/QLM01.LST"
this_month_stamp "$many/QLM01.LST" >/dev/null
start_qlmview "$many"
expect_menu
keys 1
expect_numbered_page 1
# Down Down Up, 3333 times, and one Down more: 10,000 keys, net 3334 lines
# down, so line 3335 ends on top. F1 after them shows when all are read. The
# program is stopped while they are sent, so that they are all typed ahead
# (some 30 KB, more than the terminal's input buffer holds) and its reads of
# the terminal cut escape sequences in two.
batch=()
for ((i = 0; i < 100; i++)); do batch+=(Down Down Up); done   # 300 keys a call
pid=$(qlmview_pid) || fail "no qlmview process"
trap 'kill -CONT "$pid" 2>/dev/null; e2e_cleanup' EXIT   # never left stopped
kill -STOP "$pid"
sent=0 send_failed=0
while ((sent < 9999 && !send_failed)); do
  count=$((9999 - sent < ${#batch[@]} ? 9999 - sent : ${#batch[@]}))
  tmx send-keys -t qlm "${batch[@]:0:count}" || send_failed=1
  sent=$((sent + count))
done
tmx send-keys -t qlm Down F1 || send_failed=1
((!send_failed)) || fail "tmux send-keys failed"
read_screen
row_is 2 "Regel 001" || fail "the program moved while it was held"
kill -CONT "$pid"
trap e2e_cleanup EXIT
continued=$EPOCHREALTIME
E2E_TIMEOUT=120 expect_text " HELP "
echo "   all read $(seconds_since "$continued")s after the program went on"
keys x
expect_numbered_page 3335
# Lines 1-999 are 11 bytes long, the others 12: line 3335 starts at 39009
# of 59001 bytes, 66.1%.
expect_row 25 "$HINT_LINE Positie:  66%"
expect_still_running
keys Escape
expect_menu
keys Escape
expect_exit 0
expect_terminal_restored

step "keys typed during the age warning are read after it, in order"
old=$(old_list_dir)
start_qlmview "$old"
expect_menu
keys 1
expect_age_warning
# End puts line 79 on top, and two Ups line 77; in any other order the same
# keys leave line 78 or 79 on top.
keys End Up Up
expect_age_warning   # typed while it stands, and it stands on
E2E_TIMEOUT=30 expect_numbered_page 77
expect_row 25 "$HINT_LINE Positie:  76%"
keys Escape Escape
expect_exit 0

echo "PASS"
