#!/usr/bin/env bash
# The whole test run, and where its time goes:
#   1. the sanitizer build of everything in build/;
#   2. ctest: two cases at a time, and the cases labelled slow, which wait
#      out deadlines, beside them many at a time;
#   3. the Windows program under Wine (scripts/test-steps/50-windows.sh);
#   4. a short run of each fuzz target (60-fuzz.sh).
# The Linux cases and Wine mostly wait on windows and servers, so the work
# for what comes next runs beside them, at the lowest priority: the Windows
# cross build from the start, and the fuzz targets' build and runs beside
# Wine. Each phase prints when it ended; the run closes with one line that
# adds up what passed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
started=$SECONDS
phase_done() { echo "== $1: $((SECONDS - started)) s since the build began"; }
mkdir -p build
log=build/test-run.log
: >"$log"
groups=()
trap 'for group in "${groups[@]}"; do kill -- "-$group" 2>/dev/null || true; done' EXIT

# in_background LOG NICENESS COMMAND...: starts COMMAND in a session and
# process group of its own (ended with the run) with its output in LOG; its
# process id is left in $background. Where the kernel groups the processes
# of a session for scheduling, a niceness holds only within the group, so
# the group itself gets it too.
in_background() {
  local output=$1 niceness=$2
  shift 2
  setsid bash -c 'echo "$0" >/proc/self/autogroup 2>/dev/null || true
                  exec nice -n "$0" "$@"' "$niceness" "$@" >"$output" 2>&1 &
  background=$!
  groups+=("$background")
}

# finish PID LOG [quiet]: waits for a background command and stops the run if
# it failed. Its output goes to the run's log and is shown, unless quiet,
# then only when it failed.
finish() {
  local status=0
  wait "$1" || status=$?
  if [[ ${3:-} != quiet || $status -ne 0 ]]; then
    tee -a "$log" <"$2"
  fi
  if [[ $status -ne 0 ]]; then
    echo "failed: $2" >&2
    exit "$status"
  fi
}

in_background build/test-run-windows-build.log 19 scripts/build-windows.sh
windows_build=$background
scripts/build.sh
phase_done "sanitizer build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

in_background build/test-run-waiting.log 0 \
  bash -c 'cd build && ctest --output-on-failure -j8 --timeout 300 -L slow'
waiting=$background
(cd build && ctest --output-on-failure -j2 --timeout 300 -LE slow) 2>&1 |
  tee -a "$log"
finish "$waiting" build/test-run-waiting.log
phase_done "ctest"
finish "$windows_build" build/test-run-windows-build.log quiet
phase_done "Windows build"

in_background build/test-run-fuzz.log 19 bash scripts/test-steps/60-fuzz.sh
fuzzing=$background
echo "== scripts/test-steps/50-windows.sh"
bash scripts/test-steps/50-windows.sh 2>&1 | tee -a "$log"
phase_done "Windows"
echo "== scripts/test-steps/60-fuzz.sh"
finish "$fuzzing" build/test-run-fuzz.log
phase_done "fuzz runs"

# Every runner above stops the run on its first failure, so reaching this
# line means nothing failed: count the ctest cases and the scenario lines.
ctest_cases=$(grep -oE 'tests passed, 0 tests failed out of [0-9]+' "$log" |
  awk '{total += $NF} END {print total + 0}')
scenarios=$(grep -cE '^PASS ' "$log" || true)
echo "summary: $((ctest_cases + scenarios)) passed, 0 failed"
