# Shared helpers for the end-to-end tests of qlmview.
#
# Every test runs the real binary in a detached tmux session of 80x25 on a
# private tmux server, types keys with send-keys and reads the screen back with
# capture-pane. Nothing is timed with fixed sleeps where the screen can be
# polled instead: the expect_* helpers wait (up to E2E_TIMEOUT seconds) until
# the screen shows what they expect, and fail with a dump of the screen if it
# never does.
#
# A test script starts with
#     source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
# and is run as  bash SCRIPT PATH_TO_QLMVIEW.

set -u
set -o pipefail

if [[ $# -lt 1 || ! -x $1 ]]; then
  echo "usage: bash ${0##*/} PATH_TO_QLMVIEW" >&2
  exit 2
fi
QLM_BIN=$(realpath "$1")
E2E_TIMEOUT=${E2E_TIMEOUT:-15}

# The tests may run with standard input closed (CI); tmux and the tools below
# must not trip over a missing descriptor 0.
exec </dev/null

# Per-character string handling in bash and a UTF-8 tmux client. The program's
# own locale is set per run by start_qlmview.
export LC_ALL=C.UTF-8
unset TMUX TMUX_PANE

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/qlm-e2e.XXXXXX")
export TMUX_TMPDIR=$E2E_WORK
E2E_SOCKET_BASE="qlm-e2e-$$-$RANDOM"
E2E_SOCKET=$E2E_SOCKET_BASE-0   # a new server, on a new socket, for each run
E2E_SOCKETS=()
E2E_CONTEXT=""  # what the test is doing, for the failure message
QLM_RUN=""      # the state directory of the current run (exit code, terminal modes)
EXIT_CODE=""    # set by wait_for_exit
SCREEN=()       # SCREEN[1..25]: the rows of the last read_screen, trailing blanks dropped
COLOURS=()      # COLOURS[1..25]: one letter a cell, see update_letter

tmx() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
  local socket
  for socket in "${E2E_SOCKETS[@]}"; do
    tmux -L "$socket" kill-server >/dev/null 2>&1
  done
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM HUP

# ---------------------------------------------------------------------------
# Reporting

step() { printf '== %s\n' "$*"; }

dump_screen() {
  read_screen 2>/dev/null || return 0
  local row
  echo "-- screen (text | colours: '#' black on light grey, '.' light grey on black," \
       "'_' terminal default, '?' other) --"
  local padding
  for row in {1..25}; do
    printf -v padding '%*s' $((80 - ${#SCREEN[row]})) ''   # %-80s would count bytes
    printf '%2d |%s%s| %s\n' "$row" "${SCREEN[row]}" "$padding" "${COLOURS[row]}"
  done
  echo "-- cursor (visible x y, from 0): $(cursor_state 2>/dev/null)"
}

fail() {
  echo "FAIL: $*" >&2
  if [[ -n $E2E_CONTEXT ]]; then echo "-- while: $E2E_CONTEXT" >&2; fi
  if tmx has-session -t qlm 2>/dev/null; then dump_screen >&2; fi
  if [[ -n $QLM_RUN && -f $QLM_RUN/exit_code ]]; then
    echo "-- exit code: $(cat "$QLM_RUN/exit_code")" >&2
  fi
  exit 1
}

# ---------------------------------------------------------------------------
# Fixtures

# new_dir NAME: an empty directory in the test's work area; prints its path.
new_dir() {
  mkdir -p "$E2E_WORK/$1" && printf '%s\n' "$E2E_WORK/$1"
}

# numbered_lines COUNT FILE [FIRST]: a DOS text file of COUNT lines
# "Regel 001" ... each ended by CR LF.
numbered_lines() {
  local count=$1 file=$2 first=${3:-1} i
  : >"$file"
  for ((i = first; i < first + count; i++)); do printf 'Regel %03d\r\n' "$i"; done >>"$file"
}

# expect_numbered_page FIRST: a page of numbered_lines from line FIRST:
# "Regel FIRST" ... on rows 2-23 (22 lines), row 24 blank.
expect_numbered_page() {
  local -a rows=()
  local n line
  for ((n = $1; n < $1 + 22; n++)); do
    printf -v line 'Regel %03d' "$n"
    rows+=("$line")
  done
  expect_rows 2 "${rows[@]}" ""
}

# this_month_stamp FILE: dates FILE at noon on the first of this month, so
# that a list file is never old enough for the age warning. Prints M/YYYY as
# the status line shows it.
this_month_stamp() {
  local month
  month=$(date +%Y-%m)
  touch -d "$month-01 12:00:00" "$1"
  date -d "$month-01 12:00:00" +%-m/%Y
}

# ---------------------------------------------------------------------------
# Running the program

# start_qlmview DIR [NAME=VALUE ...]: runs qlmview in DIR in a new 80x25 tmux
# pane, with TERM=tmux-256color and LANG=C.UTF-8 unless overridden. The pane
# records the terminal modes before and after the run and the exit code, then
# stays open so that the last screen can be read. With QLM_LAUNCHER set to a
# script, the pane runs that script with the program's path and the run's
# state directory instead of the program itself (a shell around it, limits).
start_qlmview() {
  local dir=$1
  shift
  tmx kill-server >/dev/null 2>&1
  E2E_SOCKET=$E2E_SOCKET_BASE-$((${#E2E_SOCKETS[@]} + 1))
  E2E_SOCKETS+=("$E2E_SOCKET")
  QLM_RUN=$(mktemp -d "$E2E_WORK/run.XXXXXX")
  E2E_CLIENT_SOCKET=""
  EXIT_CODE=""
  # shellcheck disable=SC2016 # the pane's shell expands its own arguments
  tmx new-session -d -s qlm -x 80 -y 25 \
    env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE -u COLUMNS -u LINES \
    TERM=tmux-256color LANG=C.UTF-8 "$@" \
    bash -c 'cd "$1" || exit 1
             stty -g >"$3/stty_before"
             if [ -n "$4" ]; then "$4" "$2" "$3"; else "$2"; fi
             code=$?
             stty -g >"$3/stty_after"
             stty -a >"$3/stty_after_all"
             echo "$code" >"$3/exit_code"
             exec sleep 600' qlm-wrapper "$dir" "$QLM_BIN" "$QLM_RUN" "${QLM_LAUNCHER:-}" ||
    fail "tmux did not start"
}

# The process id of the running program (in the session of the pane's shell,
# also under a launcher).
qlmview_pid() {
  local shell_pid
  shell_pid=$(tmx display -p -t qlm '#{pane_pid}') || return 1
  pgrep -s "$shell_pid" -x "$(basename "$QLM_BIN" | cut -c1-15)"
}

# keys KEY...: tmux key names (Escape, NPage, F1, C-c, 1 ...).
keys() { tmx send-keys -t qlm "$@" || fail "send-keys $*"; }
# type_text TEXT: the characters of TEXT as typed.
type_text() { tmx send-keys -t qlm -l "$1" || fail "send-keys -l $1"; }
# raw_bytes HEX...: bytes typed as they are (send-keys -H).
raw_bytes() { tmx send-keys -t qlm -H "$@" || fail "send-keys -H $*"; }

# wait_for_exit: waits until the program has ended; sets EXIT_CODE.
wait_for_exit() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until [[ -s $QLM_RUN/exit_code ]]; do
    ((SECONDS < deadline)) || fail "qlmview did not end within ${E2E_TIMEOUT}s"
    sleep 0.05
  done
  EXIT_CODE=$(<"$QLM_RUN/exit_code")
}

expect_exit() {
  wait_for_exit
  [[ $EXIT_CODE == "$1" ]] || fail "exit code $EXIT_CODE, expected $1"
}

expect_still_running() {
  [[ ! -e $QLM_RUN/exit_code ]] || fail "qlmview ended (exit code $(cat "$QLM_RUN/exit_code")) but should still run"
  qlmview_pid >/dev/null || fail "no qlmview process found"
}

# The terminal modes after the program are exactly those before it (raw mode,
# no echo and the like undone); shows the difference when they are not.
expect_terminal_restored() {
  wait_for_exit
  local before after
  before=$(<"$QLM_RUN/stty_before")
  after=$(<"$QLM_RUN/stty_after")
  if [[ $before != "$after" ]]; then
    fail "terminal modes not restored: before $before, after $after; now: $(cat "$QLM_RUN/stty_after_all")"
  fi
  if ! grep -Eq '(^|[ ;])icanon( |;|$)' "$QLM_RUN/stty_after_all" ||
     ! grep -Eq '(^| )echo( |$)' "$QLM_RUN/stty_after_all"; then
    fail "terminal not in line mode with echo afterwards: $(cat "$QLM_RUN/stty_after_all")"
  fi
}

# ---------------------------------------------------------------------------
# Reading the screen

rtrim() {
  local text=$1
  printf '%s' "${text%"${text##*[! ]}"}"
}

# The letter for the cells written in the current SGR state (fg, bg,
# reverse): '#' black on light grey, '.' light grey on black, '_' the
# terminal's default colours, '?' anything else.
update_letter() {
  local f=$fg b=$bg
  if ((reverse)); then f=$bg b=$fg; fi
  case "$f/$b" in
    0/7) letter='#' ;;
    7/0) letter='.' ;;
    d/d) letter='_' ;;
    *) letter='?' ;;
  esac
}

# Applies the parameters of one SGR sequence to fg, bg and reverse.
apply_sgr() {
  local -a codes
  IFS=';' read -r -a codes <<<"${1:-0}"
  ((${#codes[@]})) || codes=(0)
  local i=0 code
  while ((i < ${#codes[@]})); do
    code=${codes[i]:-0}
    case $code in
      0) fg=d bg=d reverse=0 ;;
      7) reverse=1 ;;
      27) reverse=0 ;;
      3[0-7]) fg=$((code - 30)) ;;
      9[0-7]) fg=b$((code - 90)) ;;
      39) fg=d ;;
      4[0-7]) bg=$((code - 40)) ;;
      10[0-7]) bg=b$((code - 100)) ;;
      49) bg=d ;;
      38 | 48)
        local value
        if [[ ${codes[i + 1]:-} == 5 ]]; then
          value=${codes[i + 2]:-0}
          ((value < 8)) || value=x$value
          i=$((i + 2))
        else
          value=rgb
          i=$((i + 4))
        fi
        if [[ $code == 38 ]]; then fg=$value; else bg=$value; fi
        ;;
    esac
    i=$((i + 1))
  done
}

# read_screen: fills SCREEN and COLOURS from the pane (or, after
# attach_client, from the client's pane).
read_screen() {
  read_text && read_colours
}

# read_text: fills SCREEN, and keeps the pane's colour sequences of the same
# moment for read_colours; what the polls below read, as most of them look
# at the text alone.
STYLED=()
COLOURS_READ=0
read_text() {
  local -a plain
  local socket=${E2E_CLIENT_SOCKET:-$E2E_SOCKET}
  mapfile -t plain < <(tmux -L "$socket" -f /dev/null capture-pane -p -N -t qlm) || return 1
  mapfile -t STYLED < <(tmux -L "$socket" -f /dev/null capture-pane -p -e -N -t qlm) || return 1
  ((${#plain[@]} > 0)) || return 1
  SCREEN=("")
  COLOURS_READ=0
  local row line
  for row in {1..25}; do
    line=${plain[row - 1]:-}
    SCREEN[row]=${line%"${line##*[! ]}"}
  done
}

# read_colours: fills COLOURS from the reading of read_text, once.
read_colours() {
  ((COLOURS_READ)) && return 0
  COLOURS=("")
  local row fg=d bg=d reverse=0 letter='_'
  for row in {1..25}; do
    styled_letters "${STYLED[row - 1]:-}" update_letter
    COLOURS[row]=$LETTERS
  done
  COLOURS_READ=1
}

# styled_letters LINE LETTER_FUNCTION: LETTERS gets one letter a cell of LINE,
# a row of `capture-pane -e`: the caller's `letter` for each character, which
# LETTER_FUNCTION sets again from the caller's fg, bg and reverse after each
# colour sequence; '!' for an escape sequence that is no colour (debris).
styled_letters() {
  local rest=$1 run taken
  local sgr_re=$'^\e\\[([0-9;:]*)m' text_re=$'^[^\e]+'
  LETTERS=""
  while [[ -n $rest ]]; do
    if [[ $rest =~ $text_re ]]; then
      taken=${#BASH_REMATCH[0]}
      printf -v run '%*s' "$taken" ''
      LETTERS+=${run// /$letter}
    elif [[ $rest =~ $sgr_re ]]; then
      taken=${#BASH_REMATCH[0]}
      apply_sgr "${BASH_REMATCH[1]//:/;}"
      "$2"
    else
      taken=1
      LETTERS+="!"
    fi
    rest=${rest:taken}
  done
}

# attach_client: from now on the screen is read through a tmux client
# attached to the program's session, in the 80x25 pane of a second tmux
# server. capture-pane of the program's own pane shows neither the colours of
# blank cells after a row's last written character nor line-drawing
# characters as they are drawn; the client draws every cell, in its colours
# and as its glyph. The session's status line goes, so that it stays 80x25.
attach_client() {
  local inner=$E2E_SOCKET
  E2E_CLIENT_SOCKET=$E2E_SOCKET-client
  E2E_SOCKETS+=("$E2E_CLIENT_SOCKET")
  tmx set -t qlm status off >/dev/null || fail "tmux set status"
  tmux -L "$E2E_CLIENT_SOCKET" -f /dev/null new-session -d -s qlm -x 80 -y 25 \
    env -u TMUX TMUX_TMPDIR="$TMUX_TMPDIR" tmux -L "$inner" attach -t qlm ||
    fail "the client did not start"
}

# cursor_state: "VISIBLE X Y" with X and Y counted from 0 (tmux's view).
cursor_state() { tmx display -p -t qlm '#{cursor_flag} #{cursor_x} #{cursor_y}'; }

# wait_until DESCRIPTION COMMAND...: re-reads the screen until COMMAND
# succeeds; fails with DESCRIPTION after E2E_TIMEOUT seconds. A COMMAND that
# looks at COLOURS calls read_colours first.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while :; do
    read_text && "$@" && return 0
    ((SECONDS < deadline)) || fail "timed out waiting for: $what"
    sleep 0.05
  done
}

row_is() { [[ ${SCREEN[$1]} == "$2" ]]; }
screen_has() {
  local row
  for row in {1..25}; do [[ ${SCREEN[row]} == *"$1"* ]] && return 0; done
  return 1
}
screen_lacks() { ! screen_has "$1"; }
colours_are() { read_colours && [[ ${COLOURS[$1]} == "$2" ]]; }
cursor_is() { [[ $(cursor_state) == "$1" ]]; }
block_is() {
  local row
  for row in "${!WANTED_ROWS[@]}"; do
    [[ ${SCREEN[row]:BLOCK_COLUMN-1:${#WANTED_ROWS[row]}} == "${WANTED_ROWS[row]}" ]] || return 1
  done
}

rows_are() {
  local row
  for row in "${!WANTED_ROWS[@]}"; do [[ ${SCREEN[row]} == "${WANTED_ROWS[row]}" ]] || return 1; done
}

# expect_row ROW TEXT: row ROW reads TEXT (trailing blanks aside).
expect_row() {
  local want
  want=$(rtrim "$2")
  wait_until "row $1 to read '$want'" row_is "$1" "$want"
}

# expect_text TEXT: TEXT shows somewhere on the screen.
expect_text() { wait_until "'$1' on the screen" screen_has "$1"; }

# expect_colours ROW PICTURE: the 80 cells of row ROW have the colours of
# PICTURE, one letter a cell ('#' black on light grey, '.' light grey on black).
expect_colours() {
  ((${#2} == 80)) || fail "colour picture for row $1 is ${#2} cells wide, not 80"
  wait_until "row $1 to have the colours $2" colours_are "$1" "$2"
}

# expect_cursor "VISIBLE X Y" (X, Y from 0).
expect_cursor() { wait_until "the cursor to be '$1'" cursor_is "$1"; }
cursor_hidden() { [[ $(cursor_state) == "0 "* ]]; }
expect_cursor_hidden() { wait_until "the cursor to be hidden" cursor_hidden; }

# expect_rows ROW TEXT...: rows ROW, ROW+1 ... read the TEXTs, all at the
# same time (trailing blanks aside); shows the difference when they never do.
expect_rows() {
  local first=$1 row text
  shift
  WANTED_ROWS=()
  row=$first
  for text in "$@"; do
    ((row <= 25)) || fail "expect_rows: more rows than the screen has"
    WANTED_ROWS[row]=${text%"${text##*[! ]}"}
    row=$((row + 1))
  done
  if ! wait_until_quiet rows_are; then
    echo "FAIL: rows $first-$((row - 1)) do not read as expected (- expected, + shown):" >&2
    diff <(printf '%s\n' "${WANTED_ROWS[@]}") \
         <(printf '%s\n' "${SCREEN[@]:first:$((row - first))}") >&2
    fail "rows $first-$((row - 1))"
  fi
}

# expect_block ROW COLUMN TEXT...: from column COLUMN on, rows ROW, ROW+1 ...
# hold the TEXTs, all at the same time; the rest of the rows does not count.
expect_block() {
  local first=$1 row text
  BLOCK_COLUMN=$2
  shift 2
  WANTED_ROWS=()
  row=$first
  for text in "$@"; do
    WANTED_ROWS[row]=$text
    row=$((row + 1))
  done
  if ! wait_until_quiet block_is; then
    echo "FAIL: the block at column $BLOCK_COLUMN of rows $first-$((row - 1)) differs (- expected, + shown):" >&2
    diff <(printf '%s\n' "${WANTED_ROWS[@]}") \
         <(for ((r = first; r < row; r++)); do
             printf '%s\n' "${SCREEN[r]:BLOCK_COLUMN-1:${#WANTED_ROWS[r]}}"
           done) >&2
    fail "block at column $BLOCK_COLUMN of rows $first-$((row - 1))"
  fi
}

# expect_screen <<'EOF' ... EOF: the whole screen as a picture of 25 rows;
# trailing blanks do not count, rows missing at the end are blank.
expect_screen() {
  local -a lines
  mapfile -t lines
  ((${#lines[@]} <= 25)) || fail "screen picture has ${#lines[@]} rows"
  while ((${#lines[@]} < 25)); do lines+=(""); done
  expect_rows 1 "${lines[@]}"
}

# Like wait_until, but returns 1 instead of failing, so that the caller can
# explain the difference.
wait_until_quiet() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while :; do
    read_text && "$@" && return 0
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# cells LETTER COUNT: COUNT copies of LETTER, for building colour pictures.
cells() {
  local out
  printf -v out '%*s' "$2" ''
  printf '%s' "${out// /$1}"
}

# Screen texts that the test scripts compare with.

# The main menu box, columns 20-60 of rows 8-17.
MENU_BOX=(
  "■ ───────────── Keuzemenu ───────────── ■"
  "│                                       │"
  "│  1.   ZIZerizo bekijken               │"
  "│  2.   ZIZerizo informatie             │"
  "│  3.   ZIZerizo utilities              │"
  "│  4.   ZIZerizo Sponsoren              │"
  "│                                       │"
  "│  ESC  Terug naar DOS                  │"
  "│                                       │"
  "■ ───────────────────────────────────── ■"
)
# The hint line while no search is active, and while a match is shown.
# shellcheck disable=SC2034 # used by the scripts that source this file
HINT_LINE=" Z/F=Zoeken  ESC=Menu  F1=Help          │ Toetsen: ↑↓ PgUp PgDn │"
# shellcheck disable=SC2034 # used by the scripts that source this file
HINT_LINE_SEARCH=" ESC=Menu  Z/F=Zoeken  ENTER=Volgende   │ Toetsen: ↑↓ PgUp PgDn │"
CREDIT="Linux-uitgave van qlmview."

# expect_menu: the main menu box stands on rows 8-17 (over whatever else).
expect_menu() { expect_block 8 20 "${MENU_BOX[@]}"; }

# status_line NAME M/YYYY: row 1 as it stands after NAME was opened.
status_line() {
  local left=" Bestand: $1  ($2)" padding
  printf -v padding '%*s' $((53 - ${#left})) ''
  printf '%s%s%s' "$left" "$padding" "$CREDIT"
}

# months_ago N FILE: dates FILE at noon on the 15th, N calendar months before
# this one (3 or more brings the age warning for a list file).
months_ago() {
  touch -d "$(date -d "$(date +%Y-%m-15) -$1 months" +%Y-%m-%d) 12:00:00" "$2"
}

# old_list_dir: a directory holding QLM07.LST, 100 numbered lines, three
# calendar months old, so that it brings the age warning; prints its path.
old_list_dir() {
  local dir
  dir=$(new_dir old)
  numbered_lines 100 "$dir/QLM07.LST"
  months_ago 3 "$dir/QLM07.LST"
  printf '%s\n' "$dir"
}

# The age warning box, columns 26-54 of rows 8-17 (over the menu box).
WARNING_BOX=(
  "■ ───── WAARSCHUWING ────── ■"
  "│                           │"
  "│   Deze ZIZerizo is te     │"
  "│   oud om hem nog langer   │"
  "│   te kunnen gebruiken.    │"
  "│                           │"
  "│   Download zo snel als    │"
  "│   mogelijk een nieuwe!    │"
  "│                           │"
  "■ ─ Momentje... ─────────── ■"
)
expect_age_warning() { expect_block 8 26 "${WARNING_BOX[@]}"; }

# seconds_since EPOCHREALTIME: the seconds passed since then, one decimal.
seconds_since() { awk -v t="$1" -v now="$EPOCHREALTIME" 'BEGIN { printf "%.1f", now - t }'; }

# expect_cursor_visible: the cursor shows, wherever it is.
cursor_visible() { [[ $(cursor_state) == "1 "* ]]; }
expect_cursor_visible() { wait_until "the cursor to be visible" cursor_visible; }
