#!/usr/bin/env bash
# Long fuzz runs: builds the fuzz targets (build-fuzz, as run-tests.sh does)
# and runs each for a while, in parallel jobs, over its checked-in corpus.
# New interesting inputs collect in build-fuzz/long/<target>/; a crash is
# written to build-fuzz/long/<target>-crash-* and stops that target. Turn each
# crash into a regression input: fix the fault, then copy the file into
# tests/fuzz/corpus/<target>/ under a name that says what it found.
#
#   tools/fuzz-long.sh                    every target, 10 minutes each
#   SECONDS_EACH=3600 JOBS=2 tools/fuzz-long.sh scan pairs
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
BUILD="$VT_FUZZ_BUILD"
SECONDS_EACH="${SECONDS_EACH:-600}"
JOBS="${JOBS:-$(nproc)}"
ROOT="$VT_ROOT"

vt_configure_and_build_fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in "$ROOT"/tests/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi

run_one() {
  local t=$1 out="$BUILD/long/$1"
  mkdir -p "$out"
  if "$BUILD/tests/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$BUILD/long/$t-" "$out" "$ROOT/tests/fuzz/corpus/$t" \
      >"$BUILD/long/$t.log" 2>&1; then
    echo "$t: no faults ($(grep -c . "$BUILD/long/$t.log") log lines, corpus $(ls "$out" | wc -l) new inputs)"
  else
    echo "$t: FAULT, see $BUILD/long/$t.log and $BUILD/long/$t-*"
    return 1
  fi
}

status=0
pids=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$JOBS" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
