#!/usr/bin/env bash
# The command line, without a terminal. --help and --version print to standard
# output and exit 0, or exit 1 with a message when that output cannot be
# written. A bad call (an unknown option, more than one argument, a name that
# is missing, a directory that cannot be entered, a file that cannot be read,
# a FIFO or a device) gives one line that says what is wrong, then the usage
# line, both on standard error, and exit code 2. A call that is accepted (a
# directory or a list file of any name) goes on to look for the terminal,
# which is missing here: exit code 1.
set -u
bin=$(realpath "$1")
usage="usage: qlmview [DIRECTORY | LISTFILE | --help | --version]"
work=$(mktemp -d "${TMPDIR:-/tmp}/qlm-cli.XXXXXX")
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"   # an unprivileged user must reach what lies inside
mkdir "$work/lists" "$work/-lists"
: >"$work/QLM01.LST"
: >"$work/lists/lijst-van-november-1995.txt"
: >"$work/-lijst.txt"
: >"$work/unreadable.LST"
mkfifo "$work/QLM02.LST"

failures=0
pass() { echo "ok: $1"; }
failed() {
  echo "FAIL: $1 -- exit $code; stdout: '$out'; stderr: '$err'"
  failures=$((failures + 1))
}

# run [PREFIX...] -- ARGS...: runs the program (after PREFIX, a command that
# runs it) with ARGS and no terminal; sets code, out and err.
run() {
  local -a prefix=()
  while [[ $1 != -- ]]; do prefix+=("$1"); shift; done
  shift
  out=$("${prefix[@]}" "$bin" "$@" </dev/null 2>"$work/err")
  code=$?
  err=$(<"$work/err")
}

run -- --help
if [[ $code == 0 && $out == *"$usage"* && $out == *"  DIRECTORY "* && $out == *"  LISTFILE "* && -z $err ]]; then
  pass "--help"
else failed "--help"; fi

run -- --version
if [[ $code == 0 && $out =~ ^qlmview\ [0-9]+\.[0-9]+\.[0-9]+$ && -z $err ]]; then
  pass "--version"
else failed "--version"; fi

# Output that cannot be written: a full device, a closed descriptor.
for option in --help --version; do
  for target in /dev/full closed; do
    if [[ $target == closed ]]; then
      "$bin" "$option" </dev/null >&- 2>"$work/err"
    else
      "$bin" "$option" </dev/null >"$target" 2>"$work/err"
    fi
    code=$? out="" err=$(<"$work/err")
    if [[ $code == 1 && $err == "qlmview: cannot write to standard output: "* && $err != *$'\n'* ]]; then
      pass "$option to $target"
    else failed "$option to $target"; fi
  done
done

# Bad calls: what the first line must say, then the arguments.
bad_calls=(
  "*cannot open '$work/none': No such file or directory; *qlmview \[DIRECTORY | LISTFILE\]"  "$work/none"
  "*cannot open '$work/QLM09.LST': No such file or directory; *"  "$work/QLM09.LST"
  "*cannot open '$work/QLM01.LST/': Not a directory; *"  "$work/QLM01.LST/"
  "*cannot open '': No such file or directory; *"  ""
  "*'$work/QLM02.LST' is a FIFO, neither a directory nor a list file; *qlmview \[DIRECTORY | LISTFILE\]"  "$work/QLM02.LST"
  "*'/dev/null' is a character device, neither a directory nor a list file; *"  "/dev/null"
  "*too many arguments (2); name at most one directory or list file: qlmview \[DIRECTORY | LISTFILE\]"  "$work/lists $work/lists"
  "*too many arguments (2)*"  "--help $work/lists"
  "*too many arguments (3)*"  "-- $work/lists $work/lists $work/lists"
  "*unknown option '-h'; the options are --help and --version*"  "-h"
  "*unknown option '--bogus';*"  "--bogus"
  "*unknown option '-lists';*"  "-lists"
  "*cannot open '$work/"'\\033\[2J\\007'"': No such file*"  "$work/"$'\e[2J\a'
)
for ((i = 0; i < ${#bad_calls[@]}; i += 2)); do
  pattern=${bad_calls[i]}
  # The arguments are split at blanks; none of the names above holds one.
  IFS=' ' read -r -a args <<<"${bad_calls[i + 1]}"
  [[ -z ${bad_calls[i + 1]} ]] && args=("")
  run -- "${args[@]}"
  first=${err%%$'\n'*}
  # shellcheck disable=SC2053 # the pattern is a glob on purpose
  if [[ $code == 2 && -z $out && $first == "qlmview: "* && $first == $pattern &&
        $err == "$first"$'\n'"$usage" && $err != *[$'\001'-$'\011'$'\013'-$'\037'$'\177']* ]]; then
    pass "bad call: ${args[*]@Q}"
  else failed "bad call: ${args[*]@Q} (first line to match: $pattern)"; fi
done

# A directory that an unprivileged user may not enter, a list file that he
# may not read. Root enters every directory and reads every file, so as root
# the program runs as the user nobody (a copy of it, where nobody may reach
# it).
chmod 000 "$work/lists" "$work/unreadable.LST"
as_user=()
probe=$bin
if ((EUID == 0)); then
  cp "$bin" "$work/qlmview" && chmod 755 "$work/qlmview"
  probe=$work/qlmview
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
if ((EUID == 0)) && ! command -v setpriv >/dev/null; then
  echo "skip: a directory and a file without permission (running as root without setpriv)"
else
  saved_bin=$bin bin=$probe
  run "${as_user[@]}" -- "$work/lists"
  if [[ $code == 2 && -z $out && $err == "qlmview: cannot enter '$work/lists': Permission denied; "*$'\n'"$usage" ]]; then
    pass "a directory without permission"
  else failed "a directory without permission"; fi
  run "${as_user[@]}" -- "$work/unreadable.LST"
  if [[ $code == 2 && -z $out && $err == "qlmview: cannot read '$work/unreadable.LST': Permission denied; "*$'\n'"$usage" ]]; then
    pass "a list file without permission"
  else failed "a list file without permission"; fi
  bin=$saved_bin
fi
chmod 755 "$work/lists"
chmod 644 "$work/unreadable.LST"

# Accepted calls get as far as the terminal: a directory, by a relative name
# too, one behind "--" that starts with a dash, and "--" alone; a list file,
# by a relative name, of a long name, or behind "--".
for args in "$work/lists" "lists" "-- -lists" "--" "" \
            "$work/QLM01.LST" "QLM01.LST" "lists/lijst-van-november-1995.txt" "-- -lijst.txt"; do
  IFS=' ' read -r -a words <<<"$args"
  out=$(cd "$work" && "$bin" "${words[@]}" </dev/null 2>"$work/err")
  code=$? err=$(<"$work/err")
  if [[ $code == 1 && -z $out && -n $err && $err != *usage* ]]; then
    pass "accepted: '$args'"
  else failed "accepted: '$args'"; fi
done

[[ $failures == 0 ]] && echo PASS
exit "$failures"
