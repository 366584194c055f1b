#!/usr/bin/env bash
# Signals while the program pauses or works. SIGTERM and SIGHUP during the
# 12-second age warning end it at once with 128 + the signal. While a search
# scans a sparse list of 4 GiB, showing how far it has come on row 25,
# SIGTERM ends it at once with 143; SIGINT and Ctrl-\ (the break key) too,
# with "^C" and a line end at the cursor and exit code 255. A scan left to
# run shows the found page, and then the keys typed during it. Every time
# the terminal modes come back as they were and the cursor shows.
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
# the 28th with "Zonnebloem". A scan of it takes some seconds.
big=$(new_dir big)
list=$big/QLM01.LST   # in the work area, which goes when the script ends
truncate -s 4G "$list" || fail "no room for a sparse file of 4 GiB"
printf 'Eerste regel\r\nTweede regel\r\n' | dd of="$list" conv=notrunc status=none
for ((i = 1; i <= 30; i++)); do
  if ((i == 28)); then printf 'Regel %03d Zonnebloem\r\n' $i; else printf 'Regel %03d\r\n' $i; fi
done >>"$list"
this_month_stamp "$list" >/dev/null

# Row 25 while the scan runs, after its first 0.3 s: the hint line of the
# scan, and how far it has come in columns 67-79.
scan_row_re() { printf '^ Zoeken op: %s\\. \\. \\. {30,}Positie: {1,3}[0-9]{1,3}%%$' "$1"; }
row_matches() { [[ ${SCREEN[$1]} =~ $2 ]]; }

# What the screen shows after the program ended, for each case below.
progress_stays() { wait_until "row 25 to show the scan's progress" row_matches 25 "$(scan_row_re "$1")"; }
# "^C" and a line end where the cursor stood: the top of the view area.
c_at_view_top() {
  expect_rows 2 "^Crste regel" "Tweede regel"
  expect_colours 2 "##$(cells . 78)"
  progress_stays "$1"
  expect_cursor "1 0 2"
}
# term | how | exit code | the screen afterwards
scan_cases=(
  "NERGENS|sigterm|143|progress_stays"
  "NERGENS|sigint|255|c_at_view_top"
  "NERGENS|ctrl_backslash|255|c_at_view_top"
  "ZONNEBLOEM|sigint|255|c_at_view_top"
  "ZONNEBLOEM|ctrl_backslash|255|c_at_view_top"
)
for entry in "${scan_cases[@]}"; do
  IFS='|' read -r term how code afterwards <<<"$entry"
  step "$how while the scan for $term runs: exit $code at once"
  start_qlmview "$big"
  expect_menu
  keys 1
  expect_rows 2 "Eerste regel" "Tweede regel"
  keys z
  type_text "$term"
  keys Enter
  expect_row 25 " Zoeken op: $term. . ."
  progress_stays "$term"
  sent=$EPOCHREALTIME
  "$how"
  expect_exit "$code"
  elapsed=$(seconds_since "$sent")
  awk -v e="$elapsed" 'BEGIN { exit !(e < 3) }' || fail "ended ${elapsed}s after $how: it waited for the scan"
  $afterwards "$term"
  expect_terminal_restored
  expect_cursor_visible
done

step "a scan left to run: the found page, then the keys typed during the scan"
start_qlmview "$big"
expect_menu
keys 1
expect_rows 2 "Eerste regel" "Tweede regel"
keys z
type_text zonnebloem
keys Enter
progress_stays ZONNEBLOEM
keys F1
E2E_TIMEOUT=120 expect_text "Regel 028 Zonnebloem"
expect_text " HELP "
keys x
expect_row 25 " ESC=Menu  Z/F=Zoeken  ENTER=Volgende   │ Toetsen: ↑↓ PgUp PgDn │ Positie: 100%"
keys Escape
expect_menu
keys Escape
expect_exit 0
expect_terminal_restored
rm -f "$list"

echo "PASS"
