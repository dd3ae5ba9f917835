#!/usr/bin/env bash
# Builds the host program and plays the demo project. Extra arguments go to the host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ -f demo-game/VellmoraFarmingOnlyDemo.uproject ]; then
  project=demo-game/VellmoraFarmingOnlyDemo.uproject
else
  project=engine/Tests/TestProject/TestProject.uproject
fi
exec build/default/bin/VellmoraHost "$project" "$@"
