# shellcheck shell=bash
# The checks that a run printed the outputs kept in tests/expected/; a
# difference goes to the caller's fail. Run from the project's root.

# same_as_kept NAME DIR PROGRAM: DIR's console.txt and 1.txt are PROGRAM's.
same_as_kept() {
  local name=$1 dir=$2 p=$3
  cmp -s "$dir/console.txt" "tests/expected/$p/console.txt" || fail "$name: $p console text differs"
  cmp -s "$dir/1.txt" "tests/expected/$p/1.txt" || fail "$name: $p 1.txt differs"
}

# same_states_as_kept NAME DIR PROGRAM: DIR's states.txt holds PROGRAM's bits.
same_states_as_kept() {
  local name=$1 dir=$2 p=$3
  cmp -s "$dir/states.txt" "tests/expected/$p/states.txt" || fail "$name: $p states differ in their bits"
}
