/*
 * Represents a moment as one signed 64-bit tick count, from which all calendar and clock fields
 * are computed on demand. Adding a timespan, subtracting and comparing work directly on the ticks.
 * No time zone is stored, so both sides of a comparison must use the same one. Clock fields come
 * from a division and a remainder, and GetDate and GetTimeOfDay split the count at midnight.
 */
#pragma once

#include "HAL/Platform.h"
#include "Misc/Timespan.h"
#include "Templates/TypeHash.h"
#include <compare>

class FString;

enum class EDayOfWeek { Monday = 0, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };
// Starts at 1 because GetMonthOfYear casts the month number straight to this type.
enum class EMonthOfYear { January = 1, February, March, April, May, June, July, August, September, October, November, December };

// A moment in ticks of 100 ns since 0001-01-01 00:00:00 (proleptic Gregorian calendar).
struct CORE_API FDateTime
{
	constexpr FDateTime() = default;
	// Explicit, so a plain integer is not mistaken for a moment.
	explicit constexpr FDateTime(int64 InTicks) : Ticks(InTicks) {}
	FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0, int32 Millisecond = 0);

	FDateTime operator+(const FTimespan& Other) const { return FDateTime(Ticks + Other.GetTicks()); }
	FDateTime operator-(const FTimespan& Other) const { return FDateTime(Ticks - Other.GetTicks()); }
	FTimespan operator-(const FDateTime& Other) const { return FTimespan(Ticks - Other.Ticks); }
	FDateTime& operator+=(const FTimespan& Other) { Ticks += Other.GetTicks(); return *this; }
	FDateTime& operator-=(const FTimespan& Other) { Ticks -= Other.GetTicks(); return *this; }
	// Compares Ticks, the only field; the defaulted form supplies == as well.
	constexpr auto operator<=>(const FDateTime& Other) const = default;

	constexpr int64 GetTicks() const { return Ticks; }
	// Removes the part of the day already passed, which leaves midnight of the same date.
	FDateTime GetDate() const { return FDateTime(Ticks - Ticks % ETimespan::TicksPerDay); }
	void GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const;
	int32 GetYear() const;
	int32 GetMonth() const;
	EMonthOfYear GetMonthOfYear() const { return (EMonthOfYear)GetMonth(); }
	int32 GetDay() const;
	int32 GetDayOfYear() const;
	// Day 0, 0001-01-01, is a Monday in this calendar, which matches Monday = 0. Day 8 gives 8 % 7
	// = 1, Tuesday.
	EDayOfWeek GetDayOfWeek() const { return (EDayOfWeek)((Ticks / ETimespan::TicksPerDay) % 7); }
	// Total hours since the start, reduced to the current day: 25 hours give 1.
	int32 GetHour() const { return (int32)((Ticks / ETimespan::TicksPerHour) % 24); }
	// Hour 0 gives 12, 12 stays 12 and 13 gives 1.
	int32 GetHour12() const { const int32 H = GetHour(); return H < 1 ? 12 : (H > 12 ? H - 12 : H); }
	int32 GetMinute() const { return (int32)((Ticks / ETimespan::TicksPerMinute) % 60); }
	int32 GetSecond() const { return (int32)((Ticks / ETimespan::TicksPerSecond) % 60); }
	int32 GetMillisecond() const { return (int32)((Ticks / ETimespan::TicksPerMillisecond) % 1000); }
	FTimespan GetTimeOfDay() const { return FTimespan(Ticks % ETimespan::TicksPerDay); }
	bool IsAfternoon() const { return GetHour() >= 12; }
	bool IsMorning() const { return GetHour() < 12; }
	// The constant is the Julian day of tick 0; its half is there because Julian days begin at
	// noon.
	double GetJulianDay() const { return 1721425.5 + (double)Ticks / ETimespan::TicksPerDay; }

	// Integer division drops the fraction towards zero, so half a second before 1970 gives 0. A
	// round trip through FromUnixTimestamp therefore keeps whole seconds only.
	int64 ToUnixTimestamp() const { return (Ticks - FDateTime(1970, 1, 1).Ticks) / ETimespan::TicksPerSecond; }
	static FDateTime FromUnixTimestamp(int64 UnixTime) { return FDateTime(1970, 1, 1) + FTimespan(UnixTime * ETimespan::TicksPerSecond); }
	// "YYYY-MM-DDTHH:MM:SS.sssZ"
	FString ToIso8601() const;
	// "YYYY.MM.DD-HH.MM.SS"
	FString ToString() const;
	// strftime-like: %Y %m %d %H %M %S %s (milliseconds) %y %j %a %b.
	FString ToString(const TCHAR* Format) const;
	FString ToHttpDate() const;
	// Accepts "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.fff]]" with "Z" or "+hh:mm"/"-hh:mm" offsets.
	// False on anything else or on out-of-range fields.
	static bool ParseIso8601(const TCHAR* DateTimeString, FDateTime& OutDateTime);
	// Parses "YYYY.MM.DD-HH.MM.SS[.fff]" as written by ToString().
	static bool Parse(const FString& DateTimeString, FDateTime& OutDateTime);

	static int32 DaysInMonth(int32 Year, int32 Month);
	static int32 DaysInYear(int32 Year) { return IsLeapYear(Year) ? 366 : 365; }
	// 2024 and 2000 are leap years; 1900 is not, as it divides by 100 but not by 400.
	static bool IsLeapYear(int32 Year) { return (Year % 4 == 0) && ((Year % 100 != 0) || (Year % 400 == 0)); }
	static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond);
	// The last tick of 9999-12-31: years 1 to 9999 hold 3652059 days, and one tick is taken off
	// the midnight after them.
	static constexpr FDateTime MaxValue() { return FDateTime(3652059 * ETimespan::TicksPerDay - 1); }
	static constexpr FDateTime MinValue() { return FDateTime(0); }

	// The wall clock in UTC (tests can replace it: see Misc/DateTimeTesting.h).
	static FDateTime UtcNow();
	// Local time; the stand-in runs in UTC so this equals UtcNow().
	static FDateTime Now();
	static FDateTime Today() { return Now().GetDate(); }

	// Hashes the same field that == compares, so equal moments get equal hashes.
	friend uint32 GetTypeHash(const FDateTime& D) { return GetTypeHash(D.Ticks); }

private:
	int64 Ticks = 0;
};
