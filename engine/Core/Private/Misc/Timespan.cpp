/*
 * Rounds fractional tick counts to a timespan and formats timespans as signed text, with days
 * shown only when there are any.
 */
#include "Misc/Timespan.h"

#include "Containers/UnrealString.h"

#include <cmath>

FTimespan FTimespan::FromTicksRounded(double T)
{
	// Only NaN differs from itself.
	if (!(T == T))
		return FTimespan(0);
	// Clamped a little inside the int64 range, because converting a double beyond it is undefined.
	if (T >= 9.2e18)
		return MaxValue();
	if (T <= -9.2e18)
		return MinValue();
	return FTimespan((int64)std::floor(T + 0.5));
}

FString FTimespan::ToString() const
{
	const FTimespan Abs = GetDuration();
	FString Result = Ticks < 0 ? FString(TEXT("-")) : FString(TEXT("+"));
	if (Abs.GetDays() > 0)
		Result += FString::Printf(TEXT("%d."), Abs.GetDays());
	Result += FString::Printf(TEXT("%02d:%02d:%02d.%03d"), Abs.GetHours(), Abs.GetMinutes(), Abs.GetSeconds(), Abs.GetFractionMilli());
	return Result;
}
