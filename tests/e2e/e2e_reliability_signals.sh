#!/usr/bin/env bash
# Signals while the program pauses or works. SIGTERM and SIGHUP during the
# 12-second age warning end it at once with 128 + the signal. While a search
# scans a list of 4 GiB, SIGTERM ends it at once with 143; SIGINT and Ctrl-\
# (the break key) are acted on at the first screen output or key read after
# the scan: "^C" and a line end at the cursor, exit code 255. Every time the
# terminal modes come back as they were and the cursor shows.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# How the signal or key is given.
sigterm() { kill -TERM "$(qlmview_pid || fail "no qlmview process")"; }
sighup() { kill -HUP "$(qlmview_pid || fail "no qlmview process")"; }
sigint() { kill -INT "$(qlmview_pid || fail "no qlmview process")"; }
ctrl_backslash() { raw_bytes 1c; }

old=$(old_list_dir)

# how | exit code
warning_cases=(
  "sigterm|143"
  "sighup|129"
)
for entry in "${warning_cases[@]}"; do
  IFS='|' read -r how code <<<"$entry"
  step "$how during the age warning: exit $code at once, terminal given back"
  start_qlmview "$old"
  expect_menu
  keys 1
  expect_age_warning
  warning_seen=$EPOCHREALTIME
  "$how"
  expect_exit "$code"
  elapsed=$(seconds_since "$warning_seen")
  awk -v e="$elapsed" 'BEGIN { exit !(e < 6) }' ||
    fail "ended ${elapsed}s after the warning came: it waited for the pause"
  expect_age_warning   # what the screen showed when the signal came stays
  expect_terminal_restored
  expect_cursor_visible
done

# A sparse list of 4 GiB: two lines of text at the start, so that the first
# page shows something, zero bytes, and 30 numbered lines at the very end,
# past 4 GiB, the 28th with "Zonnebloem". A scan of it takes some seconds.
big=$(new_dir big)
list=$big/QLM01.LST   # in the work area, which goes when the script ends
truncate -s 4G "$list" || fail "no room for a sparse file of 4 GiB"
printf 'Eerste regel\r\nTweede regel\r\n' | dd of="$list" conv=notrunc status=none
for ((i = 1; i <= 30; i++)); do
  if ((i == 28)); then printf 'Regel %03d Zonnebloem\r\n' $i; else printf 'Regel %03d\r\n' $i; fi
done >>"$list"
this_month_stamp "$list" >/dev/null

# What the screen shows after the program ended, for each case below.
hint_row_stays() { expect_row 25 " Zoeken op: $1. . ."; }
# Nothing found: the outputs after the scan are hint lines, in the one-row
# window of row 25, and "^C" and its line end scroll that row away.
row_25_scrolled_away() {
  expect_row 25 ""
  expect_colours 25 "$(cells '#' 80)"
  expect_cursor "1 0 24"
}
# Found: the first output after the scan is the first byte of the page with
# the occurrence; "^C" follows it at once and the page goes no further. The
# terminal turns a typed Ctrl-\ into a signal at once, so it acts just as
# SIGINT does, though the program reads no keys while it scans.
c_after_first_byte() {
  expect_rows 2 "R^C" "" ""
  expect_colours 2 "$(cells . 80)"
  expect_row 25 " Zoeken op: ZONNEBLOEM. . ."
  expect_cursor "1 0 2"
}
# term | how | exit code | the screen afterwards
scan_cases=(
  "NERGENS|sigterm|143|hint_row_stays NERGENS"
  "NERGENS|sigint|255|row_25_scrolled_away"
  "NERGENS|ctrl_backslash|255|row_25_scrolled_away"
  "ZONNEBLOEM|sigint|255|c_after_first_byte"
  "ZONNEBLOEM|ctrl_backslash|255|c_after_first_byte"
)
for entry in "${scan_cases[@]}"; do
  IFS='|' read -r term how code afterwards <<<"$entry"
  step "$how while the scan for $term runs: exit $code"
  start_qlmview "$big"
  expect_menu
  keys 1
  expect_rows 2 "Eerste regel" "Tweede regel"
  keys z
  type_text "$term"
  keys Enter
  expect_row 25 " Zoeken op: $term. . ."
  "$how"
  # The scan still runs after the signal was sent: the hint line is unchanged.
  read_screen
  row_is 25 " Zoeken op: $term. . ." || fail "the scan was over before $how came"
  E2E_TIMEOUT=90 expect_exit "$code"
  $afterwards
  expect_terminal_restored
  expect_cursor_visible
done
rm -f "$list"

echo "PASS"
