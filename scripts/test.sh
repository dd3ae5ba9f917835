#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [preset]
# (default: g++; "asan": clang with address and undefined-behaviour sanitizers)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
bash scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
