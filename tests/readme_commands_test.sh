#!/usr/bin/env bash
# Every command the README shows in a ```sh block, run in the order shown
# in a scratch copy of the source tree (the build trees, runs/ and the npm
# packages left out), so that a README command that no longer works fails
# here and the tree the test runs from is left as it was. Each command runs
# alone from the copy's root under `bash -o pipefail` and must exit with 0.
# A line ending in a backslash goes on to the next; a comment after the
# command is not part of it.
#
# The README's first two commands must be its way in, `bash scripts/run` and
# `bash scripts/test`. The commands that cannot run here are named in
# `skipped` below, by their exact text, with the reason; an entry that the
# README no longer shows fails the test, so the list cannot outlive its
# commands.
#
#   readme_commands_test.sh            the project's README.md, then the
#                                      controls: doctored copies it must reject
#   readme_commands_test.sh README     that file alone (its commands run in a
#                                      copy of the project's tree)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$PWD

declare -A skipped=(
  ["bash scripts/test"]="runs every test, this one among them: it would run itself"
  ["bash scripts/build-web"]="builds the WebAssembly modules and installs the page's npm packages: minutes, and the WASI toolchain and Node.js 20, which the tests do not need; check-web runs it"
  ["bash scripts/web"]="serves the page until Ctrl-C stops it"
)
# The comparison runs where its tools are, as its own tests do.
compare_command="bash scripts/compare"
if ! command -v gnuplot >/dev/null || ! bash compare/python-with-mpmath >/dev/null 2>&1; then
  unavailable="no gnuplot or no python3 with mpmath (Debian: gnuplot-nox python3-mpmath) here"
else
  unavailable=""
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/tree
mkdir "$tree"
tar -C "$root" --exclude='./build*' --exclude=./runs --exclude=./.git --exclude=./web/node_modules -cf - . |
  tar -C "$tree" -xf - || {
  echo "FAIL: cannot copy the tree to $tree"
  exit 1
}

# readme_commands README: the commands of README's ```sh blocks, one a
# line, continuation lines joined, trailing comments and blanks taken off.
readme_commands() {
  awk '
    /^```sh[[:space:]]*$/ { inside = 1; next }
    /^```/ { inside = 0; next }
    inside {
      line = pending $0
      if (line ~ /\\$/) { pending = substr(line, 1, length(line) - 1); next }
      pending = ""
      sub(/[[:space:]]+#.*$/, "", line)
      sub(/^[[:space:]]+/, "", line)
      sub(/[[:space:]]+$/, "", line)
      if (line != "" && line !~ /^#/) print line
    }' "$1"
}

# check_readme README: README's layout and skip list, then every command it
# shows that is not skipped; prints a line for each and "FAIL: ..." for
# each fault, and returns 1 on any. Stops at the first command that fails:
# the ones after it may need what it makes.
check_readme() {
  local readme=$1 command log=$scratch/command.log ran=0 stale=0 entry
  local -a commands
  mapfile -t commands < <(readme_commands "$readme")
  if [ "${#commands[@]}" -lt 2 ] || [ "${commands[0]}" != "bash scripts/run" ] ||
    [ "${commands[1]}" != "bash scripts/test" ]; then
    echo "FAIL: the first commands are not 'bash scripts/run' and 'bash scripts/test': ${commands[*]:0:2}"
    return 1
  fi
  for entry in "${!skipped[@]}"; do
    if ! printf '%s\n' "${commands[@]}" | grep -q -F -x -e "$entry"; then
      echo "FAIL: the skip list names '$entry', which the README no longer shows"
      stale=1
    fi
  done
  [ "$stale" -eq 0 ] || return 1
  for command in "${commands[@]}"; do
    if [ -n "${skipped[$command]+set}" ]; then
      echo "skipped: $command (${skipped[$command]})"
      continue
    fi
    if [ "$command" = "$compare_command" ] && [ -n "$unavailable" ]; then
      echo "skipped: $command ($unavailable)"
      continue
    fi
    if (cd "$tree" && bash -o pipefail -c "$command") >"$log" 2>&1; then
      echo "ran: $command"
      ran=$((ran + 1))
    else
      echo "FAIL: $command exited with status $?; the end of its output:"
      tail -n 20 "$log" | sed 's/^/  /'
      return 1
    fi
  done
  echo "every command ran ($ran of ${#commands[@]}; the others skipped, as said)"
}

if [ "$#" -gt 0 ]; then
  check_readme "$1"
  exit
fi

check_readme README.md || exit 1

# The controls: copies of the README doctored so that each must be rejected,
# for its own reason. They run in the same copy of the tree, which the
# README's commands have built already.
wrong=0
# reject WHAT EXPECTED README: check_readme must fail on README and say EXPECTED.
reject() {
  local what=$1 expected=$2 said
  if said=$(check_readme "$3"); then
    echo "WRONG: $what passes: $said"
    wrong=$((wrong + 1))
  elif ! grep -q -F -e "$expected" <<<"$said"; then
    echo "WRONG: $what is rejected for another reason: $said"
    wrong=$((wrong + 1))
  else
    echo "rejected: $what"
  fi
}
doctored=$scratch/README.md

# A command that fails in a pipeline whose last command does not, after one
# that must have run.
awk '{ print } /^bash scripts\/test / && !done {
  print "touch readme-control-ran   # the commands before a failing one run"
  print "bash scripts/no-such-script | head -1   # a script renamed or removed"
  done = 1 }' README.md >"$doctored"
rm -f "$tree/readme-control-ran"
reject "a README with a failing command" "FAIL: bash scripts/no-such-script | head -1 exited" "$doctored"
[ -e "$tree/readme-control-ran" ] || {
  echo "WRONG: a command before the failing one did not run"
  wrong=$((wrong + 1))
}

# A skipped command the README no longer shows.
grep -v -E '^bash scripts/web( |$)' README.md >"$doctored"
reject "a README without a skipped command" "the skip list names 'bash scripts/web'" "$doctored"

# The way in not first.
awk '/^bash scripts\/run / && !done { held = $0; done = 1; next }
  { print } /^bash scripts\/test / && held != "" { print held; held = "" }' README.md >"$doctored"
reject "a README whose first command is not scripts/run" "the first commands are not" "$doctored"

if [ "$wrong" -ne 0 ]; then
  echo "$wrong controls wrong"
  exit 1
fi
echo "the README's commands work, and a failing or missing one is caught"
