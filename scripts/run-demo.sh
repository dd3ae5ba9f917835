#!/usr/bin/env bash
# Builds the host program and plays the demo project: a listen server with one
# client in one process, printing each machine's farm clock and the state of the
# demo fields' cells as it goes, while scripted players farm: the client's tills
# open ground, sows, waters, is refused once, harvests and eats; the host's
# harvests a starter carrot. A developer game mode gives both a walking farmer.
# Part-way it saves the farm to a slot, lets the farm change, loads the slot back
# and tries a damaged copy of it. Each machine prints its player's HUD clock line
# too, and both players' screens are written as SVG pictures to Saved/Screens at
# the end.
# Extra arguments go to the host (they may override the defaults below).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
host=build/default/bin/VellmoraHost
if [ -f demo-game/VellmoraFarmingOnlyDemo.uproject ]; then
  exec "$host" demo-game/VellmoraFarmingOnlyDemo.uproject -PluginSearchPath=. \
    -Listen -Clients=1 -Frames=2400 -WatchEvery=4 -TravelAt=20 \
    "-ini:Game:[/Script/VellmoraFarming.VellmoraFarmSettings]:DefaultTimeScale=60" \
    "-ini:Game:[/Script/EngineSettings.GameMapsSettings]:GlobalDefaultGameMode=/Script/VellmoraDemoReport.VellmoraDemoFarmerGameMode" \
    -Script=demo-game/Content/Scripts/HostFarmer.txt -ClientScript=1:demo-game/Content/Scripts/ClientFarmer.txt \
    -Watch=VellmoraFarmManager:GetDay,GetHourOfDay,GetSeason,GetRainIntensity \
    -Watch=VellmoraDemoFieldReport:GetFieldStates,GetFarmObjectStates \
    -WatchLog=VellmoraDemoFarmerReport:Events -Watch=VellmoraDemoFarmerReport:GetActionCounts,GetRejectedRemoteCalls \
    -CallAt=8:VellmoraDemoFieldReport:GetFarmState,SaveFarm \
    -CallAt=16:VellmoraDemoFieldReport:GetFarmState,LoadFarm,GetFarmState \
    -CallAt=16.5:VellmoraDemoFieldReport:GetFarmState,LoadDamagedCopy \
    -WatchWidget=ClockPanel -ScreenShot=Saved/Screens "$@"
fi
exec "$host" engine/Tests/TestProject/TestProject.uproject "$@"
