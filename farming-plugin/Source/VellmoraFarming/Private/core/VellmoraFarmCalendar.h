#pragma once

#include "CoreMinimal.h"
#include "core/VellmoraFarmTypes.h"

class UVellmoraFarmSettings;

// Day and season from farm hours, with the settings' start hour, days per season and start season:
// the one formula behind the manager's calendar, the subsystem's settings-only season and the field
// simulation's day changes.
namespace VellmoraFarmCalendar
{
	// Whole farm days since farm hour 0 (floor), saturated so that absurd clocks stay defined:
	// not-a-number is day 0, anything past the int64 range its nearest end.
	int64 WholeDaysAt(double Hours, float StartHourOfDay);

	// The season at farm hours from the settings alone (the manager's override is its own affair);
	// in 0..3 also for negative days.
	EVellmoraFarmSeason SeasonAt(double Hours, const UVellmoraFarmSettings& Settings);
}
