/*
 * Converts between calendar fields and ticks counted from midnight on 1 January of year 1, and
 * formats and parses dates as text. The constructor turns fields into ticks and GetDate turns them
 * back, which the date getters and ToString build on. The parsers collect fields in locals,
 * validate them before calling the constructor, and write their output only on success.
 */
#include "Misc/DateTime.h"

#include "Containers/UnrealString.h"
#include "Misc/DateTimeInternal.h"

#include <chrono>
#include <cmath>

namespace
{
// Days before each month in a common year. The thirteenth entry lets DaysInMonth subtract
// neighbours for December too.
const int32 DaysToMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
}

// Second 60 is refused, so leap seconds cannot be represented, and 29 February passes only in leap
// years.
bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month) && Hour >= 0 && Hour <= 23 &&
		Minute >= 0 && Minute <= 59 && Second >= 0 && Second <= 59 && Millisecond >= 0 && Millisecond <= 999;
}

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
	if (Month < 1 || Month > 12)
		return 0;
	if (Month == 2 && IsLeapYear(Year))
		return 29;
	return DaysToMonth[Month] - DaysToMonth[Month - 1];
}

FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	// Bad fields fail the check here, so code with outside input has to call Validate first, as
	// the parsers do.
	checkf(Validate(Year, Month, Day, Hour, Minute, Second, Millisecond), TEXT("Invalid date %04d-%02d-%02d %02d:%02d:%02d.%03d"), Year, Month, Day,
		Hour, Minute, Second, Millisecond);
	int64 TotalDays = 0;
	// Must run before Year and Month are lowered, since the leap test needs the real year.
	// DaysToMonth knows no leap day, so it is added here for dates after February.
	if (Month > 2 && IsLeapYear(Year))
		++TotalDays;
	--Year;
	--Month;
	TotalDays += (int64)Year * 365;
	// Counts leap days of the full years before this one: for 2000, Year is now 1999 and gives 499
	// - 19 + 4 = 484.
	TotalDays += Year / 4;
	TotalDays -= Year / 100;
	TotalDays += Year / 400;
	TotalDays += DaysToMonth[Month];
	TotalDays += Day - 1;
	Ticks = TotalDays * ETimespan::TicksPerDay + (int64)Hour * ETimespan::TicksPerHour + (int64)Minute * ETimespan::TicksPerMinute +
		(int64)Second * ETimespan::TicksPerSecond + (int64)Millisecond * ETimespan::TicksPerMillisecond;
}

void FDateTime::GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const
{
	// Civil-from-days on the proleptic Gregorian calendar.
	int64 Days = Ticks / ETimespan::TicksPerDay;
	// 400 years have 146097 days, 100 years 36524 and 4 years 1461.
	int64 Y400 = Days / 146097;
	Days -= Y400 * 146097;
	int64 Y100 = Days / 36524;
	// The last day of a 400-year cycle gives 146096 / 36524 = 4, because the fourth century is one
	// day longer. Holding it at 3 keeps that day in year 400.
	if (Y100 == 4)
		Y100 = 3;
	Days -= Y100 * 36524;
	int64 Y4 = Days / 1461;
	Days -= Y4 * 1461;
	int64 Y1 = Days / 365;
	// The same for 31 December of a leap year: 1460 / 365 = 4 would move it into the next year.
	if (Y1 == 4)
		Y1 = 3;
	Days -= Y1 * 365;
	const int32 Year = (int32)(Y400 * 400 + Y100 * 100 + Y4 * 4 + Y1 + 1);
	int32 Month = 1;
	// Steps on while Days reaches the start of the next month. In a leap year day 59 stops at
	// Month 2, as 59 is less than 59 + 1, and becomes 29 February.
	while (Month < 12 && Days >= DaysToMonth[Month] + ((Month >= 2 && IsLeapYear(Year)) ? 1 : 0))
		++Month;
	const int32 MonthStart = DaysToMonth[Month - 1] + ((Month > 2 && IsLeapYear(Year)) ? 1 : 0);
	OutYear = Year;
	OutMonth = Month;
	OutDay = (int32)(Days - MonthStart + 1);
}

int32 FDateTime::GetYear() const { int32 Y, M, D; GetDate(Y, M, D); return Y; }
int32 FDateTime::GetMonth() const { int32 Y, M, D; GetDate(Y, M, D); return M; }
int32 FDateTime::GetDay() const { int32 Y, M, D; GetDate(Y, M, D); return D; }
int32 FDateTime::GetDayOfYear() const
{
	int32 Y, M, D;
	GetDate(Y, M, D);
	// 1 March is day 60 in a common year and 61 in a leap year.
	return DaysToMonth[M - 1] + ((M > 2 && IsLeapYear(Y)) ? 1 : 0) + D;
}

FString FDateTime::ToIso8601() const
{
	// In ToString %s means milliseconds, so the end looks like "09.010Z". The Z is plain text; no
	// time zone is converted.
	return ToString(TEXT("%Y-%m-%dT%H:%M:%S.%sZ"));
}

FString FDateTime::ToString() const { return ToString(TEXT("%Y.%m.%d-%H.%M.%S")); }

FString FDateTime::ToString(const TCHAR* Format) const
{
	static const TCHAR* const DayNames[] = {TEXT("Mon"), TEXT("Tue"), TEXT("Wed"), TEXT("Thu"), TEXT("Fri"), TEXT("Sat"), TEXT("Sun")};
	static const TCHAR* const MonthNames[] = {TEXT("Jan"), TEXT("Feb"), TEXT("Mar"), TEXT("Apr"), TEXT("May"), TEXT("Jun"), TEXT("Jul"),
		TEXT("Aug"), TEXT("Sep"), TEXT("Oct"), TEXT("Nov"), TEXT("Dec")};
	FString Result;
	if (!Format)
		return Result;
	int32 Y, M, D;
	GetDate(Y, M, D);
	for (; *Format; ++Format)
	{
		// A '%' at the very end has no code after it and is copied as it is.
		if (*Format != '%' || !Format[1])
		{
			Result.AppendChar(*Format);
			continue;
		}
		switch (*++Format)
		{
		case 'a': Result += DayNames[(int32)GetDayOfWeek()]; break;
		case 'b': Result += MonthNames[M - 1]; break;
		case 'd': Result += FString::Printf(TEXT("%02i"), D); break;
		case 'D': Result += FString::Printf(TEXT("%03i"), GetDayOfYear()); break;
		case 'm': Result += FString::Printf(TEXT("%02i"), M); break;
		case 'y': Result += FString::Printf(TEXT("%02i"), Y % 100); break;
		case 'Y': Result += FString::Printf(TEXT("%04i"), Y); break;
		case 'h': Result += FString::Printf(TEXT("%02i"), GetHour12()); break;
		case 'H': Result += FString::Printf(TEXT("%02i"), GetHour()); break;
		case 'M': Result += FString::Printf(TEXT("%02i"), GetMinute()); break;
		case 'S': Result += FString::Printf(TEXT("%02i"), GetSecond()); break;
		case 's': Result += FString::Printf(TEXT("%03i"), GetMillisecond()); break;
		case 'p': Result += IsMorning() ? TEXT("AM") : TEXT("PM"); break;
		// An unknown code prints its own character, so "%%" gives "%".
		default: Result.AppendChar(*Format); break;
		}
	}
	return Result;
}

FString FDateTime::ToHttpDate() const { return ToString(TEXT("%a, %d %b %Y %H:%M:%S GMT")); }

namespace
{
// Reads exactly N digits.
bool ReadDigits(const TCHAR*& P, int32 N, int32& Out)
{
	Out = 0;
	for (int32 I = 0; I < N; ++I)
	{
		// The terminator is not a digit, so a short string ends the loop before it is passed. P
		// moves only when all N digits were read.
		if (!FChar::IsDigit(P[I]))
			return false;
		Out = Out * 10 + (P[I] - '0');
	}
	P += N;
	return true;
}
}

bool FDateTime::ParseIso8601(const TCHAR* S, FDateTime& OutDateTime)
{
	if (!S)
		return false;
	const TCHAR* P = S;
	int32 Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
	int32 TzMinutes = 0;
	if (!ReadDigits(P, 4, Year) || *P++ != '-' || !ReadDigits(P, 2, Month) || *P++ != '-' || !ReadDigits(P, 2, Day))
		return false;
	// The time is optional; a date alone means midnight.
	if (*P == 'T' || *P == 't' || *P == ' ')
	{
		++P;
		if (!ReadDigits(P, 2, Hour) || *P++ != ':' || !ReadDigits(P, 2, Minute))
			return false;
		if (*P == ':')
		{
			++P;
			if (!ReadDigits(P, 2, Second))
				return false;
			if (*P == '.' || *P == ',')
			{
				++P;
				int32 Digits = 0;
				int32 Fraction = 0;
				while (FChar::IsDigit(*P))
				{
					// Keeps three digits and skips the rest without rounding: ".123987" gives 123,
					// and ".5" is padded below to 500.
					if (Digits < 3)
					{
						Fraction = Fraction * 10 + (*P - '0');
						++Digits;
					}
					++P;
				}
				if (Digits == 0)
					return false;
				while (Digits < 3)
				{
					Fraction *= 10;
					++Digits;
				}
				Millisecond = Fraction;
			}
		}
		if (*P == 'Z' || *P == 'z')
		{
			++P;
		}
		else if (*P == '+' || *P == '-')
		{
			const int32 Sign = *P++ == '-' ? -1 : 1;
			int32 TzH = 0, TzM = 0;
			if (!ReadDigits(P, 2, TzH))
				return false;
			// Takes "+05:30", "+0530" and "+05".
			if (*P == ':')
				++P;
			if (FChar::IsDigit(*P) && !ReadDigits(P, 2, TzM))
				return false;
			if (TzH > 23 || TzM > 59)
				return false;
			TzMinutes = Sign * (TzH * 60 + TzM);
		}
	}
	if (*P != 0)
		return false;
	if (!Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
		return false;
	const FDateTime Local(Year, Month, Day, Hour, Minute, Second, Millisecond);
	// Subtracting the offset gives UTC: 12:00+02:00 becomes 10:00.
	const int64 Shifted = Local.GetTicks() - (int64)TzMinutes * ETimespan::TicksPerMinute;
	// The shift can leave the valid range, as with 0001-01-01T00:00+01:00, which would be
	// negative.
	if (Shifted < 0 || Shifted > MaxValue().GetTicks())
		return false;
	OutDateTime = FDateTime(Shifted);
	return true;
}

// Reads what ToString() writes, such as 2024.03.05-07.08.09. The time may be missing, and
// milliseconds, if given, need exactly three digits.
bool FDateTime::Parse(const FString& DateTimeString, FDateTime& OutDateTime)
{
	const TCHAR* P = *DateTimeString;
	int32 Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
	if (!ReadDigits(P, 4, Year) || *P++ != '.' || !ReadDigits(P, 2, Month) || *P++ != '.' || !ReadDigits(P, 2, Day))
		return false;
	if (*P == '-')
	{
		++P;
		if (!ReadDigits(P, 2, Hour) || *P++ != '.' || !ReadDigits(P, 2, Minute) || *P++ != '.' || !ReadDigits(P, 2, Second))
			return false;
		if (*P == '.')
		{
			++P;
			if (!ReadDigits(P, 3, Millisecond))
				return false;
		}
	}
	if (*P != 0 || !Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
		return false;
	OutDateTime = FDateTime(Year, Month, Day, Hour, Minute, Second, Millisecond);
	return true;
}

FDateTime FDateTime::UtcNow()
{
	// An installed override replaces the system clock, for Now as well.
	if (VeUtcNowOverride())
		return VeUtcNowOverride()();
	const auto Now = std::chrono::system_clock::now().time_since_epoch();
	const int64 Micro = std::chrono::duration_cast<std::chrono::microseconds>(Now).count();
	// The system clock counts from 1970, so that date is added to reach ticks from year 1.
	return FDateTime(1970, 1, 1) + FTimespan(Micro * ETimespan::TicksPerMicrosecond);
}

FDateTime FDateTime::Now() { return UtcNow(); }
