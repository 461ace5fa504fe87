# shellcheck shell=bash
# What the scripts share: failures and their summary, quiet builds, the
# list of programs, runs compared with the outputs kept in tests/expected/
# (LF or CR LF), the search for fused multiply-add, the refusals of builds
# that would change the arithmetic, and the fault cases every host runs.
# Sourced from the project's root, which `root` names.

root=$PWD
programs=()
failures=0

# Every build tree these scripts configure compiles through ccache where it
# is installed: CMake takes the launcher from the environment when it
# configures a new tree. The cache stays where ccache keeps it, outside the
# clone (~/.cache/ccache unless CCACHE_DIR says otherwise). Paths under the
# project's root are hashed relative to the build directory, so that a copy
# of the tree built at the same depth (scripts/mutate's, the README test's)
# finds what the tree itself compiled. A launcher set already, even empty,
# is left alone: CMAKE_CXX_COMPILER_LAUNCHER= turns ccache off.
# docs/development.md says why a cache kept from an older build cannot make
# a wrong result pass.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER+set}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
fi
[ "${CMAKE_CXX_COMPILER_LAUNCHER:-}" = ccache ] && export CCACHE_BASEDIR=$root

# fail WHAT: one failed check, said at once; the script goes on.
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# finish SUMMARY: the summary line when nothing failed; otherwise the count
# of failures, and the script exits with status 1.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
  fi
  echo "$1"
}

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

# need_node WHO: stops WHO with one line naming what is missing unless
# Node.js 20 or later is on PATH (node:wasi's preview1 and the pinned
# browser drivers need it; Debian 12's own nodejs is 18).
need_node() {
  local major
  major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null) || major=0
  if [ "${major:-0}" -lt 20 ]; then
    echo "$1: needs Node.js 20 or later (found: $(node --version 2>/dev/null || echo none))" >&2
    exit 1
  fi
}

# web_packages: the page's npm packages as web/package-lock.json pins
# them, installed again only when the lock file changed.
web_packages() {
  if ! cmp -s web/package-lock.json web/node_modules/.package-lock.json.ci 2>/dev/null; then
    (cd web && quietly npm ci --no-audit --no-fund && cp package-lock.json node_modules/.package-lock.json.ci)
  fi
}

# build_tree DIR CMAKE-ARGUMENT...: configures and builds the project in a
# fresh DIR, quietly; its output shows only if it fails.
build_tree() {
  local dir=$1
  shift
  rm -rf "${dir:?}"
  quietly cmake -S "$root" -B "$dir" "$@" && quietly cmake --build "$dir" -j2
}

# release_build: configures and builds build/release, the release programs
# and tools as they ship (and the benchmarks, where Google Benchmark is
# found) without the tests, quietly; its output shows only if it fails. The
# one tree of these flags: scripts/run, check-run, check-packages,
# check-web, check-lab and bench all take it, and each build redoes only
# what changed.
release_build() {
  quietly cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
    quietly cmake --build "$root/build/release" -j2
}

# compiled_exactly NAME DIR: every object of the build in DIR is compiled
# without contraction and with the arithmetic's guard included.
compiled_exactly() {
  local name=$1 dir=$2 loose flag_files
  # CMake's own probes (CMakeFiles/_CMake*) are not the project's.
  mapfile -t flag_files < <(find "$dir" -path '*/CMakeFiles/_CMake*' -prune -o -name flags.make -print)
  if [ "${#flag_files[@]}" -eq 0 ]; then
    fail "$name: no compiler flags found to check"
    return
  fi
  loose=$(grep -L -e '-ffp-contract=off' "${flag_files[@]}"; grep -L -e 'exact_arithmetic.hpp' "${flag_files[@]}")
  [ -z "$loose" ] || fail "$name: compiled without -ffp-contract=off or the arithmetic's guard: $loose"
}

# read_programs COMMAND...: sets `programs` to the names that the runs
# tool, run as COMMAND (a path, or a runner and a path), lists, in the
# list's order; stops the script when it cannot.
read_programs() {
  local listing
  if ! listing=$("$@" programs | tr -d '\r') || [ -z "$listing" ]; then
    echo "FAIL: the runs tool lists no programs: $*"
    exit 1
  fi
  mapfile -t programs < <(cut -d' ' -f1 <<<"$listing")
}

# kept PROGRAM FILE ENDS: a kept output with its lines ended as a host
# ends them: lf as kept, crlf as on Windows.
kept() {
  if [ "$3" = crlf ]; then
    sed -e 's/$/\r/' "tests/expected/$1/$2"
  else
    cat "tests/expected/$1/$2"
  fi
}

# same_as_kept NAME DIR PROGRAM ENDS: DIR's console.txt, 1.txt and, where
# there is one, states.txt are PROGRAM's kept outputs.
same_as_kept() {
  local name=$1 dir=$2 p=$3 ends=$4 file
  for file in console.txt 1.txt states.txt; do
    [ "$file" = states.txt ] && [ ! -e "$dir/states.txt" ] && continue
    cmp -s "$dir/$file" <(kept "$p" "$file" "$ends") || fail "$name: $p $file differs from the kept one"
  done
}

# kept_comparison_sees_faults NAME DIR PROGRAM ENDS: the comparison with
# the kept outputs, given copies of DIR's good run made wrong on purpose (a
# digit of a row of "1.txt" changed, a blank of the console's header
# missing, the last bit of a state flipped), fails on each and names it.
kept_comparison_sees_faults() {
  local name=$1 dir=$2 p=$3 ends=$4 file wrong said
  for file in 1.txt console.txt states.txt; do
    wrong=$(mktemp -d)
    cp "$dir/console.txt" "$dir/1.txt" "$dir/states.txt" "$wrong/"
    case $file in
      1.txt) perl -pi -e 's/(\d)(\r?)$/(($1 + 1) % 10) . $2/e if $. == 2' "$wrong/1.txt" ;;
      console.txt) perl -pi -e 's/  / / if $. == 3' "$wrong/console.txt" ;;
      states.txt) perl -pi -e 's/([0-9a-f])p/sprintf("%xp", hex($1) ^ 1)/e if $. == 2' "$wrong/states.txt" ;;
    esac
    said=$(same_as_kept control "$wrong" "$p" "$ends")
    rm -rf "$wrong"
    grep -q "control: $p $file differs" <<<"$said" ||
      fail "$name: a $file made wrong on purpose passes the comparison with the kept one"
  done
}

# run_programs NAME WORK ENDS PROGRAM-PATTERN TOOL [RUNNER...]: each
# program in WORK/runs/<program>, over an older "1.txt" dated 2040 (a
# 32-bit build without 64-bit file calls cannot even examine it): exit
# status 0, nothing on standard error, the kept console text, "1.txt" and
# states (from TOOL, the runs tool of the same build), a comparison shown
# to see a wrong byte or bit in each. In PROGRAM-PATTERN each @ stands for
# the program's name.
# A host whose runs cannot lock "1.txt" says so on standard error before
# it writes, in this line after the program's name; "" where runs lock.
unlocked_note=""

# notice_of PROGRAM: that line for the program, ended as `ends` says, or
# nothing where runs lock.
notice_of() {
  [ -n "$unlocked_note" ] || return 0
  if [ "${ends:-lf}" = crlf ]; then printf '%s: %s\r\n' "$1" "$unlocked_note"; else printf '%s: %s\n' "$1" "$unlocked_note"; fi
}

run_programs() {
  local name=$1 work=$2 ends=$3 pattern=$4 tool=$5 p dir status before=$failures
  shift 5
  for p in "${programs[@]}"; do
    dir=$work/runs/$p
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "older results" >"$dir/1.txt"
    touch -d 2040-01-01 "$dir/1.txt"
    (cd "$dir" && "$@" "${pattern//@/$p}" >console.txt 2>err.txt)
    status=$?
    [ "$status" -eq 0 ] || fail "$name: $p exited with status $status"
    cmp -s "$dir/err.txt" <(notice_of "$p") || fail "$name: $p wrote to standard error: $(cat "$dir/err.txt")"
    (cd "$dir" && "$@" "$tool" states "$p" >states.txt) || fail "$name: the runs tool's states of $p: status $?"
    same_as_kept "$name" "$dir" "$p" "$ends"
    kept_comparison_sees_faults "$name" "$dir" "$p" "$ends"
  done
  [ "$failures" -eq "$before" ] && echo "same bytes: $name${1:+ (under $1)}"
}

# The elementary functions of typed models: their bits for the fixed
# arguments of `elementary-values COUNT`, kept in tests/expected.
elementary_count=300
elementary_kept=tests/expected/elementary-values.txt

# same_elementary_values NAME ENDS COMMAND...: COMMAND (a build's
# elementary-values, after its runner if any) prints the kept bits, its
# lines ended as ENDS says (lf as kept, crlf as on Windows), with status 0
# and nothing on standard error; and the comparison, given its output with
# one bit flipped, fails.
same_elementary_values() {
  local name=$1 ends=$2 out status
  shift 2
  out=$(mktemp -d)
  "$@" "$elementary_count" >"$out/values.txt" 2>"$out/err.txt"
  status=$?
  if [ "$status" -ne 0 ] || [ -s "$out/err.txt" ]; then
    fail "$name: elementary-values exited with status $status: $(head -c 300 "$out/err.txt")"
  elif ! cmp -s "$out/values.txt" <(elementary_kept_as "$ends"); then
    fail "$name: the elementary functions' bits differ from the kept ones, first at: $(tr -d '\r' <"$out/values.txt" | diff - "$elementary_kept" | sed -n 2p)"
  else
    echo "same bits: $name, the elementary functions"
  fi
  # The last bit of the second line's result flipped.
  perl -pi -e 's/([0-9a-f])(\r?)$/sprintf("%x", hex($1) ^ 1) . $2/e if $. == 2' "$out/values.txt"
  if cmp -s "$out/values.txt" <(elementary_kept_as "$ends"); then
    fail "$name: elementary bits with one flipped on purpose pass the comparison with the kept ones"
  fi
  rm -rf "$out"
}

# elementary_kept_as ENDS: the kept bits with their lines ended so.
elementary_kept_as() {
  if [ "$1" = crlf ]; then sed -e 's/$/\r/' "$elementary_kept"; else cat "$elementary_kept"; fi
}

# Typed systems' runs whose bytes are kept as SHA-256 hashes, one
# "METHOD HASH" line a method (the lab's browser test holds its downloads
# against the same files): each entry is the file, the text, then the
# start (y0 y1), t0, t1 and the step count, as `slopes-runs system` takes
# them. The pendulum goes through the elementary sine at every stage;
# Van der Pol, μ = 1, as the lab's example writes it, through parameters
# and an integer power.
typed_runs_kept=(
  "tools/lab/expected/pendulum-system.sha256|y0' = y1; y1' = -sin(y0)|1 0 0 10 1000"
  "tools/lab/expected/van-der-pol-system.sha256|mu = 1; y0' = y1; y1' = mu*(1 - y0^2)*y1 - y0|2 0 0 20 1000"
)

# typed_run_is_kept FILE ENDS HASH: FILE, a run's rows, is the kept run
# whose hash is HASH, its lines ended as ENDS says (lf as hashed, crlf:
# every line, and no other byte, ended CR LF).
typed_run_is_kept() {
  local file=$1 ends=$2 hash=$3 lf=$1.lf
  if [ "$ends" = crlf ]; then
    # Every line ends CR LF, and no CR is anywhere else.
    [ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] || return 1
    [ "$(tr -cd '\r' <"$file" | wc -c)" -eq "$(wc -l <"$file")" ] || return 1
    tr -d '\r' <"$file" >"$lf"
  else
    cp "$file" "$lf"
  fi
  [ "$(sha256sum <"$lf" | cut -d' ' -f1)" = "$hash" ]
}

# same_typed_runs NAME ENDS COMMAND...: COMMAND (a build's slopes-runs,
# after its runner if any) runs each kept typed system by each method to
# the kept hash, its lines ended as ENDS says, with status 0 and nothing on
# standard error; and the comparison fails given a run with one digit
# changed, and given a kept hash with one hex digit changed.
same_typed_runs() {
  local name=$1 ends=$2 entry kept_file text numbers method hash out status before=$failures runs=0
  local -a start_to_steps
  shift 2
  out=$(mktemp -d)
  for entry in "${typed_runs_kept[@]}"; do
    IFS='|' read -r kept_file text numbers <<<"$entry"
    read -r -a start_to_steps <<<"$numbers"
    if [ ! -s "$kept_file" ]; then
      fail "$name: no kept hashes in $kept_file"
      continue
    fi
    while read -r method hash; do
      "$@" system "$method" "$text" "${start_to_steps[@]}" </dev/null >"$out/run.txt" 2>"$out/err.txt"
      status=$?
      runs=$((runs + 1))
      if [ "$status" -ne 0 ] || [ -s "$out/err.txt" ]; then
        fail "$name: slopes-runs system $method \"$text\" exited with status $status: $(head -c 300 "$out/err.txt")"
        continue
      fi
      typed_run_is_kept "$out/run.txt" "$ends" "$hash" ||
        fail "$name: $method on \"$text\" ($numbers) is not the run kept in $kept_file"
      # The controls: a copy with the last digit of row 2 one up (a 9 one
      # down), and the kept hash with its first hex digit changed.
      perl -pe 's/(\d)(\r?)$/($1 == 9 ? 8 : $1 + 1) . $2/e if $. == 3' "$out/run.txt" >"$out/changed.txt"
      if typed_run_is_kept "$out/changed.txt" "$ends" "$hash"; then
        fail "$name: $method on \"$text\" with a digit changed on purpose passes as the kept run"
      fi
      if typed_run_is_kept "$out/run.txt" "$ends" "$(sed -e 's/^0/1/; t; s/^./0/' <<<"$hash")"; then
        fail "$name: $method on \"$text\" passes against its kept hash changed on purpose"
      fi
    done <"$kept_file"
  done
  rm -rf "$out"
  [ "$runs" -gt 0 ] || fail "$name: no typed runs compared"
  if [ "$failures" -eq "$before" ]; then echo "same bytes: $name, $runs typed systems' runs"; fi
}

# Fused multiply-add in machine code: x86 vfmadd231sd, vfnmsub132pd,
# vfmaddsub213ps...; aarch64 fmadd, fmsub, fnmadd, fnmsub, fmla, fmls.
fused_machine='[[:space:]](vfn?m(add|sub)[0-9a-z]*|vfm(addsub|subadd)[0-9a-z]*|fn?m(add|sub)|fml[as])[[:space:]]'

# fused_in_machine_code OBJDUMP FILE...: how many fused instructions.
fused_in_machine_code() {
  local objdump=$1
  shift
  "$objdump" -d "$@" | grep -c -E "$fused_machine"
}

# x86 and aarch64 objects assembled with every fused form once: the search
# must count each, or it is blind to the form it misses.
fused_forms_x86=(vfmadd132sd vfmadd213sd vfmadd231sd vfmsub132sd vfmsub213sd vfmsub231sd
  vfnmadd132sd vfnmadd213sd vfnmadd231sd vfnmsub132sd vfnmsub213sd vfnmsub231sd
  vfmadd231pd vfnmsub231ps vfmaddsub213pd vfmsubadd231ps)
fused_forms_aarch64=("fmadd d0, d1, d2, d3" "fmsub d0, d1, d2, d3" "fnmadd d0, d1, d2, d3"
  "fnmsub d0, d1, d2, d3" "fmla v0.2d, v1.2d, v2.2d" "fmls v0.2d, v1.2d, v2.2d")

# search_sees_fused_forms ARCH AS OBJDUMP WORK: the search, given an
# object with every form of ARCH (x86 or aarch64), counts them all.
search_sees_fused_forms() {
  local arch=$1 as=$2 objdump=$3 work=$4 source=$4/fused-$1.s found form
  local -a forms
  if [ "$arch" = x86 ]; then
    forms=("${fused_forms_x86[@]}")
    for form in "${forms[@]}"; do echo "$form %xmm2, %xmm1, %xmm0"; done >"$source"
  else
    forms=("${fused_forms_aarch64[@]}")
    printf '%s\n' "${forms[@]}" >"$source"
  fi
  "$as" "$source" -o "$work/fused-$arch.o" || {
    fail "$arch: cannot assemble the fused forms"
    return
  }
  found=$(fused_in_machine_code "$objdump" "$work/fused-$arch.o")
  [ "$found" -eq "${#forms[@]}" ] ||
    fail "$arch: the search counts $found of ${#forms[@]} fused forms; it is blind to some"
}

# no_fused NAME OBJDUMP COMPILER CXXFLAGS WORK FILE...: none in FILE...
# (the project's objects, or linked programs); and, so that the search is
# known to see what this compiler makes of a multiply and an add when
# contraction is allowed, some in such a function compiled with CXXFLAGS
# (and LTO linked where the files are linked programs: LINKED=1).
no_fused() {
  local name=$1 objdump=$2 compiler=$3 flags=$4 work=$5 found control
  shift 5
  if [ "$#" -eq 0 ]; then
    fail "$name: no files to search for fused multiply-add"
    return
  fi
  found=$(fused_in_machine_code "$objdump" "$@")
  [ "$found" -eq 0 ] || fail "$name: $found fused multiply-add instructions in the project's code"
  echo 'double step(double h, double f, double y) { return h * f + y; }' >"$work/contracted.cpp"
  if [ "${LINKED:-0}" = 1 ]; then
    control=$work/contracted.so
    # shellcheck disable=SC2086
    "$compiler" $flags -O3 -flto -ffp-contract=fast -fPIC -shared "$work/contracted.cpp" -o "$control"
  else
    control=$work/contracted.o
    # shellcheck disable=SC2086
    "$compiler" $flags -ffp-contract=fast -c "$work/contracted.cpp" -o "$control"
  fi
  found=$(fused_in_machine_code "$objdump" "$control")
  [ "$found" -gt 0 ] || fail "$name: a contracted multiply-add shows no fused instruction; the search is blind"
  echo "no fused multiply-add: $name ($# files)"
}

# refused COMMAND...: COMMAND (a compiler and the flags to refuse) must
# stop on the project's own message when it compiles the arithmetic's guard.
refused() {
  local output
  if output=$("$@" -std=c++17 -fsyntax-only -x c++ "$root/harness/exact_arithmetic.hpp" 2>&1); then
    fail "accepted: $*"
  elif ! grep -q -E 'build without|not extended precision' <<<"$output"; then
    echo "$output"
    fail "refused without the project's message: $*"
  else
    echo "refused: $* -- $(grep -m1 -o -E '"[^"]*"' <<<"$output")"
  fi
}

# --- the fault cases that every host that runs the programs shares --------
# The caller defines start_program, which runs the first program of the
# list in the current directory with the redirections it is given.

# fault_case NAME: a fresh directory $work/faults/NAME to run in, as `dir`.
fault_case() {
  dir=$work/faults/$1
  rm -rf "$dir"
  mkdir -p "$dir"
}

# expect CASE STATUS CONSOLE FILE [LINE...]: what a fault case left in
# `dir`, with `status` its exit status. CONSOLE and FILE are "good" (the
# kept bytes), "none" (empty or missing) or "-" (not checked); the LINEs
# are standard error's, each ended as the host ends lines.
expect() {
  local name=$1 want=$2 console=$3 file=$4 before=$failures first=${programs[0]}
  shift 4
  [ "$status" -eq "$want" ] || fail "$name: status $status, not $want"
  case $console in
    good) cmp -s "$dir/out" <(kept "$first" console.txt "$ends") || fail "$name: console text differs" ;;
    none) [ ! -s "$dir/out" ] || fail "$name: the console got text" ;;
  esac
  case $file in
    good) cmp -s "$dir/1.txt" <(kept "$first" 1.txt "$ends") || fail "$name: 1.txt is not whole" ;;
    none) [ ! -s "$dir/1.txt" ] || fail "$name: 1.txt got rows" ;;
  esac
  local line_end=$'\n'
  [ "$ends" = crlf ] && line_end=$'\r\n'
  # No err file: standard error went elsewhere (to "1.txt", say).
  cmp -s <(cat "$dir/err" 2>/dev/null) <(for line in "$@"; do printf '%s%s' "$line" "$line_end"; done) ||
    fail "$name: standard error was '$(cat -A "$dir/err" 2>/dev/null)'"
  [ "$failures" -eq "$before" ] && echo "fault handled: $name"
}

# shared_fault_cases ENDS IS-A-DIRECTORY: the cases, on a host that ends
# lines as ENDS (lf or crlf) and says IS-A-DIRECTORY of a directory opened
# as a file. Sets `ends` for expect.
shared_fault_cases() {
  local first=${programs[0]} is_a_directory=$2 notice=()
  ends=$1
  # Where runs cannot lock, each run that reaches "1.txt" says so first.
  [ -z "$unlocked_note" ] || notice=("$first: $unlocked_note")

  fault_case directory
  mkdir "$dir/1.txt"
  (cd "$dir" && start_program >out 2>err)
  status=$?
  expect "a directory named 1.txt" 1 good - "$first: cannot create 1.txt: $is_a_directory"

  # An older, longer file is emptied first, not written over in place.
  fault_case older-longer
  head -c 100000 /dev/zero | tr '\0' x >"$dir/1.txt"
  (cd "$dir" && start_program >out 2>err)
  status=$?
  expect "an older, longer 1.txt" 0 good good "${notice[@]}"

  fault_case same-file
  (cd "$dir" && start_program >1.txt 2>err)
  status=$?
  expect "standard output is 1.txt" 1 - - "$first: cannot create 1.txt: it is the file standard output goes to"
  cmp -s "$dir/1.txt" <(kept "$first" console.txt "$ends") ||
    fail "standard output is 1.txt: it holds more than the console text"

  fault_case full
  (cd "$dir" && start_program >/dev/full 2>err)
  status=$?
  expect "standard output on a full device" 1 - good "${notice[@]}" "$first: cannot write standard output: No space left on device"

  fault_case reader-leaves
  status=$(cd "$dir" && start_program 2>err | head -1 >out; echo "${PIPESTATUS[0]}")
  expect "a reader that leaves the pipe after one line" 0 - good "${notice[@]}"

  # The reader closes its end and only then lets the program start, so the
  # first write surely meets a pipe without a reader.
  fault_case reader-gone
  mkfifo "$dir/gone"
  status=$(cd "$dir" && { cat gone >/dev/null; start_program 2>err; echo $? >status; } |
    { exec <&-; echo >gone; }; cat status)
  expect "a reader gone before the run" 0 - good "${notice[@]}"
}
