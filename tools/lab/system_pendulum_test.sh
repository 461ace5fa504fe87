#!/bin/sh
# The pendulum typed as a system, y0' = y1; y1' = -sin(y0), from (1, 0)
# at t = 0 to 10 in 1000 steps, by each method: the lab's download
# (slopes-lab system-trajectory, the page's module built natively) and
# slopes-runs system must be the same bytes, whose SHA-256 is the one kept
# in KEPT, which the page's browser test holds its downloads against too.
# Step 1 of the step view starts where step 0 ends; a text with a fault
# and a run that stops being finite are said as the page shows them.
# Usage: system_pendulum_test.sh SLOPES_LAB SLOPES_RUNS KEPT
set -eu
lab=$1
runs=$2
kept=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
query="system=y0'%20%3D%20y1%3B%20y1'%20%3D%20-sin(y0)&start=1,0&t0=0&t1=10"
query="$query&methods=euler,modified-euler,runge-kutta&steps=1000"
failed=0
while read -r method hash; do
  "$lab" system-trajectory "$method" "$query" >"$work/lab.txt"
  "$runs" system "$method" "y0' = y1; y1' = -sin(y0)" 1 0 0 10 1000 >"$work/runs.txt"
  from_lab=$(sha256sum <"$work/lab.txt" | cut -d' ' -f1)
  from_runs=$(sha256sum <"$work/runs.txt" | cut -d' ' -f1)
  if [ "$from_lab" != "$hash" ] || [ "$from_runs" != "$hash" ]; then
    echo "$method: the lab's download $from_lab, slopes-runs system $from_runs, kept $hash" >&2
    failed=1
  fi
  rows=$(wc -l <"$work/lab.txt")
  if [ "$rows" -ne 1001 ]; then
    echo "$method: $rows rows, not 1001" >&2
    failed=1
  fi
done <"$kept"
# The step view: step 0 of each run starts at (t0, y0, y1), and step 1
# where step 0 ended, to the bit.
for n in 0 1; do
  "$lab" system-stages "$query" "$n" 440 340 >"$work/stages-$n.json"
done
starts=$(grep -o '"start_hex":"[^"]*"' "$work/stages-0.json" | cut -d'"' -f4 | sort -u)
if [ "$starts" != "0x0.0000000000000p+0,0x1.0000000000000p+0,0x0.0000000000000p+0" ]; then
  echo "the step view: step 0 starts at $starts" >&2
  failed=1
fi
ends=$(grep -o '"next_hex":"[^"]*"' "$work/stages-0.json" | cut -d'"' -f4)
starts=$(grep -o '"start_hex":"[^"]*"' "$work/stages-1.json" | cut -d'"' -f4)
if [ -z "$ends" ] || [ "$ends" != "$starts" ]; then
  echo "the step view: step 0 ends at $ends, step 1 starts at $starts" >&2
  failed=1
fi
# Said beside the field, in the compiler's words.
view=$("$lab" system-view "system=y0'%20%3D%20y1%20%2B*%202%3B%20y1'%3Dy0&start=1,0&t0=0&t1=1&methods=euler&steps=10" 440 340)
expected='{"problem":{"field":"system","message":"column 11: a number, a name or ( expected after +"}}'
if [ "$view" != "$expected" ]; then
  echo "a fault in the text: $view" >&2
  failed=1
fi
view=$("$lab" system-view "system=y0'=y0*y0&start=1,0&t0=0&t1=100&methods=euler&steps=100" 440 340)
case $view in
  *'"field":"system"'*"state is not finite at step 11, t = 11"*) ;;
  *)
    echo "a run that overflows: $view" >&2
    failed=1
    ;;
esac
if "$lab" system-trajectory euler "system=y0'=y0*y0&start=1,0&t0=0&t1=100&methods=euler&steps=100" \
  >"$work/lab.txt" 2>"$work/why.txt" || [ "$(wc -l <"$work/lab.txt")" -ne 11 ]; then
  echo "a download that overflows: status 0 or not the 11 rows before it" >&2
  failed=1
fi
exit "$failed"
