# quietly COMMAND...: runs COMMAND with its output held back, and shows the
# output only if it fails (a build's errors, say), returning its status.
quietly() {
  local log status
  log=$(mktemp)
  "$@" >"$log" 2>&1
  status=$?
  [ "$status" -eq 0 ] || cat "$log" >&2
  rm -f "$log"
  return "$status"
}
