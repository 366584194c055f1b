#!/usr/bin/env bash
# The program among the caller's processes and the terminal: the break key
# leaves the shell around the program alive; every signal that ends the
# program gives the terminal back; a stop gives it back for the while and a
# continue takes it again with the screen drawn anew; what the terminal sends
# by itself (mouse reports, replies) is no key, however long; a search of the
# directory holds no descriptor and a failed one is no "not found".
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

dir=$(new_dir input)
numbered_lines 100 "$dir/QLM01.LST"
this_month_stamp "$dir/QLM01.LST" >/dev/null
numbered_lines 60 "$dir/QLM.DOC" 201

# launcher NAME BODY: a script that the pane runs as  NAME PROGRAM RUN_DIR.
launcher() {
  local file=$E2E_WORK/$1
  printf '%s\n' "$2" >"$file"
  chmod +x "$file"
  printf '%s\n' "$file"
}
# send_text TEXT: the bytes of TEXT (printf escapes allowed) as typed.
send_text() {
  local -a hex
  read -r -a hex < <(printf "$1" | od -An -v -tx1 | tr '\n' ' ')
  raw_bytes "${hex[@]}"
}
process_state() { awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null; }
expect_state() {
  local pid=$1 want=$2 deadline=$((SECONDS + E2E_TIMEOUT))
  until [[ $(process_state "$pid") == "$want" ]]; do
    ((SECONDS < deadline)) || fail "process $pid in state $(process_state "$pid"), not $want"
    sleep 0.05
  done
}

step "the break key under dash: the shell around the program lives on and sees 255"
QLM_LAUNCHER=$(launcher under_dash '#!/bin/dash
"$1"
echo "after=$?" >"$2/after"') start_qlmview "$dir"
expect_menu
keys 'C-\'
expect_exit 0   # the launcher's: dash ran its next command
[[ $(cat "$QLM_RUN/after" 2>/dev/null) == after=255 ]] || fail "dash did not go on: $(cat "$QLM_RUN/after" 2>&1)"
expect_terminal_restored
expect_cursor_visible

step "SIGTERM: the cursor goes to a line of its own below the drawing"
QLM_LAUNCHER=$(launcher echo_after '#!/bin/bash
"$1"
echo "AFTER-$?"') start_qlmview "$dir"
expect_menu
kill -TERM "$(qlmview_pid)"
expect_exit 0
# The line end below row 25 and the echo's own scroll the drawing up by two
# rows, whole: the menu box stands on rows 6-15, the hint line on row 23.
expect_block 6 20 "${MENU_BOX[@]}"
expect_row 23 "$HINT_LINE"
expect_row 24 "AFTER-143"
expect_terminal_restored

# Each signal that ends the program: the terminal modes as before, the cursor
# shown. The ending ones exit with 128 + the signal, the faults die of it
# (after the terminal was given back), as a core dump needs.
reporter=$(launcher report_ending '#!/usr/bin/env python3
import subprocess, sys
code = subprocess.run([sys.argv[1]]).returncode
open(sys.argv[2] + "/ending", "w").write("signal %d" % -code if code < 0 else "exit %d" % code)')
# signal | how the program ends
signal_cases=(
  "PIPE|exit" "USR1|exit" "USR2|exit" "ALRM|exit" "VTALRM|exit" "PROF|exit" "XCPU|exit" "XFSZ|exit"
  "TERM|exit" "HUP|exit"
  "SEGV|signal" "BUS|signal" "FPE|signal" "ILL|signal" "ABRT|signal"
)
for entry in "${signal_cases[@]}"; do
  IFS='|' read -r signal ending <<<"$entry"
  number=$(kill -l "$signal")
  if [[ $ending == exit ]]; then want="exit $((128 + number))"; else want="signal $number"; fi
  step "SIG$signal at the menu: $want, the terminal given back"
  QLM_LAUNCHER=$reporter start_qlmview "$dir"
  expect_menu
  kill -s "$signal" "$(qlmview_pid)"
  wait_for_exit
  [[ $(cat "$QLM_RUN/ending" 2>/dev/null) == "$want" ]] || fail "SIG$signal: $(cat "$QLM_RUN/ending" 2>&1), not $want"
  expect_terminal_restored
  expect_cursor_visible
done

# A shell with job control around the program, as at a prompt: it runs the
# program as a job of its own, notes the stop and, told to, brings it back
# with fg. (A program in the pane's own process group could not stop: that
# group has no parent in the session to wake it again.)
step "kill -TSTP: stopped, with the terminal given back meanwhile"
QLM_LAUNCHER=$(launcher job_control '#!/bin/bash
set -m
"$1"
code=$?
if [ "$code" -eq 148 ]; then
  : >"$2/stopped"
  while [ ! -e "$2/go_on" ]; do sleep 0.05; done
  fg >/dev/null
  code=$?
fi
exit "$code"') start_qlmview "$dir"
expect_menu
keys 2
expect_row 2 "Regel 201"
read_screen
text_before=("${SCREEN[@]}")
colours_before=("${COLOURS[@]}")
pid=$(qlmview_pid)
tty=$(tmx display -p -t qlm '#{pane_tty}')
kill -TSTP "$pid"
expect_state "$pid" T
deadline=$((SECONDS + E2E_TIMEOUT))
until [[ -e $QLM_RUN/stopped ]]; do
  ((SECONDS < deadline)) || fail "the shell did not see the stop"
  sleep 0.05
done
[[ $(stty -F "$tty" -g) == "$(<"$QLM_RUN/stty_before")" ]] ||
  fail "terminal modes while stopped: $(stty -F "$tty" -a)"
expect_cursor_visible
printf 'rommel van een ander\r\n' >"$tty"   # what the shell would draw meanwhile
expect_text "rommel van een ander"

step "fg: the terminal taken again, the screen as it was, the keys go on"
: >"$QLM_RUN/go_on"
expect_rows 1 "${text_before[@]:1}"
for row in {1..25}; do expect_colours "$row" "${colours_before[row]}"; done
expect_cursor_hidden
keys NPage
expect_row 2 "Regel 223"
keys Escape
expect_menu
keys Escape
expect_exit 0
expect_terminal_restored

step "what the terminal sends by itself is no key, and Ctrl-Z is a key"
start_qlmview "$dir"
expect_menu
pid=$(qlmview_pid)
send_text '\033[M 1!'                          # X10 mouse report: its "1" opened the list
send_text '\033[<0;12;5M\033[<0;12;5m'         # SGR mouse press and release
send_text '\033]11;rgb:0000/0000/0000\007'     # OSC colour reply, BEL
send_text '\033]11;rgb:ffff/ffff/ffff\033\\'   # the same with ST: its Escape ended the program
send_text '\033_Gi=1;OK\033\\'                 # APC
send_text '\033P1$r0m\033\\'                   # DCS: its "1" opened the list
send_text '\033,\033.\033\r'                   # Alt+, Alt+. Alt+Enter: their Escape ended the program
keys C-z                                       # byte 26: the menu is drawn again
sleep 0.3
expect_menu
expect_row 2 ""
expect_still_running
[[ $(process_state "$pid") != T ]] || fail "Ctrl-Z stopped the program"
keys 4
expect_text "  Geen SPONSOR.LST bestand gevonden in "
keys x Escape
expect_exit 0
expect_terminal_restored

step "an escape sequence of 3.2 MB that is no key: read in linear time, the next key acts"
{
  printf '\033['
  head -c 3200000 /dev/zero | tr '\0' '1'
  printf '~'
} >"$E2E_WORK/bogus"
start_qlmview "$dir"
expect_menu
pid=$(qlmview_pid)
pasted=$EPOCHREALTIME
tmx load-buffer -b bogus "$E2E_WORK/bogus"
tmx paste-buffer -d -b bogus -t qlm
keys 4
expect_text "  Geen SPONSOR.LST bestand gevonden in "
echo "   the key after it acted $(seconds_since "$pasted")s after the paste;" \
     "CPU $(awk '{ printf "%.2f", ($14 + $15) / 100 }' "/proc/$pid/stat")s"
keys x Escape
expect_exit 0
expect_terminal_restored

step "keys with Shift, Ctrl or Alt are keys of their own: Shift+F1 brings no help"
start_qlmview "$dir"
expect_menu
keys 2
expect_row 2 "Regel 201"
send_text '\033[1;2P\033[1;5P\033[1;3P'          # Shift, Ctrl and Alt with F1
send_text '\033[1;5B\033[1;3B\033[6;5~'         # Ctrl+Down, Alt+Down, Ctrl+PgDn
keys Down
expect_row 2 "Regel 202"                        # only the plain Down acted
read_screen
screen_lacks " HELP " || fail "a modified F1 opened the help box"
keys F1
expect_text " HELP "
keys x Escape
expect_menu
keys Escape
expect_exit 0

step "a current directory of 255 characters: the error box keeps its whole message"
long=$E2E_WORK
while ((${#long} + 11 < 255)); do long+=/abcdefghij; mkdir "$long"; done
long+=/$(printf '%*s' $((254 - ${#long})) '' | tr ' ' z)
mkdir "$long"
((${#long} == 255)) || fail "the long path is ${#long} characters"
start_qlmview "$long"
expect_menu
keys 3
shown="${long:0:60}...${long:255-61}"
expect_block 12 5 "│  Geen UTILS.DOC bestand gevonden in " "│  directory: ${shown:0:56}│" "│${shown:56} │"
expect_row 15 "    ■ ─ Toets ─────────────────────────────────────────────────────────── ■"
keys x
expect_menu
keys Escape
expect_exit 0

# The program holds four descriptors (the terminal's three and one for the
# signals); a search needs one more while it runs, a document one while it
# is viewed. A sanitizer's runtime needs two free ones of its own at times
# (a pipe, to test whether memory can be read).
sanitized=0
if grep -q __asan_init "$QLM_BIN"; then sanitized=2; fi
for limit in 5 6; do
  step "with $limit descriptors the list and a side document open"
  QLM_LAUNCHER=$(launcher "fds$limit" "#!/bin/bash
ulimit -n $((limit + sanitized)) && exec \"\$1\"") start_qlmview "$dir"
  expect_menu
  keys 1
  expect_row 2 "Regel 001"
  keys Escape
  expect_menu
  keys 2
  expect_row 2 "Regel 201"
  keys Escape
  expect_menu
  keys Escape
  expect_exit 0
done

# A search that fails is no "not found": the error stop with its number.
if ((!sanitized)); then
  step "with 4 descriptors no directory can be opened: Runtime error 004, not 'no list'"
  QLM_LAUNCHER=$(launcher fds4 '#!/bin/bash
ulimit -n 4 && exec "$1"') start_qlmview "$dir"
  expect_menu
  keys 1
  expect_exit 4
  expect_text "Runtime error 004"
  screen_lacks "Geen QLM??.LST" || fail "the search failure was shown as a missing list"
  expect_terminal_restored
fi
step "a current directory that may not be read: Runtime error 005, not 'no list'"
unreadable=$(new_dir unreadable)
cp "$dir/QLM01.LST" "$unreadable/"
chmod 0311 "$unreadable"
QLM_LAUNCHER=$(launcher as_nobody '#!/bin/bash
if [ "$(id -u)" = 0 ]; then exec setpriv --reuid=65534 --regid=65534 --clear-groups "$1"; else exec "$1"; fi') \
  start_qlmview "$unreadable"
expect_menu
keys 1
expect_exit 5
expect_text "Runtime error 005"
screen_lacks "Geen QLM??.LST" || fail "the search failure was shown as a missing list"
expect_terminal_restored
chmod 0755 "$unreadable"

echo "PASS"
