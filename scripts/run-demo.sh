#!/usr/bin/env bash
# Builds the host program and plays the demo project: a listen server with one
# client in one process, at the farm clock's configured pace. The client's player
# is scripted (demo-game/Content/Scripts/ClientTour.txt) and plays the guided
# tour with the example farmer: it walks, aims, picks tools, tills, plants,
# waters, presses T for time x60, harvests and eats. Each machine prints its
# player's objective card whenever it changes: the client's goes through the six
# objectives to the closing card, where the run ends; the host's player stands by
# on the first. Both players' screens are written as SVG pictures to
# Saved/Screens at the end.
# Extra arguments go to the host (they may override the defaults below).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
host=build/default/bin/VellmoraHost
if [ -f demo-game/VellmoraFarmingOnlyDemo.uproject ]; then
  exec "$host" demo-game/VellmoraFarmingOnlyDemo.uproject -PluginSearchPath=. \
    -Listen -Clients=1 -Frames=6000 \
    -ClientScript=1:demo-game/Content/Scripts/ClientTour.txt \
    -WatchWidget=ObjectiveCard -ScreenShot=Saved/Screens "$@"
fi
exec "$host" engine/Tests/TestProject/TestProject.uproject "$@"
