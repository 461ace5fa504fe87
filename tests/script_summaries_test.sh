#!/usr/bin/env bash
# The verdicts of the scripts that run the programs and the browser tests:
# one failed step must make the script exit non-zero, never pass as a note.
# Each script runs in a scratch copy of scripts/ and tests/expected/, with
# stand-ins for what they drive: cmake (nothing to build), the runs tool,
# the programs (the kept bytes, or the fault STUB_FAULT names), npm (the
# page's packages as if installed), node (every browser test and control
# passes but the one whose arguments hold STUB_FAULT),
# scripts/build-web (a page, or none where its flags must fail it) and
# scripts/build-lab (which refuses the references made wrong that
# check-web's control gives it).
# - scripts/run and check-run pass with every program right, and fail when
#   any one program fails, each in turn; check-run fails when one leaves a
#   "1.txt" with a row too many;
# - check-web (and check-lab, which it runs) pass when every browser test
#   passes, and fail when any one of them fails, each in turn.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/tree
bin=$scratch/bin
mkdir -p "$tree/tests" "$bin"
cp -R scripts "$tree/"
cp -R tests/expected "$tree/tests/"
export PATH="$bin:$PATH" NODE_CALLS="$scratch/node-calls"
unset STUB_FAULT

cat >"$bin/cmake" <<'STUB'
#!/usr/bin/env bash
# Nothing to configure or build: the programs are in place.
exit 0
STUB

# The page's packages: installed as far as the scripts can tell.
mkdir -p "$tree/web"
cp web/package-lock.json "$tree/web/"
cat >"$bin/npm" <<'STUB'
#!/usr/bin/env bash
mkdir -p node_modules
exit 0
STUB

cat >"$bin/node" <<'STUB'
#!/usr/bin/env bash
# The Node.js 20 the scripts ask for; each browser test passes but the one
# whose arguments hold STUB_FAULT.
if [ "${1:-}" = -p ]; then
  echo 20
  exit 0
fi
echo "$*" >>"$NODE_CALLS"
if [ -n "${STUB_FAULT:-}" ] && [[ " $* " == *"$STUB_FAULT"* ]]; then
  echo "a browser test failed: $*" >&2
  exit 1
fi
exit 0
STUB

# The page's build: fails, leaving no page, when given flags for the
# modules (check-web's control); otherwise a page in build/web.
cat >"$tree/scripts/build-web" <<'STUB'
#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
work=${WEB_BUILD:-$PWD/build/web}
rm -rf "$work/site" "$work/slopes.html"
[ -z "${WASM_CXXFLAGS:-}" ] || exit 1
mkdir -p "$work/site" "$work/lab-references"
echo page >"$work/slopes.html"
echo "check 0x0p+0 0x1p+0 0x0p+0 0x0p+0 0x0p+0" >"$work/lab-references/model.ref"
STUB
cat >"$tree/scripts/build-lab" <<'STUB'
#!/usr/bin/env bash
echo "slopes-lab: model: the reference is off by 1 at its check times" >&2
exit 1
STUB

# The programs of the build's list, each printing its kept bytes, and the
# runs tool that lists them.
read -r -a programs < <(sed -n 's/^set(SLOPES_PROGRAMS \(.*\))$/\1/p' CMakeLists.txt)
[ "${#programs[@]}" -gt 0 ] || {
  echo "FAIL: no list of programs in CMakeLists.txt"
  exit 1
}
mkdir -p "$tree/build/release/tools"
cat >"$tree/build/release/tools/slopes-runs" <<STUB
#!/usr/bin/env bash
[ "\${1:-}" = programs ] || exit 2
printf '%s method model\n' ${programs[*]}
STUB
for p in "${programs[@]}"; do
  [ -d "tests/expected/$p" ] || {
    echo "FAIL: no kept outputs of $p in tests/expected"
    exit 1
  }
  mkdir -p "$tree/build/release/$p"
  cat >"$tree/build/release/$p/$p" <<STUB
#!/usr/bin/env bash
# $p's kept bytes; STUB_FAULT "$p:exit" makes it fail after them, "$p:rows"
# adds a row to its 1.txt.
kept=$tree/tests/expected/$p
if [ -d 1.txt ]; then
  echo "$p: cannot create 1.txt: Is a directory" >&2
  exit 1
fi
cat "\$kept/console.txt"
cp "\$kept/1.txt" 1.txt
case \${STUB_FAULT:-} in
  $p:exit) echo "$p: cannot write 1.txt" >&2; exit 1 ;;
  $p:rows) echo "0 0 0" >>1.txt ;;
esac
exit 0
STUB
done
chmod +x "$bin"/* "$tree/build/release/tools/slopes-runs" "$tree"/build/release/*/*

wrong=0
# expect STATUS SCRIPT [FAULT]: bash scripts/SCRIPT in the copy, with
# STUB_FAULT=FAULT, passes (STATUS 0) or fails (STATUS 1).
expect() {
  local want=$1 script=$2 fault=${3:-} status=0 log=$scratch/log
  (cd "$tree" && STUB_FAULT=$fault bash "scripts/$script") >"$log" 2>&1 || status=$?
  if [ "$want" -eq 0 ] && [ "$status" -ne 0 ]; then
    echo "WRONG: scripts/$script fails with every step right (status $status):"
    tail -n 5 "$log" | sed 's/^/  /'
    wrong=$((wrong + 1))
  elif [ "$want" -ne 0 ] && [ "$status" -eq 0 ]; then
    echo "WRONG: scripts/$script passes though $fault failed:"
    tail -n 5 "$log" | sed 's/^/  /'
    wrong=$((wrong + 1))
  else
    echo "right: scripts/$script ${fault:+with $fault failing }exits with status $status"
  fi
}

expect 0 run
expect 0 check-run
for p in "${programs[@]}"; do
  expect 1 run "$p:exit"
  grep -q "FAIL: $p exited with status 1" "$scratch/log" || {
    echo "WRONG: scripts/run does not name $p, which failed"
    wrong=$((wrong + 1))
  }
  expect 1 check-run "$p:exit"
done
expect 1 check-run "${programs[-1]}:rows"

# Every browser test check-web runs, by the arguments that pick it; each
# must be called when all pass, or the list has gone stale.
browser_tests=("web/test/controls.mjs chromium" "web/test/controls.mjs firefox"
  "web/test/browser.mjs chromium" "web/test/browser.mjs firefox"
  "web/test/lab.mjs chromium" "web/test/lab.mjs firefox"
  "web/test/lab-system.mjs chromium" "web/test/lab-system.mjs firefox"
  "web/test/check.mjs chromium" "web/test/check.mjs firefox")
rm -f "$NODE_CALLS"
expect 0 check-web
for test in "${browser_tests[@]}"; do
  grep -q -F "$test" "$NODE_CALLS" 2>/dev/null || {
    echo "WRONG: check-web no longer runs $test; the list here is stale"
    wrong=$((wrong + 1))
  }
done
calls=$(grep -c 'web/test/' "$NODE_CALLS" 2>/dev/null || echo 0)
[ "$calls" -eq "${#browser_tests[@]}" ] || {
  echo "WRONG: check-web runs $calls browser tests, this list ${#browser_tests[@]}: $(cat "$NODE_CALLS")"
  wrong=$((wrong + 1))
}
for test in "${browser_tests[@]}"; do
  expect 1 check-web "$test"
done

if [ "$wrong" -ne 0 ]; then
  echo "$wrong wrong"
  exit 1
fi
echo "one failed program or browser test fails scripts/run, check-run and check-web"
