/*
 * Represents a signed duration as one 64-bit count of 100 ns ticks. Constructors and the From
 * functions convert units into ticks, and arithmetic and comparison act on that count directly.
 * Reading back works in two ways: the component getters split the span into whole days, hours,
 * minutes and so on, while the GetTotal functions express all of it in one unit as a double.
 */
#pragma once

#include "HAL/Platform.h"
#include "Templates/TypeHash.h"
#include <compare>

class FString;

// Macro forms of the constants in the namespace below; the two sets must stay equal.
#define ETimespan_TicksPerMicrosecond (10LL)
#define ETimespan_TicksPerMillisecond (10000LL)
#define ETimespan_TicksPerSecond (10000000LL)
#define ETimespan_TicksPerMinute (600000000LL)
#define ETimespan_TicksPerHour (36000000000LL)
#define ETimespan_TicksPerDay (864000000000LL)
#define ETimespan_TicksPerWeek (6048000000000LL)

namespace ETimespan
{
inline constexpr int64 TicksPerMicrosecond = 10;
inline constexpr int64 TicksPerMillisecond = 10000;
inline constexpr int64 TicksPerSecond = 10000000;
inline constexpr int64 TicksPerMinute = 600000000;
inline constexpr int64 TicksPerHour = 36000000000;
inline constexpr int64 TicksPerDay = 864000000000;
inline constexpr int64 TicksPerWeek = 6048000000000;
}

// A length of time in ticks of 100 ns.
struct CORE_API FTimespan
{
	constexpr FTimespan() = default;
	explicit constexpr FTimespan(int64 InTicks) : Ticks(InTicks) {}
	// Widening to int64 before multiplying keeps large hour counts from overflowing int32. Parts
	// may exceed their usual range: (0, 90, 0) equals (1, 30, 0), as both total 5400 seconds.
	FTimespan(int32 Hours, int32 Minutes, int32 Seconds) : Ticks(((int64)Hours * 3600 + (int64)Minutes * 60 + Seconds) * ETimespan::TicksPerSecond) {}
	FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds)
		: Ticks((((int64)Days * 24 + Hours) * 3600 + (int64)Minutes * 60 + Seconds) * ETimespan::TicksPerSecond) {}
	// FractionNano / 100 truncates toward zero, so 250 ns adds 2 ticks.
	FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds, int32 FractionNano)
		: Ticks((((int64)Days * 24 + Hours) * 3600 + (int64)Minutes * 60 + Seconds) * ETimespan::TicksPerSecond + FractionNano / 100) {}

	constexpr FTimespan operator+(const FTimespan& Other) const { return FTimespan(Ticks + Other.Ticks); }
	constexpr FTimespan operator-(const FTimespan& Other) const { return FTimespan(Ticks - Other.Ticks); }
	constexpr FTimespan operator-() const { return FTimespan(-Ticks); }
	// Goes through double, which holds every tick count exactly only up to 2^53, and the cast
	// truncates toward zero: 3 ticks times 0.5 gives 1.
	FTimespan operator*(double Scalar) const { return FTimespan((int64)((double)Ticks * Scalar)); }
	FTimespan operator/(double Scalar) const { return FTimespan((int64)((double)Ticks / Scalar)); }
	FTimespan& operator+=(const FTimespan& Other) { Ticks += Other.Ticks; return *this; }
	FTimespan& operator-=(const FTimespan& Other) { Ticks -= Other.Ticks; return *this; }
	constexpr auto operator<=>(const FTimespan& Other) const = default;

	constexpr int64 GetTicks() const { return Ticks; }
	int32 GetDays() const { return (int32)(Ticks / ETimespan::TicksPerDay); }
	// The remainder drops whole days: a 26-hour span has GetDays 1 and GetHours 2. Division
	// truncates toward zero, so a negative span has components that are negative or zero: -90
	// minutes reads as -1 hour and -30 minutes.
	int32 GetHours() const { return (int32)((Ticks / ETimespan::TicksPerHour) % 24); }
	int32 GetMinutes() const { return (int32)((Ticks / ETimespan::TicksPerMinute) % 60); }
	int32 GetSeconds() const { return (int32)((Ticks / ETimespan::TicksPerSecond) % 60); }
	int32 GetFractionMilli() const { return (int32)((Ticks % ETimespan::TicksPerSecond) / ETimespan::TicksPerMillisecond); }
	// The entire sub-second part, not what is left after GetFractionMilli: 1.5 s gives 500000000
	// here and 500 there. The result stays below 10^9 in magnitude, so it fits int32.
	int32 GetFractionNano() const { return (int32)((Ticks % ETimespan::TicksPerSecond) * 100); }
	int32 GetFractionTicks() const { return (int32)(Ticks % ETimespan::TicksPerSecond); }
	// The division is done in double, so the fraction survives: 36 hours gives 1.5, where GetDays
	// gives 1.
	double GetTotalDays() const { return (double)Ticks / ETimespan::TicksPerDay; }
	double GetTotalHours() const { return (double)Ticks / ETimespan::TicksPerHour; }
	double GetTotalMinutes() const { return (double)Ticks / ETimespan::TicksPerMinute; }
	double GetTotalSeconds() const { return (double)Ticks / ETimespan::TicksPerSecond; }
	double GetTotalMilliseconds() const { return (double)Ticks / ETimespan::TicksPerMillisecond; }
	double GetTotalMicroseconds() const { return (double)Ticks / ETimespan::TicksPerMicrosecond; }
	FTimespan GetDuration() const { return FTimespan(Ticks >= 0 ? Ticks : -Ticks); }
	bool IsZero() const { return Ticks == 0; }

	// Rounds to the nearest tick.
	static FTimespan FromDays(double Days) { return FromTicksRounded(Days * ETimespan::TicksPerDay); }
	static FTimespan FromHours(double Hours) { return FromTicksRounded(Hours * ETimespan::TicksPerHour); }
	static FTimespan FromMinutes(double Minutes) { return FromTicksRounded(Minutes * ETimespan::TicksPerMinute); }
	static FTimespan FromSeconds(double Seconds) { return FromTicksRounded(Seconds * ETimespan::TicksPerSecond); }
	static FTimespan FromMilliseconds(double Ms) { return FromTicksRounded(Ms * ETimespan::TicksPerMillisecond); }
	static FTimespan FromMicroseconds(double Us) { return FromTicksRounded(Us * ETimespan::TicksPerMicrosecond); }
	static constexpr FTimespan Zero() { return FTimespan(0); }
	static constexpr FTimespan MaxValue() { return FTimespan(MAX_int64); }
	static constexpr FTimespan MinValue() { return FTimespan(MIN_int64); }

	// "[-][d.]hh:mm:ss.fff"
	FString ToString() const;

	friend uint32 GetTypeHash(const FTimespan& T) { return GetTypeHash(T.Ticks); }

private:
	static FTimespan FromTicksRounded(double T);
	int64 Ticks = 0;
};
