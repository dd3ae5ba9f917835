/*
 * Converts between UTF-16 and UTF-8 through ICU, filling a caller's array that ends with a
 * terminating zero. Each direction measures the output, sizes the array, then converts. The
 * constructors at the end run the same two functions on their own Buffer.
 */
#include "Containers/StringConv.h"

#include "Misc/CString.h"

#include <unicode/ustring.h>

#include <cstring>

static_assert(sizeof(UChar) == sizeof(TCHAR), "ICU must use UTF-16 code units");

void VeUtf16ToUtf8(const TCHAR* Source, int32 SourceLen, TArray<ANSICHAR>& Out)
{
	Out.Reset();
	if (!Source || SourceLen <= 0)
	{
		Out.Add('\0');
		return;
	}
	UErrorCode Status = U_ZERO_ERROR;
	int32 Needed = 0;
	// With no destination this only measures, and ICU reports an overflow; Status must be reset
	// before the real call, which does nothing if handed a failure. Ill-formed input becomes
	// U+FFFD.
	u_strToUTF8WithSub(nullptr, 0, &Needed, (const UChar*)Source, SourceLen, 0xFFFD, nullptr, &Status);
	Out.SetNumUninitialized(Needed + 1);
	Status = U_ZERO_ERROR;
	int32 Written = 0;
	u_strToUTF8WithSub(Out.GetData(), Needed + 1, &Written, (const UChar*)Source, SourceLen, 0xFFFD, nullptr, &Status);
	// A failed conversion yields just the terminator, so Num() is still at least 1.
	if (U_FAILURE(Status))
		Written = 0;
	Out.SetNum(Written + 1);
	Out[Written] = '\0';
}

void VeUtf8ToUtf16(const ANSICHAR* Source, int32 SourceLen, TArray<TCHAR>& Out)
{
	Out.Reset();
	if (!Source || SourceLen <= 0)
	{
		Out.Add(0);
		return;
	}
	UErrorCode Status = U_ZERO_ERROR;
	int32 Needed = 0;
	u_strFromUTF8WithSub(nullptr, 0, &Needed, Source, SourceLen, 0xFFFD, nullptr, &Status);
	Out.SetNumUninitialized(Needed + 1);
	Status = U_ZERO_ERROR;
	int32 Written = 0;
	u_strFromUTF8WithSub((UChar*)Out.GetData(), Needed + 1, &Written, Source, SourceLen, 0xFFFD, nullptr, &Status);
	if (U_FAILURE(Status))
		Written = 0;
	Out.SetNum(Written + 1);
	Out[Written] = 0;
}

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Source) { VeUtf16ToUtf8(Source, FCString::Strlen(Source), Buffer); }
FTCHARToUTF8::FTCHARToUTF8(const TCHAR* Source, int32 SourceLen) { VeUtf16ToUtf8(Source, SourceLen, Buffer); }
FUTF8ToTCHAR::FUTF8ToTCHAR(const ANSICHAR* Source) { VeUtf8ToUtf16(Source, Source ? (int32)std::strlen(Source) : 0, Buffer); }
FUTF8ToTCHAR::FUTF8ToTCHAR(const ANSICHAR* Source, int32 SourceLen) { VeUtf8ToUtf16(Source, SourceLen, Buffer); }
