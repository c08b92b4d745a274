#!/usr/bin/env bash
# Peer benchmark: one full notification scan of this program against
# `remind -q`, the usual command-line reminder tool, over the same occasions
# (bench_peer_gen: fixed seed, 60 % annual birthdays, 20 % one-time, 10 %
# monthly by day, 10 % every N days), each run as a whole process. Checks that
# both list the same occasions for the day and prints times, their ratio and
# peak memory; then the month page as text (vtcal month against remind -c1)
# and a year's text output (vtcal export against remind -s12).
# Not part of ctest.
#
#   bench/peer-bench.sh                  sizes 1000 10000 100000, 3 runs each
#   SIZES="1000" RUNS=5 DAY=2005-12-05 bench/peer-bench.sh
#   SIZES="1000 10000 100000 1000000" bench/peer-bench.sh
# With both 100000 and 1000000 among the sizes it also prints how the scan's
# time and memory grow from one to the other.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/setup.sh"
SIZES="${SIZES:-1000 10000 100000}"
RUNS="${RUNS:-3}"
DAY="${DAY:-2005-12-05}"

vt_install_packages remind
if [ ! -f "$VT_BUILD/build.ninja" ]; then
  cmake -S "$VT_ROOT" -B "$VT_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$VT_BUILD" --target bench_peer_gen bench_scan_today bench_timed_run vtcal >/dev/null
BUILD="$VT_BUILD"
GEN="$BUILD/bench/bench_peer_gen"
SCAN="$BUILD/bench/bench_scan_today"
TIMED="$BUILD/bench/bench_timed_run"
VTCAL="$BUILD/src/cli/vtcal"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# Both sides read local time: the same zone for both.
export TZ=UTC0 VANTOREL_HOME="$WORK/home"

# Runs a command RUNS times; prints the best wall time in seconds, the
# largest peak resident size in MB and the best CPU time (user + system) in
# seconds: on a machine shared with other work the CPU time is the steadier
# measure. Each run is timed by bench_timed_run, which starts the command
# itself, so the times are the command's own and not those of the tools that
# measure it. With a folder, each run scans a fresh copy (the scan marks what
# it announces).
measure() {
  local pristine=$1; shift
  local best="" peak=0 cpu="" wall used rss
  for ((r = 0; r < RUNS; r++)); do
    if [ -n "$pristine" ]; then
      rm -rf "$WORK/run" && cp -a "$pristine" "$WORK/run"
    fi
    read -r wall used rss < <("$TIMED" "$@")
    if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$wall; fi
    if [ -z "$cpu" ] || awk -v a="$used" -v b="$cpu" 'BEGIN { exit !(a < b) }'; then cpu=$used; fi
    if [ "$rss" -gt "$peak" ]; then peak=$rss; fi
  done
  awk -v s="$best" -v kb="$peak" -v c="$cpu" 'BEGIN { printf "%.4f %.1f %.4f\n", s, kb / 1024, c }'
}

# The ratio of two times, "-" when the second is 0.
ratio_of() {
  awk -v a="$1" -v b="$2" -v f="${3:-%.2f}" 'BEGIN { if (b > 0) printf f, a / b; else print "-" }'
}

printf '%10s  %12s %10s  %12s %10s  %14s  %8s %8s %9s  %s\n' occasions "scan s" "scan MB" "remind s" "remind MB" \
  "scan/remind" "scan cpu" "rem cpu" "cpu ratio" "same day list"
status=0
declare -A scan_s scan_mb
for n in $SIZES; do
  dir="$WORK/$n"
  mkdir -p "$dir"
  "$GEN" "$n" "$dir/folder" "$dir/reminders.rem" "$DAY"

  rm -rf "$WORK/run" && cp -a "$dir/folder" "$WORK/run"
  "$SCAN" "$WORK/run" "$DAY" | sort >"$dir/ours.txt"
  remind -q "$dir/reminders.rem" "$DAY" | grep -E '^Occasion [0-9]+$' | sort >"$dir/theirs.txt" || true
  if cmp -s "$dir/ours.txt" "$dir/theirs.txt"; then
    same="yes ($(wc -l <"$dir/ours.txt") occasions)"
  else
    same="NO: $(comm -23 "$dir/ours.txt" "$dir/theirs.txt" | wc -l) only ours, $(comm -13 "$dir/ours.txt" "$dir/theirs.txt" | wc -l) only remind's"
    status=1
  fi

  read -r ours_s ours_mb ours_cpu < <(measure "$dir/folder" "$SCAN" "$WORK/run" "$DAY")
  read -r theirs_s theirs_mb theirs_cpu < <(measure "" remind -q "$dir/reminders.rem" "$DAY")
  ratio=$(ratio_of "$ours_s" "$theirs_s")
  printf '%10s  %12s %10s  %12s %10s  %14s  %8s %8s %9s  %s\n' "$n" "$ours_s" "$ours_mb" "$theirs_s" "$theirs_mb" "$ratio" \
    "$ours_cpu" "$theirs_cpu" "$(ratio_of "$ours_cpu" "$theirs_cpu")" "$same"
  scan_s[$n]=$ours_s
  scan_mb[$n]=$ours_mb
done
echo "(best of $RUNS runs as whole processes on $DAY, wall and CPU = user + system seconds; below 1 means the scan is faster)"
read -r floor_s _ floor_cpu < <(measure "" true)
echo "(a process that does nothing takes $floor_s s, $floor_cpu s CPU here: both sides pay it)"
if [ -n "${scan_s[100000]:-}" ] && [ -n "${scan_s[1000000]:-}" ]; then
  awk -v a="${scan_s[100000]}" -v b="${scan_s[1000000]}" -v m="${scan_mb[1000000]}" \
    'BEGIN { printf "scan from 100000 to 1000000: time x%.2f, memory at 1000000 %.1f MB\n", (a > 0 ? b / a : 0), m }'
fi

# The month page as text: `vtcal month` (every pass of the calendar's month
# loading) against `remind -c1`, remind's own month calendar, over the same
# folders as above.
MONTH="${DAY%-*}"
# remind -c1 over 1,000,000 occasions takes many minutes a run, so the month
# table leaves out sizes above 100,000 unless MONTH_SIZES names them.
if [ -z "${MONTH_SIZES:-}" ]; then
  MONTH_SIZES=""
  for n in $SIZES; do
    if [ "$n" -le 100000 ]; then MONTH_SIZES="$MONTH_SIZES $n"; fi
  done
fi
echo
printf '%10s  %12s %10s  %12s %10s  %14s  %8s %8s %9s\n' occasions "month s" "month MB" "remind s" "remind MB" \
  "month/remind" "mon cpu" "rem cpu" "cpu ratio"
for n in $MONTH_SIZES; do
  dir="$WORK/$n"
  read -r ours_s ours_mb ours_cpu < <(measure "" env VANTOREL_HOME="$dir/folder" "$VTCAL" month "$MONTH")
  read -r theirs_s theirs_mb theirs_cpu < <(measure "" remind -c1 "$dir/reminders.rem" "$DAY")
  printf '%10s  %12s %10s  %12s %10s  %14s  %8s %8s %9s\n' "$n" "$ours_s" "$ours_mb" "$theirs_s" "$theirs_mb" \
    "$(ratio_of "$ours_s" "$theirs_s")" "$ours_cpu" "$theirs_cpu" "$(ratio_of "$ours_cpu" "$theirs_cpu")"
done
echo "(vtcal month $MONTH against remind -c1; below 1 means the month page is faster)"

# A year's text output: `vtcal export` (the calendar's Output Occasions: every
# one-time, annual and recurring occurrence of the year, month by month)
# against `remind -s12`, remind's simple calendar of twelve months from
# January, over the same folders.
YEAR="${DAY%%-*}"
# remind -s12 over 1,000,000 occasions takes over ten minutes a run, so the
# export table leaves out sizes above 100,000 unless EXPORT_SIZES names them.
if [ -z "${EXPORT_SIZES:-}" ]; then
  EXPORT_SIZES=""
  for n in $SIZES; do
    if [ "$n" -le 100000 ]; then EXPORT_SIZES="$EXPORT_SIZES $n"; fi
  done
fi
echo
printf '%10s  %12s %10s  %12s %10s  %14s\n' occasions "export s" "export MB" "remind s" "remind MB" "export/remind"
for n in $EXPORT_SIZES; do
  dir="$WORK/$n"
  read -r ours_s ours_mb _ < <(measure "" env VANTOREL_HOME="$dir/folder" "$VTCAL" export --year "$YEAR" --format text)
  read -r theirs_s theirs_mb _ < <(measure "" remind -s12 "$dir/reminders.rem" "$YEAR-01-01")
  ratio=$(awk -v a="$ours_s" -v b="$theirs_s" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }')
  printf '%10s  %12s %10s  %12s %10s  %14s\n' "$n" "$ours_s" "$ours_mb" "$theirs_s" "$theirs_mb" "$ratio"
done
echo "(vtcal export --year $YEAR against remind -s12; the target is at most 0.05)"
exit $status
