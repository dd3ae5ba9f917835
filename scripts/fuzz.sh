#!/usr/bin/env bash
# Runs every fuzz target of the asan build at once, each for SECONDS (default 60)
# on a copy of its seed corpus, then prints per target the executions, coverage
# (cov, ft), crashes and units slower than a second. Further arguments go to
# every target (libFuzzer flags). Exits non-zero if any target crashed.
# Usage: scripts/fuzz.sh [SECONDS] [libFuzzer flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
shift || true
shopt -s nullglob
targets=()
for t in build/asan/fuzz/fuzz_*; do
  [ -f "$t" ] && [ -x "$t" ] && targets+=("$t")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in build/asan/fuzz (build the asan preset first)" >&2
  exit 1
fi

# Logs and anything a target finds stay in the build tree; the seed corpora are not changed.
out=build/asan/fuzz-runs
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sanitizer reports with their stacks.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
pids=()
for t in "${targets[@]}"; do
  name=$(basename "$t")
  mkdir -p "$work/$name" "$out/$name"
  corpus=fuzz/corpus/${name#fuzz_}
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work/$name"/
  # The engine's own warnings about bad input are closed off (-close_fd_mask=3); libFuzzer's
  # lines and sanitizer reports still reach the log.
  "$t" -max_total_time="$secs" -rss_limit_mb=4096 -timeout=1 -report_slow_units=1 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$out/$name/" "$@" "$work/$name" \
    >"$out/$name/log" 2>&1 &
  pids+=($!)
done
echo "fuzzing ${#targets[@]} targets for ${secs}s each, in parallel"

failed=0
printf '%-20s %12s %8s %8s %8s %6s\n' target executions cov ft crashes slow
for i in "${!targets[@]}"; do
  name=$(basename "${targets[$i]}")
  rc=0
  wait "${pids[$i]}" || rc=$?
  log=$out/$name/log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  status=$(grep -aE '^#[0-9]+' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status")
  [ -n "$execs" ] || execs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$status")
  artifacts=("$out/$name"/crash-* "$out/$name"/leak-* "$out/$name"/timeout-* "$out/$name"/oom-* "$out/$name"/slow-unit-*)
  crashes=0
  for a in "${artifacts[@]}"; do
    case "$(basename "$a")" in slow-unit-*) ;; *) crashes=$((crashes + 1)) ;; esac
  done
  if [ "$rc" -ne 0 ] && [ "$crashes" -eq 0 ]; then crashes=1; fi
  slow=$(grep -ac '^Slowest unit' "$log" || true)
  printf '%-20s %12s %8s %8s %8s %6s\n' "${name#fuzz_}" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$crashes" "$slow"
  if [ "$crashes" -ne 0 ]; then
    failed=1
    grep -aE '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 3 | sed 's/^/    /' || true
    for a in "${artifacts[@]}"; do echo "    saved $a"; done
  fi
done
echo "logs in $out"
exit $failed
