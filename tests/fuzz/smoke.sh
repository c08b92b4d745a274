#!/usr/bin/env bash
# One bounded run of a fuzz target for ctest: the checked-in corpus (seeds and
# regression inputs) first, then new inputs for a few seconds. New inputs go
# to a scratch folder, never into the source tree.
#   smoke.sh <fuzzer> <corpus> <scratch> <seconds> <artifact prefix>
set -euo pipefail
fuzzer=$1 corpus=$2 scratch=$3 seconds=$4 artifacts=$5
rm -rf "$scratch"
mkdir -p "$scratch" "$(dirname "$artifacts")"
exec "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts" "$scratch" "$corpus"
