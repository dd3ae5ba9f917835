/*
 * Expands a printf-style pattern into an FString. PrintfImpl only wraps the variable arguments and
 * hands them to VPrintf, which copies plain runs as they are and parses each directive into flags,
 * width, precision and length. For numbers it rebuilds the directive as a narrow format string in
 * CFormat and lets snprintf do the work; strings, characters and pointers are padded by
 * AppendPadded instead. Arguments are pulled from the list in pattern order, so the types passed
 * must match the directives.
 */
#include "Containers/UnrealString.h"

#include "Containers/StringConv.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

// A C-style formatter over UTF-16: %s takes const TCHAR*, %hs a UTF-8 char*; numbers go through
// snprintf with the same flags, width and precision.
namespace
{
// Width counts UTF-16 units and -1 means none was given. Width 5 with Len 3 adds two spaces,
// before the text or, with bLeft, after it; a text longer than Width is not cut.
void AppendPadded(FString& Out, const TCHAR* Text, int32 Len, int32 Width, bool bLeft)
{
	const int32 Pad = Width > Len ? Width - Len : 0;
	if (!bLeft)
		for (int32 I = 0; I < Pad; ++I)
			Out.AppendChar(' ');
	Out.Append(Text, Len);
	if (bLeft)
		for (int32 I = 0; I < Pad; ++I)
			Out.AppendChar(' ');
}

void AppendNarrow(FString& Out, const char* Text, int32 Len)
{
	// Going through uint8 keeps a byte above 127 from being sign-extended into a wrong 16-bit
	// unit.
	for (int32 I = 0; I < Len; ++I)
		Out.AppendChar((TCHAR)(uint8)Text[I]);
}
}

FString FString::PrintfImpl(const TCHAR* Fmt, ...)
{
	va_list Args;
	va_start(Args, Fmt);
	FString Result = VPrintf(Fmt, Args);
	va_end(Args);
	return Result;
}

FString FString::VPrintf(const TCHAR* Fmt, va_list InArgs)
{
	FString Out;
	if (!Fmt)
		return Out;
	va_list Args;
	// Reading from a copy leaves the caller's list where it was; the copy needs its own va_end, so
	// the loop is left with break, not return.
	va_copy(Args, InArgs);
	const TCHAR* P = Fmt;
	while (*P)
	{
		if (*P != '%')
		{
			const TCHAR* Start = P;
			while (*P && *P != '%')
				++P;
			Out.Append(Start, (int32)(P - Start));
			continue;
		}
		const TCHAR* DirectiveStart = P;
		++P;
		if (*P == '%')
		{
			Out.AppendChar('%');
			++P;
			continue;
		}
		std::string CFormat = "%";
		bool bLeft = false;
		while (*P == '-' || *P == '+' || *P == ' ' || *P == '0' || *P == '#')
		{
			if (*P == '-')
				bLeft = true;
			CFormat.push_back((char)*P++);
		}
		int32 Width = -1;
		if (*P == '*')
		{
			Width = va_arg(Args, int);
			// As in C, a negative '*' width means left alignment: -8 becomes the '-' flag and
			// width 8.
			if (Width < 0)
			{
				bLeft = true;
				CFormat.push_back('-');
				Width = -Width;
			}
			CFormat += std::to_string(Width);
			++P;
		}
		else if (*P >= '0' && *P <= '9')
		{
			Width = 0;
			while (*P >= '0' && *P <= '9')
			{
				Width = Width * 10 + (*P - '0');
				CFormat.push_back((char)*P++);
				// Capping after each digit keeps a long run of digits from overflowing int32.
				if (Width > 4096)
					Width = 4096;
			}
		}
		int32 Precision = -1;
		if (*P == '.')
		{
			++P;
			Precision = 0;
			if (*P == '*')
			{
				Precision = va_arg(Args, int);
				++P;
			}
			else
			{
				while (*P >= '0' && *P <= '9')
				{
					Precision = Precision * 10 + (*P - '0');
					++P;
					if (Precision > 4096)
						Precision = 4096;
				}
			}
			// A negative precision from '*' counts as none given, so it is left out of CFormat.
			if (Precision >= 0)
				CFormat += "." + std::to_string(Precision);
		}
		// Length modifiers.
		int32 LongCount = 0;
		bool bShort = false;
		bool bSizeT = false;
		bool bLongDouble = false;
		for (;;)
		{
			// Modifiers are recorded but not copied to CFormat; each conversion reads its argument
			// at the recorded size, then adds the modifier that fits the widened value.
			if (*P == 'l') { ++LongCount; ++P; }
			else if (*P == 'h') { bShort = true; ++P; }
			else if (*P == 'z' || *P == 'j' || *P == 't') { bSizeT = true; ++P; }
			else if (*P == 'L') { bLongDouble = true; ++P; }
			else if (*P == 'I' && P[1] == '6' && P[2] == '4') { LongCount = 2; P += 3; }
			else break;
		}
		const TCHAR Conv = *P;
		if (!Conv)
		{
			// A lone '%' at the end: keep it as written.
			Out.Append(DirectiveStart, (int32)(P - DirectiveStart));
			break;
		}
		++P;
		char Buffer[512];
		switch (Conv)
		{
		case 's':
		case 'S':
		{
			if (bShort)
			{
				const char* S = va_arg(Args, const char*);
				if (!S)
					S = "(null)";
				// Converted before measuring, so that precision and width count UTF-16 units and
				// not UTF-8 bytes.
				FString W = FString::FromUtf8(S);
				const int32 Len = Precision >= 0 && Precision < W.Len() ? Precision : W.Len();
				AppendPadded(Out, *W, Len, Width, bLeft);
			}
			else
			{
				const TCHAR* S = va_arg(Args, const TCHAR*);
				if (!S)
					S = TEXT("(null)");
				int32 Len = FCString::Strlen(S);
				if (Precision >= 0 && Precision < Len)
					Len = Precision;
				AppendPadded(Out, S, Len, Width, bLeft);
			}
			break;
		}
		case 'c':
		{
			const TCHAR C = (TCHAR)va_arg(Args, int);
			AppendPadded(Out, &C, 1, Width, bLeft);
			break;
		}
		case 'd':
		case 'i':
		{
			int N;
			if (LongCount >= 2 || bSizeT || LongCount == 1)
			{
				// The argument must be fetched with its own type; widening it afterwards lets one
				// "lld" format serve them all.
				const long long V = LongCount == 1 ? (long long)va_arg(Args, long) : (bSizeT ? (long long)va_arg(Args, SSIZE_T) : va_arg(Args, long long));
				N = std::snprintf(Buffer, sizeof(Buffer), (CFormat + "lld").c_str(), V);
			}
			else
			{
				N = std::snprintf(Buffer, sizeof(Buffer), (CFormat + "d").c_str(), va_arg(Args, int));
			}
			// snprintf returns the length it wanted to write, which can exceed the buffer, so the
			// count is held to the 511 characters really there; a negative result appends nothing.
			AppendNarrow(Out, Buffer, N < 0 ? 0 : (N < (int)sizeof(Buffer) ? N : (int)sizeof(Buffer) - 1));
			break;
		}
		case 'u':
		case 'x':
		case 'X':
		case 'o':
		{
			const std::string C(1, (char)Conv);
			int N;
			if (LongCount >= 2 || bSizeT || LongCount == 1)
			{
				const unsigned long long V = LongCount == 1 ? (unsigned long long)va_arg(Args, unsigned long)
					: (bSizeT ? (unsigned long long)va_arg(Args, SIZE_T) : va_arg(Args, unsigned long long));
				N = std::snprintf(Buffer, sizeof(Buffer), (CFormat + "ll" + C).c_str(), V);
			}
			else
			{
				N = std::snprintf(Buffer, sizeof(Buffer), (CFormat + C).c_str(), va_arg(Args, unsigned int));
			}
			AppendNarrow(Out, Buffer, N < 0 ? 0 : (N < (int)sizeof(Buffer) ? N : (int)sizeof(Buffer) - 1));
			break;
		}
		case 'f':
		case 'F':
		case 'e':
		case 'E':
		case 'g':
		case 'G':
		case 'a':
		case 'A':
		{
			const std::string C(1, (char)Conv);
			const double V = bLongDouble ? (double)va_arg(Args, long double) : va_arg(Args, double);
			// Large values with %f can need more than the stack buffer.
			const int Needed = std::snprintf(nullptr, 0, (CFormat + C).c_str(), V);
			if (Needed < 0)
				break;
			// One more than the measured length, for the terminator that snprintf writes.
			std::string Big((size_t)Needed + 1, '\0');
			std::snprintf(Big.data(), Big.size(), (CFormat + C).c_str(), V);
			AppendNarrow(Out, Big.c_str(), Needed);
			break;
		}
		case 'p':
		{
			const int N = std::snprintf(Buffer, sizeof(Buffer), "%p", va_arg(Args, void*));
			AppendPadded(Out, *FString(std::string_view(Buffer, N < 0 ? 0 : (size_t)N)), N < 0 ? 0 : N, Width, bLeft);
			break;
		}
		// The pointer is consumed to keep later arguments in step, but nothing is written through
		// it.
		case 'n':
			(void)va_arg(Args, void*);
			break;
		default:
			// Unknown conversion: write it back unchanged.
			Out.Append(DirectiveStart, (int32)(P - DirectiveStart));
			break;
		}
	}
	va_end(Args);
	return Out;
}
