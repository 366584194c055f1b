#!/usr/bin/env bash
# Signals while the program pauses or works. SIGTERM and SIGHUP during the
# 12-second age warning end it at once with 128 + the signal, the cursor on a
# line of its own below the drawing. While a search scans a list of 4 GiB,
# showing how far it has come on row 25, SIGTERM ends it at once with 143;
# SIGINT and Ctrl-\ (the break key) act within a fraction of a second,
# without waiting for the scan: "^C" and a line end at the cursor, exit code
# 255. Keys typed during the scan come back
# afterwards as the keys they were, an Escape and a key typed later not
# merged into an Alt key. Every time the terminal modes come back as they
# were and the cursor shows.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# How the signal or key is given (to the process in pid where that is known).
the_pid() { if [[ -n ${pid:-} ]]; then echo "$pid"; else qlmview_pid || fail "no qlmview process"; fi; }
sigterm() { kill -TERM "$(the_pid)"; }
sighup() { kill -HUP "$(the_pid)"; }
sigint() { kill -INT "$(the_pid)"; }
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
  # What the screen showed stays, moved up by the line end below it.
  expect_block 7 26 "${WARNING_BOX[@]}"
  expect_row 25 ""
  expect_cursor "1 0 24"
  expect_terminal_restored
done

# A sparse list of 4 GiB (or the size given): two lines of text at the
# start, so that the first page shows something, zero bytes, and 30 numbered
# lines at the very end, the 28th with "Zonnebloem". QLM.DOC beside it shows whether keys
# typed during the scan reach the menu. A scan of a new one takes some
# seconds, as the system meets its holes for the first time; once they are in
# the page cache, well under one: a case that needs a long scan makes a new
# list (new_big_list), and the list goes again after it.
new_big_list() {
  local size=${2:-4G}
  big=$(new_dir "big$1")
  list=$big/QLM01.LST   # in the work area, which goes when the script ends
  truncate -s "$size" "$list" || fail "no room for a sparse file of $size"
  printf 'Eerste regel\r\nTweede regel\r\n' | dd of="$list" conv=notrunc status=none
  for ((i = 1; i <= 30; i++)); do
    if ((i == 28)); then printf 'Regel %03d Zonnebloem\r\n' $i; else printf 'Regel %03d\r\n' $i; fi
  done >>"$list"
  this_month_stamp "$list" >/dev/null
  numbered_lines 30 "$big/QLM.DOC" 201
}
new_big_list 0

# Row 25 while the scan runs: the hint line of the scan and, after its first
# 0.3 s, how far it has come in columns 67-79.
scan_row_re() { printf '^ Zoeken op: %s\\. \\. \\.( {30,}Positie: {1,3}[0-9]{1,3}%%)?$' "$1"; }
progress_row_re() { printf '^ Zoeken op: %s\\. \\. \\. {30,}Positie: {1,3}[0-9]{1,3}%%$' "$1"; }
row_matches() { [[ ${SCREEN[$1]} =~ $2 ]]; }
progress_shows() { wait_until "row 25 to show the scan's progress" row_matches 25 "$(progress_row_re "$1")"; }

# start_scan TERM: the list open and a search for TERM from its start running
# long enough to show how far it has come.
start_scan() {
  start_qlmview "$big"
  expect_menu
  keys 1
  expect_rows 2 "Eerste regel" "Tweede regel"
  keys z
  type_text "$1"
  keys Enter
  progress_shows "$1"
}
still_scanning() {
  read_screen
  row_matches 25 "$(scan_row_re "$1")" || fail "the scan was over before $2 came"
}

# term | how | exit code
scan_cases=(
  "NERGENS|sigint|255"
  "NERGENS|ctrl_backslash|255"
  "ZONNEBLOEM|sigint|255"
  "ZONNEBLOEM|ctrl_backslash|255"
  "NERGENS|sigterm|143"
)
for entry in "${scan_cases[@]}"; do
  IFS='|' read -r term how code <<<"$entry"
  step "$how while the scan for $term runs: exit $code at once"
  start_scan "$term"
  pid=$(qlmview_pid) || fail "no qlmview process"
  sent=${EPOCHREALTIME/./}
  "$how"
  # The process itself is watched, every 5 ms: the time until it is gone.
  while [[ -e /proc/$pid ]] && ((${EPOCHREALTIME/./} - sent < 5000000)); do sleep 0.005; done
  latency_ms=$(((${EPOCHREALTIME/./} - sent) / 1000))
  echo "   ended ${latency_ms} ms after $how"
  ((latency_ms < 1500)) || fail "ended ${latency_ms} ms after $how: it waited for the scan"
  expect_exit "$code"
  if [[ $code == 255 ]]; then
    expect_text "^C"
  else
    # the drawing moved up by the line end below it
    wait_until "row 24 to show the scan's row" row_matches 24 "$(progress_row_re "$term")"
    expect_cursor "1 0 24"
  fi
  expect_terminal_restored
  expect_cursor_visible
  pid=""
done

# keys typed | what they must have done after the scan | what shows it
typeahead_cases=(
  "Escape, 2|back to the menu, then QLM.DOC|Regel 201"
  "Escape, O p|back to the menu, which draws itself again twice; then 2 opens QLM.DOC|Regel 201"
)
case_number=0
for entry in "${typeahead_cases[@]}"; do
  IFS='|' read -r typed done_by shown <<<"$entry"
  step "typed during the scan, 0.4 s apart: $typed"
  rm -f "$list"
  case_number=$((case_number + 1))
  # The keys come 0.4 s apart after the progress shows: the scan on every
  # core must last well beyond that, also on a fast machine.
  new_big_list "$case_number" 16G
  start_scan NERGENS
  keys Escape
  sleep 0.4
  if [[ $typed == "Escape, 2" ]]; then type_text 2; else type_text Op; fi
  still_scanning NERGENS "the keys"
  if [[ $typed == "Escape, O p" ]]; then
    E2E_TIMEOUT=120 expect_menu   # after the scan
    keys 2
  fi
  E2E_TIMEOUT=120 expect_row 2 "$shown"
  keys Escape
  expect_menu
  keys Escape
  expect_exit 0
  expect_terminal_restored
done

step "a scan left to run: the found page, then the keys typed during the scan"
start_scan ZONNEBLOEM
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
