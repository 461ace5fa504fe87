#!/usr/bin/env bash
# CI (.ci/run) runs every check script that the README and
# docs/development.md name, the README's way in (scripts/run and
# scripts/test), and each command docs/development.md marks "(CI)": as a step of its own (`step bash scripts/NAME`) or from a script
# that such a step runs (check-web runs check-lab). A step dropped from
# .ci/run (in either of its lanes), or turned into a comment, fails here; so does a script named in
# the documents that does not exist. Then the controls: doctored copies of
# .ci/run it must reject.
#
#   ci_steps_test.sh              the project's .ci/run, then the controls
#   ci_steps_test.sh CI-RUN       that file alone
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

# named: the scripts the documents say CI runs, one a line.
named() {
  {
    grep -o -h -E '\bcheck-[a-z]+\b' README.md docs/development.md
    grep -o -h -E "\`bash scripts/[a-z-]+[^\`]*\` \\(CI\\)" docs/development.md | sed -E 's/^.bash scripts\/([a-z-]+).*/\1/'
    grep -o -E '^bash scripts/(run|test)( |$)' README.md | sed -E 's/^bash scripts\/([a-z]+).*/\1/'
  } | sort -u
}

# reached CI-RUN: the scripts CI-RUN runs as steps, and those that they run
# in turn (`bash scripts/NAME` in their text, comments left out), one a line.
reached() {
  local -a queue
  local -A seen=()
  local name
  mapfile -t queue < <(sed -n -E 's/^[[:space:]]*step bash scripts\/([a-z-]+).*/\1/p' "$1")
  while [ "${#queue[@]}" -gt 0 ]; do
    name=${queue[0]}
    queue=("${queue[@]:1}")
    [ -n "${seen[$name]+set}" ] && continue
    seen[$name]=1
    echo "$name"
    [ -f "scripts/$name" ] || continue
    mapfile -t -O "${#queue[@]}" queue < <(grep -v -E '^[[:space:]]*#' "scripts/$name" |
      grep -o -E 'bash scripts/[a-z-]+' | sed 's/^bash scripts\///')
  done
}

# check_ci CI-RUN: prints "FAIL: ..." for each script named and not run, and
# returns 1 on any.
check_ci() {
  local name missing=0 ran
  ran=$(reached "$1")
  while read -r name; do
    if [ ! -f "scripts/$name" ]; then
      echo "FAIL: the documents name scripts/$name, which does not exist"
      missing=1
    elif ! grep -q -x -F "$name" <<<"$ran"; then
      echo "FAIL: $1 does not run scripts/$name, which the documents say CI runs"
      missing=1
    fi
  done < <(named)
  [ "$missing" -eq 0 ] && echo "CI runs every script the documents name: $(named | tr '\n' ' ')"
  return "$missing"
}

if [ "$#" -gt 0 ]; then
  check_ci "$1"
  exit
fi
[ "$(named | wc -l)" -ge 5 ] || {
  echo "FAIL: the documents name only $(named | tr '\n' ' '); the list is read wrong"
  exit 1
}
check_ci .ci/run || exit 1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
wrong=0
# reject WHAT NAME: check_ci must fail on the doctored copy and name NAME.
reject() {
  local said
  if said=$(check_ci "$scratch/run"); then
    echo "WRONG: $1 passes: $said"
    wrong=$((wrong + 1))
  elif ! grep -q -F "run scripts/$2," <<<"$said"; then
    echo "WRONG: $1 is rejected without naming $2: $said"
    wrong=$((wrong + 1))
  else
    echo "rejected: $1"
  fi
}
grep -v -E '^[[:space:]]*step bash scripts/check-memory( |$)' .ci/run >"$scratch/run"
reject "CI without its memory check" check-memory
sed -E 's/^([[:space:]]*)(step bash scripts\/check-packages)/\1# \2/' .ci/run >"$scratch/run"
reject "CI with its package check a comment" check-packages
sed -E 's/^step bash scripts\/mutate$/step true/' .ci/run >"$scratch/run"
reject "CI without its mutants" mutate
if [ "$wrong" -ne 0 ]; then
  echo "$wrong controls wrong"
  exit 1
fi
echo "a step dropped from CI is caught"
