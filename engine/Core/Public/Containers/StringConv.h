#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include <string_view>

// Conversion buffers for the edges between UTF-16 strings and UTF-8 bytes. The macros build a
// temporary, so the pointer they give lives until the end of the full expression.
class CORE_API FTCHARToUTF8
{
public:
	explicit FTCHARToUTF8(const TCHAR* Source);
	FTCHARToUTF8(const TCHAR* Source, int32 SourceLen);
	const ANSICHAR* Get() const { return Buffer.GetData(); }
	int32 Length() const { return Buffer.Num() - 1; }

private:
	TArray<ANSICHAR> Buffer;
};

class CORE_API FUTF8ToTCHAR
{
public:
	explicit FUTF8ToTCHAR(const ANSICHAR* Source);
	FUTF8ToTCHAR(const ANSICHAR* Source, int32 SourceLen);
	const TCHAR* Get() const { return Buffer.GetData(); }
	int32 Length() const { return Buffer.Num() - 1; }

private:
	TArray<TCHAR> Buffer;
};

// Lossless helpers; invalid sequences become U+FFFD.
CORE_API void VeUtf16ToUtf8(const TCHAR* Source, int32 SourceLen, TArray<ANSICHAR>& Out);
CORE_API void VeUtf8ToUtf16(const ANSICHAR* Source, int32 SourceLen, TArray<TCHAR>& Out);

typedef FTCHARToUTF8 FTCHARToANSI;
typedef FUTF8ToTCHAR FANSIToTCHAR;

#define TCHAR_TO_UTF8(str) (ANSICHAR*)FTCHARToUTF8((const TCHAR*)(str)).Get()
#define UTF8_TO_TCHAR(str) (TCHAR*)FUTF8ToTCHAR((const ANSICHAR*)(str)).Get()
#define TCHAR_TO_ANSI(str) (ANSICHAR*)FTCHARToUTF8((const TCHAR*)(str)).Get()
#define ANSI_TO_TCHAR(str) (TCHAR*)FUTF8ToTCHAR((const ANSICHAR*)(str)).Get()
