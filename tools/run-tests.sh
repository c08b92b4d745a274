#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, in three builds:
#  1. build/       the normal build and its whole ctest suite;
#  2. build-asan/  the whole suite again with AddressSanitizer and
#                  UndefinedBehaviorSanitizer (gcc, -O1; the Qt tests run
#                  offscreen as in the first);
#  3. build-tsan/  the scan and main-frame tests with ThreadSanitizer (gcc);
#  4. build-fuzz/  the libFuzzer targets (clang), each run for a few seconds
#                  over its corpus of seeds and regression inputs.
# Prints the time of every stage at the end. VT_QUICK=1 stops after the first.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

VT_STAGES=()
vt_stage() {
  local name=$1 start=$SECONDS
  shift
  echo "==== $name"
  "$@"
  VT_STAGES+=("$(printf '%-18s %5d s' "$name" $((SECONDS - start)))")
}
vt_report_stages() {
  echo "==== stage times"
  local s
  for s in "${VT_STAGES[@]}"; do echo "  $s"; done
  echo "  total              $(printf '%5d' "$SECONDS") s"
}
trap vt_report_stages EXIT

vt_run_ctest() {
  (cd "$1" && ctest --output-on-failure --parallel "$(nproc)")
}

vt_install_missing
vt_stage "build" vt_configure_and_build
vt_stage "tests" vt_run_ctest "$VT_BUILD"
[ "${VT_QUICK:-0}" = 1 ] && exit 0

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
vt_stage "sanitizer build" vt_configure_and_build_asan
vt_stage "sanitizer tests" vt_run_ctest "$VT_ASAN_BUILD"
# die_after_fork=0: the frame test starts programs from a process with threads.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:die_after_fork=0}"
vt_stage "thread build" vt_configure_and_build_tsan
vt_stage "thread tests" vt_run_tsan_tests
vt_stage "fuzz build" vt_configure_and_build_fuzz
vt_stage "fuzz smoke runs" vt_run_ctest "$VT_FUZZ_BUILD"
