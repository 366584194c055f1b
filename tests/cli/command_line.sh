#!/usr/bin/env bash
# The command line: --help and --version print to standard output and exit 0
# without touching the terminal; any other argument gives a usage line on
# standard error and exit code 2; without a terminal the program says so.
set -u
bin=$1
failures=0
check() {  # description, expected exit code, actual exit code, condition
  if [[ $2 != "$3" || $4 != 0 ]]; then
    echo "FAIL: $1 (exit $3, expected $2)"
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}

out=$("$bin" --help </dev/null 2>/tmp/qlm-cli-err.$$); code=$?
[[ $out == *"usage: qlmview [--help | --version]"* && ! -s /tmp/qlm-cli-err.$$ ]]; check "--help" 0 $code $?

out=$("$bin" --version </dev/null 2>/tmp/qlm-cli-err.$$); code=$?
[[ $out =~ ^qlmview\ [0-9]+\.[0-9]+ && ! -s /tmp/qlm-cli-err.$$ ]]; check "--version" 0 $code $?

for args in "-x" "--verbose" "extra" "--help extra"; do
  # shellcheck disable=SC2086
  out=$("$bin" $args </dev/null 2>/tmp/qlm-cli-err.$$); code=$?
  [[ -z $out && $(cat /tmp/qlm-cli-err.$$) == "usage: qlmview [--help | --version]" ]]; check "argument '$args'" 2 $code $?
done

out=$("$bin" </dev/null 2>/tmp/qlm-cli-err.$$); code=$?
[[ -z $out && -s /tmp/qlm-cli-err.$$ ]]; check "no terminal" 1 $code $?

rm -f /tmp/qlm-cli-err.$$
[[ $failures == 0 ]] && echo PASS
exit "$failures"
