/*
 * Turns a running count of farm hours into a whole day number, and that into one of four seasons,
 * with plain functions that hold no state.
 */
#include "core/VellmoraFarmCalendar.h"

#include "core/VellmoraFarmSettings.h"

#include <cmath>
#include <limits>

namespace VellmoraFarmCalendar
{
	int64 WholeDaysAt(double Hours, float StartHourOfDay)
	{
		const double Days = std::floor((double(StartHourOfDay) + Hours) / 24.0);
		if (!(Days > -9.0e18))
		{
			return std::isnan(Days) ? 0 : std::numeric_limits<int64>::min();
		}
		return Days < 9.0e18 ? int64(Days) : std::numeric_limits<int64>::max();
	}

	EVellmoraFarmSeason SeasonAt(double Hours, const UVellmoraFarmSettings& Settings)
	{
		const int64 Days = WholeDaysAt(Hours, Settings.StartHourOfDay);
		// With 28 days per season and start season 3, day 30 gives 30 / 28 + 3 = 4, which wraps to
		// 0.
		const int64 Season = (Days / FMath::Max(Settings.DaysPerSeason, 1) + int64(Settings.StartSeason)) % 4;
		return EVellmoraFarmSeason(uint8(Season < 0 ? Season + 4 : Season));
	}
}
