#!/usr/bin/env bash
# The check scripts' shared library (scripts/lib.sh) on inputs made right
# and wrong on purpose: each check passes the right one and fails the wrong
# one, naming it. Run by CTest with the built runs tool, a program and the
# elementary functions' printer:
#   check_library_test.sh SLOPES-RUNS PROGRAM-FILE ELEMENTARY-VALUES
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
# shellcheck source=scripts/lib.sh
. scripts/lib.sh
tool=$1
program_file=$2
elementary_values=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
verdicts=0

# verdict WHAT WANT COMMAND...: COMMAND, in a subshell with its own count
# of failures, must end with WANT failures (0 or more than 0).
verdict() {
  local what=$1 want=$2 said count
  shift 2
  said=$(failures=0 && "$@" && echo "failures=$failures")
  count=$(sed -n 's/^failures=//p' <<<"$said")
  if { [ "$want" = 0 ] && [ "$count" != 0 ]; } || { [ "$want" != 0 ] && [ "${count:-0}" = 0 ]; }; then
    echo "WRONG: $what: $count failures; it said: $said"
    verdicts=$((verdicts + 1))
  else
    echo "right: $what"
  fi
}

read_programs "$tool"
p=$(basename "$program_file")
mkdir "$work/run"
(cd "$work/run" && "$program_file" >console.txt && "$tool" states "$p" >states.txt)
verdict "a good run is the kept one" 0 same_as_kept good "$work/run" "$p" lf
verdict "the comparison sees a wrong digit, blank and bit" 0 kept_comparison_sees_faults good "$work/run" "$p" lf
cp -r "$work/run" "$work/crlf"
verdict "LF bytes are not the CR LF ones" 1 same_as_kept crlf "$work/crlf" "$p" crlf
perl -pi -e 's/\n/\r\n/' "$work/crlf"/*.txt
verdict "CR LF bytes are the CR LF ones" 0 same_as_kept crlf "$work/crlf" "$p" crlf
# The elementary functions' bits: this build's are the kept ones; ended
# CR LF they are the Windows ones; a bit changed, a failed exit or a word on
# standard error fails.
verdict "the elementary bits are the kept ones" 0 same_elementary_values good lf "$elementary_values"
verdict "LF elementary bits are not the CR LF ones" 1 same_elementary_values crlf crlf "$elementary_values"
with_crlf() { "$@" | sed -e 's/$/\r/'; }
verdict "CR LF elementary bits are the CR LF ones" 0 same_elementary_values crlf crlf with_crlf "$elementary_values"
last_bit_flipped() { "$@" | perl -pe 's/([0-9a-f])$/sprintf("%x", hex($1) ^ 1)/e if $. == 7'; }
verdict "an elementary bit flipped differs" 1 same_elementary_values flipped lf last_bit_flipped "$elementary_values"
failed_exit() { "$@"; return 3; }
verdict "a failed elementary-values fails" 1 same_elementary_values failed lf failed_exit "$elementary_values"
said_something() { "$@"; echo "a warning" >&2; }
verdict "elementary-values writing to standard error fails" 1 same_elementary_values noisy lf said_something "$elementary_values"

# The typed systems' runs: this build's are the kept bytes; ended CR LF
# they are the Windows ones; a digit changed deep in a run, a kept hash
# changed, a failed exit or a word on standard error fails.
verdict "the typed runs are the kept ones" 0 same_typed_runs good lf "$tool"
verdict "LF typed runs are not the CR LF ones" 1 same_typed_runs crlf crlf "$tool"
verdict "CR LF typed runs are the CR LF ones" 0 same_typed_runs crlf crlf with_crlf "$tool"
row_500_changed() { "$@" | perl -pe 's/(\d)$/($1 == 9 ? 8 : $1 + 1)/e if $. == 501'; }
verdict "a typed run with a digit changed differs" 1 same_typed_runs changed lf row_500_changed "$tool"
# The first kept file's second hash, its first digit changed.
with_a_kept_hash_changed() {
  local first=${typed_runs_kept[0]}
  sed -e '2s/ 0/ 1/; t; 2s/ ./ 0/' "${first%%|*}" >"$work/changed.sha256"
  local -a typed_runs_kept=("$work/changed.sha256|${first#*|}")
  same_typed_runs "$@"
}
verdict "a kept hash changed fails the typed runs" 1 with_a_kept_hash_changed hash lf "$tool"
verdict "a failed typed run fails" 1 same_typed_runs failed lf failed_exit "$tool"
verdict "a typed run writing to standard error fails" 1 same_typed_runs noisy lf said_something "$tool"

# The search's own controls, on the x86 processors the tests run on.
if [ "$(uname -m)" = x86_64 ]; then
verdict "the search counts every x86 fused form" 0 search_sees_fused_forms x86 as objdump "$work"
echo 'double f(double a, double b, double c) { return a * b + c; }' >"$work/sum.cpp"
c++ -O2 -mfma -ffp-contract=off -c "$work/sum.cpp" -o "$work/plain.o"
c++ -O2 -mfma -ffp-contract=fast -c "$work/sum.cpp" -o "$work/fused.o"
verdict "no fused code where contraction is off" 0 no_fused plain objdump c++ "-O2 -mfma" "$work" "$work/plain.o"
verdict "fused code where it is on" 1 no_fused fused objdump c++ "-O2 -mfma" "$work" "$work/fused.o"
fi
verdict "a fast-math compile is refused" 0 refused c++ -ffast-math
verdict "a plain compile is not" 1 refused c++ -O2

if [ "$verdicts" -ne 0 ]; then
  echo "$verdicts wrong"
  exit 1
fi
echo "the check library passes the right inputs and fails the wrong ones"
