# shellcheck shell=bash
# need_node WHO: stops WHO with one line naming what is missing unless
# Node.js 20 or later is on PATH (node:wasi's preview1 and the pinned
# browser driver need it; Debian 12's own nodejs is 18).
need_node() {
  local major
  major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null) || major=0
  if [ "${major:-0}" -lt 20 ]; then
    echo "$1: needs Node.js 20 or later (found: $(node --version 2>/dev/null || echo none))" >&2
    exit 1
  fi
}
