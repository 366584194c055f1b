#!/usr/bin/env bash
# compare.sh: qlmview side by side with grep, ripgrep, cat and a plain read
# loop (and GNU less, with WITH_LESS=1), on lists made for the run;
# everything it makes is removed at the end.
#
#   bash bench/compare.sh
#
# What it measures, each in the same run and with the page cache warm:
#   1. A search (Z, term, ENTER) for every term of a table in a 1 GiB list,
#      as wall time from ENTER until the program has drawn the result and
#      waits again, side by side with `grep -m 1 -c -F -i`, `rg -m 1 -c -F
#      -i` and `rg --mmap -m 1 -c -F -i` (LC_ALL=C) and `cat` on the same
#      file: the runs alternate, so that a change of the machine's load falls
#      on all of them alike. The terms make every program read the whole
#      list: each stands only in its last lines, or nowhere; the program
#      stops at the first occurrence, and so do its peers (-m 1).
#   2. The whole-list scan (an absent term) against cat at 1, 2 and 4 GiB,
#      and on the 1 GiB list under `taskset -c 0` (one core), also of an
#      older build (BEFORE) to compare with.
#   3. Peak memory (VmHWM) of qlmview on the 1 GiB list, on a sparse 5 GiB one
#      and on a 1 KiB one, after searching and paging (and of `less -i` on
#      the 1 GiB list after G, g and a search, with WITH_LESS=1).
#   4. CPU time per paging key on the 5 GiB list (the benchmark binary
#      qlm_bench times the same keys more finely).
#   5. Bytes written to the terminal for one PgDn, Down and Up.
#
# Environment: BUILD (build directory, default build; qlmview is built there
# with the README's command when missing), QLMVIEW (the binary, instead),
# BEFORE (an older qlmview binary, timed beside it on one core), RUNS
# (repetitions, default 5; the best and the median are shown), SIZE
# (default 1G), SCALE_SIZES (default "1G 2G 4G"; empty leaves the scale table
# out), MAX_LOAD (when set, waits until the 1-minute load average is below it
# before measuring), WITH_LESS=1 (also GNU less, whose search of the list
# takes half a minute), SHOW_RUNS=1 (every run's time of the whole-list
# scans), KEEP=1 keeps the work directory.
set -euo pipefail
exec </dev/null

SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(realpath -m "${BUILD:-$SOURCE/build}")
QLMVIEW_GIVEN=${QLMVIEW:-}
QLMVIEW=$(realpath -m "${QLMVIEW:-$BUILD/qlmview}")
BEFORE=${BEFORE:+$(realpath -m "$BEFORE")}
RUNS=${RUNS:-5}
SIZE=${SIZE:-1G}
SCALE_SIZES=${SCALE_SIZES-1G 2G 4G}
TERM_NEAR_END=ZEBRAQUUX
TERM_ABSENT=ENQUUXZZ      # the term of the whole-list scans
# The terms searched for, and where make_list puts them: "end" (the sixth
# line from the end), at a per mille of the list, or "absent". The made-up
# text holds none of them, nor any q or y, elsewhere (the script checks), so
# every program reads the whole list for each.
SEARCHES=(
  "$TERM_NEAR_END|end"  # 9 characters, rare first and last letters
  "LAATSTE|999"         # 7 characters, common letters, in the last thousandth
  "QU|end"              # 2 characters, in the term near the end
  "Q|end"               # 1 character, the rarest, likewise
  "Y|absent"            # 1 character, absent
  "$TERM_ABSENT|absent" # 8 characters, a common first letter, then q
  "EEEEEEEEEE|absent"   # 10 times the commonest letter
  "VAN  DE|absent"      # common words with two blanks between them
)
TIMEOUT=${TIMEOUT:-300}

for tool in tmux grep rg taskset strace awk "${CXX:-c++}"; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is needed" >&2; exit 2; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qlm-compare.XXXXXX")
# The sparse list goes to tmpfs where there is one: there its holes read
# as zero pages without filling the page cache with 5 GiB of zeros.
if [[ -d /dev/shm && -w /dev/shm ]]; then SPARSE_WORK=$(mktemp -d /dev/shm/qlm-compare.XXXXXX); else SPARSE_WORK=$WORK; fi
SOCKET="qlm-compare-$$-0"
SOCKETS=()
export TMUX_TMPDIR=$WORK
unset TMUX TMUX_PANE LESSOPEN LESSCLOSE LESS RIPGREP_CONFIG_PATH

cleanup() {
  for socket in "${SOCKETS[@]}"; do tmux -L "$socket" kill-server >/dev/null 2>&1 || true; done
  if [[ ${KEEP:-0} != 1 ]]; then rm -rf "$WORK"; [[ $SPARSE_WORK == "$WORK" ]] || rm -rf "$SPARSE_WORK"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

say() { printf '%s\n' "$*"; }
die() { printf 'compare.sh: %s\n' "$*" >&2; exit 1; }
tmx() { tmux -L "$SOCKET" -f /dev/null "$@"; }

# ---------------------------------------------------------------------------
# Build and helpers

# The binary is brought up to date first, so that a stale one is not what is
# measured; with QLMVIEW given, it is taken as it is.
if [[ -z ${QLMVIEW_GIVEN:-} ]]; then
  say "== building qlmview in $BUILD"
  [[ -f $BUILD/CMakeCache.txt ]] || cmake -S "$SOURCE" -B "$BUILD" >/dev/null
  cmake --build "$BUILD" -j"$(nproc)" --target qlmview >/dev/null ||
    { [[ -x $QLMVIEW ]] && say "(the build failed: measuring the qlmview that is there)"; }
fi
[[ -x $QLMVIEW ]] || die "no qlmview at $QLMVIEW"
[[ -z $BEFORE || -x $BEFORE ]] || die "no older qlmview at $BEFORE"
"${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra -o "$WORK/make_list" "$SOURCE/bench/make_list.cpp" "$SOURCE/bench/list_text.cpp"
"${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra -o "$WORK/read_loop" "$SOURCE/bench/read_loop.cpp"
"${CXX:-c++}" -std=c++20 -O2 -Wall -Wextra -o "$WORK/key_timer" "$SOURCE/bench/key_timer.cpp"

wait_for_quiet_machine() {
  [[ -n ${MAX_LOAD:-} ]] || return 0
  local load
  for _ in $(seq 360); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    awk -v l="$load" -v m="$MAX_LOAD" 'BEGIN { exit !(l < m) }' && return 0
    sleep 10
  done
  say "(the load stayed at $load, above $MAX_LOAD: measuring anyway)"
}

# ---------------------------------------------------------------------------
# Lists

mkdir -p "$WORK/big" "$WORK/small" "$WORK/short" "$WORK/lines" "$SPARSE_WORK/huge"
BIG=$WORK/big/QLM01.LST
say "== making a $SIZE list of CR LF lines (term $TERM_NEAR_END near its end)"
PLACED=()
for entry in "${SEARCHES[@]}"; do
  IFS='|' read -r term where <<<"$entry"
  [[ $where == end || $where == absent ]] || PLACED+=("$term@$where")
done
"$WORK/make_list" "$SIZE" "$BIG" "$TERM_NEAR_END" "${PLACED[@]}"
"$WORK/make_list" 1K "$WORK/small/QLM01.LST" "$TERM_NEAR_END"
"$WORK/make_list" 256K "$WORK/lines/QLM01.LST"
"$WORK/make_list" --sparse 5G "$SPARSE_WORK/huge/QLM01.LST" "$TERM_NEAR_END"
awk 'BEGIN { for (i = 1; i <= 600; i++) printf "Regel %04d %s\r\n", i, substr("abcdefghijklmnopqrst", 1, i * 7 % 20) }' \
  >"$WORK/short/QLM01.LST"
# The lists of the scale table, each in a directory of its own; the list of
# the search table stands in for its own size.
declare -A SCALE_DIR=()
for size in $SCALE_SIZES; do
  if [[ $size == "$SIZE" ]]; then
    SCALE_DIR[$size]=$WORK/big
  else
    say "== making a $size list for the scale table"
    SCALE_DIR[$size]=$WORK/scale-$size
    mkdir -p "${SCALE_DIR[$size]}"
    "$WORK/make_list" "$size" "${SCALE_DIR[$size]}/QLM01.LST" "$TERM_NEAR_END"
  fi
done
COMMONEST=$("$WORK/make_list" --commonest "$BIG")
[[ $TERM_ABSENT == "$COMMONEST"* ]] || die "the commonest letter is $COMMONEST, not the first of $TERM_ABSENT"
# Where each term first stands (per cent of the list), as grep finds it:
# what make_list placed, and nothing before it; none before the last
# hundredth of the list, so that every program reads all of it.
declare -A FIRST_AT=()
for entry in "${SEARCHES[@]}"; do
  IFS='|' read -r term where <<<"$entry"
  at=$(LC_ALL=C grep -b -o -F -i -m 1 -- "$term" "$BIG" | head -1 | cut -d: -f1 || true)
  if [[ $where == absent ]]; then
    [[ -z $at ]] || die "$term is in the list"
    FIRST_AT[$term]="-"
  else
    [[ -n $at ]] || die "$term is not in the list"
    awk -v a="$at" -v n="$(stat -c %s "$BIG")" 'BEGIN { exit !(a >= 0.99 * n) }' ||
      die "$term stands in the list before its last hundredth, at $at"
    FIRST_AT[$term]=$(awk -v a="$at" -v n="$(stat -c %s "$BIG")" 'BEGIN { printf "%.2f%%", 100 * a / n }')
  fi
done

wait_for_quiet_machine
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
cat "$BIG" >/dev/null
cat "$BIG" >/dev/null

# ---------------------------------------------------------------------------
# Timing of commands: wall, and CPU (user + system) from the shell's `time`.

# time_once NAME OUTPUT COMMAND...: runs COMMAND once with its standard
# output to OUTPUT; appends its times to WALL_<NAME> and CPU_<NAME>
# (space-separated seconds). grep's count goes to a file: with its standard
# output on /dev/null, GNU grep stops at the first match instead of counting.
time_once() {
  local name=$1 output=$2 out wall user system cpu walls cpus
  shift 2
  # grep -c exits with 1 when it counts nothing; only the time counts here.
  out=$( { TIMEFORMAT='%3R %3U %3S'; time "$@" >"$output" || true; } 2>&1 )
  read -r wall user system <<<"$out"
  cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.3f", u + s }')
  walls="WALL_$name" cpus="CPU_$name"
  printf -v "$walls" '%s' "${!walls:-}$wall "
  printf -v "$cpus" '%s' "${!cpus:-}$cpu "
}
# A name for a term in variable names.
key_of() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

# best / median of a list of numbers
best() { tr ' ' '\n' <<<"$1" | awk 'NF' | sort -g | head -1; }
median() { tr ' ' '\n' <<<"$1" | awk 'NF' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# ---------------------------------------------------------------------------
# The program in tmux

# start_in DIR COMMAND...: COMMAND in an 80x25 pane in DIR; PID is its pid.
start_in() {
  local dir=$1
  shift
  # A server of its own each time: a new session right after kill-server
  # may reach the old server as it goes down.
  tmx kill-server >/dev/null 2>&1 || true
  SOCKET="qlm-compare-$$-$((${#SOCKETS[@]} + 1))"
  SOCKETS+=("$SOCKET")
  tmx new-session -d -s qlm -x 80 -y 25 -c "$dir" \
    env -u LC_ALL -u LC_CTYPE -u COLUMNS -u LINES TERM=tmux-256color LANG=C.UTF-8 "$@"
  PID=$(tmx display -p -t qlm '#{pane_pid}')
}
row() { tmx capture-pane -p -t qlm -S "$(($1 - 1))" -E "$(($1 - 1))"; }
screen() { tmx capture-pane -p -t qlm; }
# until_row ROW PREFIX: polls row ROW until it begins with PREFIX.
until_row() {
  local deadline=$((SECONDS + TIMEOUT))
  until [[ $(row "$1") == "$2"* ]]; do
    ((SECONDS < deadline)) || { screen >&2; die "row $1 never began with '$2'"; }
    sleep 0.002
  done
}
until_screen_has() {
  local deadline=$((SECONDS + TIMEOUT))
  until screen | grep -qF -- "$1"; do
    ((SECONDS < deadline)) || { screen >&2; die "'$1' never showed"; }
    sleep 0.01
  done
}
# The program's CPU time in nanoseconds, user and system, as the scheduler
# counts it: no tmux, no polling and no waiting for keys in it.
cpu_ns() { cut -d' ' -f1 "/proc/$PID/schedstat"; }
vm_hwm() { awk '/^VmHWM/ { print $2 }' "/proc/$PID/status"; }
# The private part of the resident set (heap, stack, written data), without
# the pages of shared libraries that VmHWM counts too.
rss_anon() { awk '/^RssAnon/ { print $2 }' "/proc/$PID/status"; }
# Waits until the program sleeps for its next key.
until_idle() {
  sleep 0.05
  local deadline=$((SECONDS + TIMEOUT))
  until [[ $(awk '{ print $3 }' "/proc/$PID/stat") == S ]]; do
    ((SECONDS < deadline)) || die "qlmview stays busy"
    sleep 0.01
  done
}

HINT_FOUND=" ESC=Menu  Z/F=Zoeken  ENTER=Volgende"
HINT_START=" Z/F=Zoeken  ESC=Menu  F1=Help"

# open_list DIR [COMMAND...]: the program (or COMMAND, e.g. taskset -c 0
# qlmview) in DIR, with the list open.
open_list() {
  local dir=$1
  shift
  if (($# == 0)); then set -- "$QLMVIEW"; fi
  start_in "$dir" "$@"
  until_screen_has "Keuzemenu"
  tmx send-keys -t qlm 1
  until_row 25 "$HINT_START"
  until_screen_has "Positie:"
}

# search TERM [absent]: Z, the term, then ENTER, timed by key_timer from
# just before ENTER is sent until the program has drawn the result and
# sleeps again (after a failure, during its tones: the hint line of a
# finished search then stands on row 25). Sets SEARCH_WALL and SEARCH_CPU,
# and SEARCH_TRIP: the same for the term's last letter, which the program
# only echoes, so mostly the key's way through tmux.
search() {
  local term=$1 times
  tmx send-keys -t qlm Z
  until_row 25 " Zoeken op tekstdeel:"
  if ((${#term} > 1)); then
    tmx send-keys -t qlm -l "${term%?}"
    until_row 25 " Zoeken op tekstdeel: ${term%?}"
  fi
  until_idle
  times=$("$WORK/key_timer" "$PID" tmux -L "$SOCKET" -f /dev/null send-keys -t qlm -l "${term: -1}")
  SEARCH_TRIP=${times%% *}
  until_row 25 " Zoeken op tekstdeel: $term"
  until_idle
  times=$("$WORK/key_timer" "$PID" tmux -L "$SOCKET" -f /dev/null send-keys -t qlm Enter)
  read -r SEARCH_WALL SEARCH_CPU <<<"$times"
  until_row 25 "$HINT_FOUND"
  if [[ ${2:-} == absent ]]; then
    until_row 25 "$HINT_START"
  else
    screen | grep -qiF -- "$term" || die "the page does not show $term"
  fi
  until_idle
}

# key NAME: one tmux key; echoes the program's CPU time for it in microseconds.
key() {
  local c0
  until_idle
  c0=$(cpu_ns)
  tmx send-keys -t qlm "$1"
  until_idle
  awk -v a="$c0" -v b="$(cpu_ns)" 'BEGIN { printf "%.0f", (b - a) / 1e3 }'
}
page_around() {
  for k in End PageUp PageUp Up Down PageDown Home; do key "$k" >/dev/null; done
}

say "== qlmview, grep, rg, rg --mmap and cat on the $SIZE list, alternating ($RUNS runs each)"
wait_for_quiet_machine
LOAD_BEFORE=$(cut -d' ' -f1-3 /proc/loadavg)
cat "$BIG" >/dev/null
cat "$BIG" >/dev/null
open_list "$WORK/big"
TRIPS=""
for _ in $(seq "$RUNS"); do
  time_once cat /dev/null cat "$BIG"
  time_once read_loop /dev/null "$WORK/read_loop" "$BIG"
  for entry in "${SEARCHES[@]}"; do
    IFS='|' read -r term where <<<"$entry"
    k=$(key_of "$term")
    time_once "grep_$k" "$WORK/count" env LC_ALL=C grep -m 1 -c -F -i -- "$term" "$BIG"
    time_once "rg_$k" "$WORK/count" env LC_ALL=C rg -m 1 -c -F -i -- "$term" "$BIG"
    time_once "rgmmap_$k" "$WORK/count" env LC_ALL=C rg --mmap -m 1 -c -F -i -- "$term" "$BIG"
    search "$term" "$where"
    w="WALL_qlm_$k" c="CPU_qlm_$k"
    printf -v "$w" '%s' "${!w:-}$SEARCH_WALL "
    printf -v "$c" '%s' "${!c:-}$SEARCH_CPU "
    TRIPS+="$SEARCH_TRIP "
  done
done
LOAD_DURING=$(cut -d' ' -f1-3 /proc/loadavg)
page_around
HWM_BIG=$(vm_hwm) ANON_BIG=$(rss_anon)

# The whole-list scan (the absent term) against cat, at each size: on every
# core, then on one (taskset -c 0), and of the older build on one.
# whole_list NAME DIR [COMMAND...]: RUNS searches, each after a cat of the list.
whole_list() {
  local name=$1 dir=$2 w c
  shift 2
  open_list "$dir" "$@"
  for _ in $(seq "$RUNS"); do
    time_once "cat_$name" /dev/null cat "$dir/QLM01.LST"
    search "$TERM_ABSENT" absent
    w="WALL_$name" c="CPU_$name"
    printf -v "$w" '%s' "${!w:-}$SEARCH_WALL "
    printf -v "$c" '%s' "${!c:-}$SEARCH_CPU "
  done
}
SCALE=("$SIZE")
for size in $SCALE_SIZES; do [[ $size == "$SIZE" ]] || SCALE+=("$size"); done
for size in "${SCALE[@]}"; do
  dir=${SCALE_DIR[$size]:-$WORK/big}
  say "== the whole-list scan of the $size list: every core, one core${BEFORE:+, and the older build on one core}"
  wait_for_quiet_machine
  cat "$dir/QLM01.LST" >/dev/null
  whole_list "all_$size" "$dir"
  whole_list "one_$size" "$dir" taskset -c 0 "$QLMVIEW"
  [[ -z $BEFORE ]] || whole_list "before_$size" "$dir" taskset -c 0 "$BEFORE"
done

say "== qlmview on the sparse 5 GiB list and on a 1 KiB list"
open_list "$SPARSE_WORK/huge"
search "$TERM_NEAR_END"
SPARSE_SEARCH_CPU=$SEARCH_CPU
declare -A KEY_US=()
for k in End PageUp PageUp Up Down PageDown Home; do KEY_US[$k]+="$(key "$k") "; done
for _ in 1 2; do
  key End >/dev/null
  for k in PageUp Up Down PageDown Home End; do KEY_US[$k]+="$(key "$k") "; done
done
HWM_HUGE=$(vm_hwm) ANON_HUGE=$(rss_anon)
open_list "$WORK/small"
search "$TERM_NEAR_END"
page_around
HWM_SMALL=$(vm_hwm) ANON_SMALL=$(rss_anon)

if [[ ${WITH_LESS:-0} == 1 ]]; then
  command -v less >/dev/null || die "less is needed for WITH_LESS=1"
  say "== less -i on the $SIZE list (G, g, /$TERM_NEAR_END)"
  start_in "$WORK/big" less -i QLM01.LST
  until_row 1 "MUZIE499"        # the list's first line
  tmx send-keys -t qlm G
  until_screen_has "(END)"
  tmx send-keys -t qlm g
  until_row 1 "MUZIE499"
  t0=$EPOCHREALTIME
  tmx send-keys -t qlm "/${TERM_NEAR_END,,}" Enter
  # less puts the line of the match at the top of the screen.
  until_row 1 "VOGELS12"
  LESS_SEARCH=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
  HWM_LESS=$(vm_hwm) ANON_LESS=$(rss_anon)
fi

# ---------------------------------------------------------------------------
# Bytes to the terminal, counted from the write calls to it (strace), on
# whichever thread of the program makes them.

# terminal_bytes DIR: sets KEY_BYTES to "PgDn Down Up", the bytes written to
# the terminal for each key.
terminal_bytes() {
  local log=$WORK/writes.log k before
  rm -f "$log"
  start_in "$1" strace -f -qq -e trace=write -e signal=none -o "$log" "$QLMVIEW"
  until_screen_has "Keuzemenu"
  PID=$(pgrep -P "$PID" -x qlmview) || die "no qlmview under strace"
  tmx send-keys -t qlm 1
  until_screen_has "Positie:"
  KEY_BYTES=""
  for k in PageDown Down Up; do
    until_idle
    sleep 0.2
    before=$(wc -l <"$log")
    tmx send-keys -t qlm "$k"
    until_idle
    sleep 0.2
    KEY_BYTES+="$(tail -n +"$((before + 1))" "$log" | awk '/^([0-9]+ +)?write\(1,/ { sub(/.*= /, ""); n += $0 } END { print n + 0 }') "
  done
}
say "== bytes written to the terminal"
terminal_bytes "$WORK/short"
read -r PGDN_SHORT DOWN_SHORT UP_SHORT <<<"$KEY_BYTES"
terminal_bytes "$WORK/lines"
read -r PGDN_LINES DOWN_LINES UP_LINES <<<"$KEY_BYTES"
tmx kill-server >/dev/null 2>&1 || true
LOAD_AFTER=$(cut -d' ' -f1-3 /proc/loadavg)

# ---------------------------------------------------------------------------
# Report

verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "NOT met" }'; }
line() { printf '  %-44s %8s %8s %8s %8s\n' "$@"; }

lowest() { tr ' ' '\n' <<<"$1" | awk 'NF' | sort -g | head -1; }
highest() { tr ' ' '\n' <<<"$1" | awk 'NF' | sort -g | tail -1; }
both_met() { [[ $(verdict "$1" "$3") == met && $(verdict "$2" "$3") == met ]] && echo met || echo "NOT met"; }
goal() { printf '  %-62s %8s %8s  %5s  %s\n' "$1" "$2" "$3" "$4" "$(both_met "$2" "$3" "$4")"; }

say ""
say "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), kernel $(uname -r)"
say "Date: $(date -u '+%Y-%m-%d %H:%M UTC'); load average before: $LOAD_BEFORE, after the searches: $LOAD_DURING, at the end: $LOAD_AFTER"
say "qlmview: $QLMVIEW; list: $(stat -c %s "$BIG") bytes, $(wc -l <"$BIG") lines; runs: $RUNS"
say "Peers: $(grep --version | head -1), $(rg --version | head -1)${BEFORE:+; older build: $BEFORE}"
say ""
say "Search, $SIZE list, cache warm: wall seconds of $RUNS alternating runs, the best, then the median"
say "(qlmview: from just before tmux send-keys ENTER until it has drawn the result and waits;"
say " its CPU time, user + system of all its threads, from /proc/PID/task/*/schedstat, in brackets;"
say " peers: LC_ALL=C grep -m 1 -c -F -i, rg -m 1 -c -F -i, rg --mmap -m 1 -c -F -i)"
RATIOS="" RATIOS_MED=""
for kind in best median; do
  say "  $kind of $RUNS:"
  printf '    %-12s %3s %7s  %6s %6s %7s  %-9s  %14s  %6s\n' "term" "len" "at" "grep" "rg" "rg-mmap" "fastest" "qlmview" "ratio"
  for entry in "${SEARCHES[@]}"; do
    IFS='|' read -r term where <<<"$entry"
    k=$(key_of "$term")
    gw="WALL_grep_$k" rw="WALL_rg_$k" mw="WALL_rgmmap_$k" qw="WALL_qlm_$k" qc="CPU_qlm_$k"
    g=$($kind "${!gw}") r=$($kind "${!rw}") m=$($kind "${!mw}") q=$($kind "${!qw}") qcpu=$($kind "${!qc}")
    fastest=$(printf '%s grep\n%s rg\n%s rg-mmap\n' "$g" "$r" "$m" | sort -g | head -1)
    ratio_to_fastest=$(ratio "$q" "${fastest%% *}")
    if [[ $kind == best ]]; then RATIOS+="$ratio_to_fastest "; else RATIOS_MED+="$ratio_to_fastest "; fi
    printf '    %-12s %3s %7s  %6.3f %6.3f %7.3f  %-9s  %6.3f (%5.3f)  %6s\n' "\"$term\"" "${#term}" "${FIRST_AT[$term]}" \
      "$g" "$r" "$m" "${fastest#* }" "$q" "$qcpu" "$ratio_to_fastest"
  done
  printf '    %-24s  %6.3f\n' "cat" "$($kind "$WALL_cat")"
  printf '    %-24s  %6.3f\n' "4096-byte read loop" "$($kind "$WALL_read_loop")"
done
say "  (\"at\": where the term first stands in the list, - for nowhere; fastest: the fastest peer,"
say "   whose time the ratio divides by; the key's own way through tmux, which qlmview's times"
say "   hold, is $(median "$TRIPS") s by the median of the term's last letters, timed the same way)"
say ""
say "The whole-list scan (absent \"$TERM_ABSENT\"): wall seconds, best of $RUNS (median), each run after a cat"
say "(all cores: qlmview as it runs; one core: under taskset -c 0${BEFORE:+; older: the older build under taskset -c 0})"
printf '  %-6s %15s %15s %6s %7s  %15s %6s %7s' "size" "cat" "all cores" "/cat" "s/GiB" "one core" "/cat" "s/GiB"
[[ -z $BEFORE ]] && say "" || printf '  %15s %9s\n' "older, one core" "one/older"
for size in "${SCALE[@]}"; do
  dir=${SCALE_DIR[$size]:-$WORK/big}
  gib=$(awk -v n="$(stat -c %s "$dir/QLM01.LST")" 'BEGIN { print n / 1073741824 }')
  cw="WALL_cat_all_$size" aw="WALL_all_$size" ow="WALL_one_$size"
  c=$(best "${!cw}") a=$(best "${!aw}") o=$(best "${!ow}")
  printf '  %-6s %6.3f (%6.3f) %6.3f (%6.3f) %6s %7.3f  %6.3f (%6.3f) %6s %7.3f' "$size" "$c" "$(median "${!cw}")" \
    "$a" "$(median "${!aw}")" "$(ratio "$a" "$c")" "$(awk -v t="$a" -v g="$gib" 'BEGIN { print t / g }')" \
    "$o" "$(median "${!ow}")" "$(ratio "$o" "$c")" "$(awk -v t="$o" -v g="$gib" 'BEGIN { print t / g }')"
  if [[ -n $BEFORE ]]; then
    bw="WALL_before_$size"
    b=$(best "${!bw}")
    printf '  %6.3f (%6.3f) %9s\n' "$b" "$(median "${!bw}")" "$(ratio "$o" "$b")"
  else
    say ""
  fi
done
say "  (s/GiB: the best time per GiB; a cost that grows linearly keeps it level down the column)"
if [[ ${SHOW_RUNS:-0} == 1 ]]; then
  for size in "${SCALE[@]}"; do
    for name in cat_all all one ${BEFORE:+before}; do
      v="WALL_${name}_$size"
      say "    $size $name: ${!v}"
    done
  done
fi
say ""
say "Peak memory (KiB): VmHWM, and RssAnon (private pages, no shared libraries) at that point"
printf '  %-52s %7s %7s\n' "" VmHWM RssAnon
printf '  %-52s %7s %7s\n' "qlmview, $SIZE list, $((${#SEARCHES[@]} * RUNS)) searches and paging" "$HWM_BIG" "$ANON_BIG"
printf '  %-52s %7s %7s\n' "qlmview, sparse 5 GiB list, search and paging" "$HWM_HUGE" "$ANON_HUGE"
printf '  %-52s %7s %7s\n' "qlmview, 1 KiB list, search and paging" "$HWM_SMALL" "$ANON_SMALL"
[[ -z ${HWM_LESS:-} ]] ||
  printf '  %-52s %7s %7s\n' "less -i, $SIZE list, G, g, /${TERM_NEAR_END,,} (search ${LESS_SEARCH} s)" "$HWM_LESS" "$ANON_LESS"
say ""
say "Goal                                                               best   median  limit  verdict"
goal "every term: qlmview / the fastest of grep, rg, rg --mmap, highest" "$(highest "$RATIOS")" "$(highest "$RATIOS_MED")" 1.0
goal "median over the terms of qlmview / the fastest peer" "$(median "$RATIOS")" "$(median "$RATIOS_MED")" 0.7
k=$(key_of "$TERM_ABSENT")
qw="WALL_qlm_$k"
goal "whole $SIZE list (absent \"$TERM_ABSENT\"): qlmview / cat" "$(ratio "$(best "${!qw}")" "$(best "$WALL_cat")")" \
  "$(ratio "$(median "${!qw}")" "$(median "$WALL_cat")")" 1.0
goal "peak memory, $SIZE list minus 1 KiB list (KiB)" "$((HWM_BIG - HWM_SMALL))" "$((HWM_BIG - HWM_SMALL))" 512
goal "peak memory, sparse 5 GiB list minus 1 KiB list (KiB)" "$((HWM_HUGE - HWM_SMALL))" "$((HWM_HUGE - HWM_SMALL))" 512
ow="WALL_one_$SIZE"
if [[ -n $BEFORE ]]; then
  bw="WALL_before_$SIZE"
  goal "one core (taskset -c 0), $SIZE list: qlmview / the older build" "$(ratio "$(best "${!ow}")" "$(best "${!bw}")")" \
    "$(ratio "$(median "${!ow}")" "$(median "${!bw}")")" 1.0
else
  cw="WALL_cat_one_$SIZE"
  say "  one core (taskset -c 0), $SIZE list: $(best "${!ow}") s, $(ratio "$(best "${!ow}")" "$(best "${!cw}")")x cat (BEFORE=older binary gives a verdict)"
fi
say ""
say "CPU time per key on the sparse 5 GiB list (microseconds, each run; includes key decoding,"
say "painting and the write to the terminal; limit 1000)"
for k in End PageUp PageDown Up Down Home; do printf '  %-9s %s\n' "$k" "${KEY_US[$k]}"; done
say "  (search through the 5 GiB, mostly holes: $SPARSE_SEARCH_CPU s CPU)"
say ""
say "Bytes written to the terminal per key (one screen of cells with a cursor move per row: 80 x 23 + 23 x 8 = 2024)"
say "  short lines (11-30 characters):   PgDn $PGDN_SHORT  Down $DOWN_SHORT  Up $UP_SHORT"
say "  list lines (60-80 characters):    PgDn $PGDN_LINES  Down $DOWN_LINES  Up $UP_LINES"
say "  PgDn of short lines within one screen of cells and moves (2024): $(verdict "$PGDN_SHORT" 2024)"
say "  PgDn of list lines within it: $(verdict "$PGDN_LINES" 2024)"
say "  Down and Up much less than a full page, at most a quarter of a screen (506):"
say "    short lines: Down $(verdict "$DOWN_SHORT" 506), Up $(verdict "$UP_SHORT" 506); list lines: Down $(verdict "$DOWN_LINES" 506), Up $(verdict "$UP_LINES" 506)"
say ""
say "The paging keys without tmux and terminal in the way: build/bench/qlm_bench --benchmark_filter=paging"
