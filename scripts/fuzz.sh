#!/usr/bin/env bash
# Runs every fuzz target of the asan build for the given seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
shopt -s nullglob
targets=(build/asan/fuzz/fuzz_*)
for t in "${targets[@]}"; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  corpus=fuzz/corpus/${name#fuzz_}
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "fuzzing $name for ${secs}s"
  "$t" -max_total_time="$secs" -rss_limit_mb=4096 "$work" 2>&1 | tail -n 3
  rm -rf "$work"
done
echo "fuzzed ${#targets[@]} targets"
