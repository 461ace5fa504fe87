# shellcheck shell=bash
# quietly COMMAND...: runs COMMAND with its output held back, and shows the
# output on stderr only if it fails (a build's errors, say), returning its
# status. The output is held in memory, so no log is left behind; and the
# status is taken in a list, so that under `set -e` the caller still shows
# the output before it stops.
quietly() {
  local output status=0
  output=$("$@" 2>&1) || status=$?
  [ "$status" -eq 0 ] || printf '%s\n' "$output" >&2
  return "$status"
}
