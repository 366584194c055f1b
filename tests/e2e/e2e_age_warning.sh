#!/usr/bin/env bash
# The age warning, from the list file's time stamp and today's date: shown
# for 12 seconds over the menu for a list of three or more calendar months
# old, not for one of two, never for a side document; keys typed while it
# stands are read by the viewer afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"


elapsed_since() { awk -v t="$1" -v now="$EPOCHREALTIME" 'BEGIN { printf "%.1f", now - t }'; }

step "a list of three calendar months old: the warning over the menu"
old=$(old_list_dir)
start_qlmview "$old"
# tmux runs the hook once for each bell it sounds; bells that arrive together
# sound as one.
bells=$E2E_WORK/bells
tmx set-hook -g alert-bell "run-shell 'date +%s.%N >>$bells'" || fail "set-hook"
expect_menu
keys 1
expect_block 8 20 \
  "■ ────■ ───── WAARSCHUWING ────── ■──── ■" \
  "│     │                           │     │" \
  "│  1. │   Deze ZIZerizo is te     │     │" \
  "│  2. │   oud om hem nog langer   │     │" \
  "│  3. │   te kunnen gebruiken.    │     │" \
  "│  4. │                           │     │" \
  "│     │   Download zo snel als    │     │" \
  "│  ESC│   mogelijk een nieuwe!    │     │" \
  "│     │                           │     │" \
  "■ ────■ ─ Momentje... ─────────── ■──── ■"
warning_seen=$EPOCHREALTIME
expect_row 1 "$(status_line QLM07.LST "$(date -r "$old/QLM07.LST" +%-m/%Y)")"

step "its four bells are four sounds, at least 0.2 s apart"
deadline=$((SECONDS + E2E_TIMEOUT))
until [[ -f $bells && $(wc -l <"$bells") -ge 4 ]]; do
  ((SECONDS < deadline)) || fail "tmux sounded $(cat "$bells" 2>/dev/null | wc -l) bells, not 4"
  sleep 0.05
done
sleep 0.5
(($(wc -l <"$bells") == 4)) || fail "tmux sounded $(wc -l <"$bells") bells, not 4"
awk 'NR > 1 && $1 - last < 0.2 { bad = 1 } { last = $1 } END { exit bad }' "$bells" ||
  fail "bells closer than 0.2 s: $(tr '\n' ' ' <"$bells")"

step "PgDn typed during the warning is read by the viewer after 12 seconds"
keys NPage
E2E_TIMEOUT=30 expect_numbered_page 23
elapsed=$(elapsed_since "$warning_seen")
awk -v e="$elapsed" 'BEGIN { exit !(e >= 10 && e <= 20) }' ||
  fail "the warning stood for ${elapsed}s, not about 12"
expect_row 25 "$HINT_LINE Positie:  22%"
keys Escape Escape
expect_exit 0

# file to open | its age in months | key
no_warning_cases=(
  "QLM07.LST|2|1"
  "QLM.DOC|40|2"
)
for entry in "${no_warning_cases[@]}"; do
  IFS='|' read -r name months key <<<"$entry"
  step "$name of $months months old: no warning"
  young=$(new_dir "no-warning-$name")
  numbered_lines 100 "$young/$name"
  months_ago "$months" "$young/$name"
  start_qlmview "$young"
  expect_menu
  keys "$key"
  pressed=$EPOCHREALTIME
  E2E_TIMEOUT=30 expect_numbered_page 1
  elapsed=$(elapsed_since "$pressed")
  awk -v e="$elapsed" 'BEGIN { exit !(e < 8) }' ||
    fail "the first page came only after ${elapsed}s: a warning stood in between"
  keys Escape Escape
  expect_exit 0
done

echo "PASS"
