// Name, string and text properties, with the text forms config and content use
// (quoted strings, NSLOCTEXT and INVTEXT).
#include "UObject/UnrealType.h"

#include "UObject/UObjectInternals.h"
#include "UObject/PropertyFactory.h"
#include "UObject/ScriptDelegates.h"
#include "Serialization/Archive.h"
#include "Misc/OutputDevice.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace UE::CoreUObject::Private;

namespace
{
	// A quoted string, or a bare token (up to a delimiter when delimited, else the rest).
	const TCHAR* ReadStringValue(const TCHAR* Buffer, FString& Out, int32 PortFlags, bool bRestIfBare)
	{
		const TCHAR* P = SkipWhitespace(Buffer);
		if (*P == TEXT('"'))
		{
			return ReadQuotedString(P, Out);
		}
		// Bare text is cut at a token end when a delimiter may follow or when the caller wants a
		// single token; otherwise the rest of the buffer belongs to the value.
		if ((PortFlags & PPF_Delimited) || !bRestIfBare)
		{
			return ReadToken(P, Out, (PortFlags & PPF_Delimited) != 0);
		}
		// Leading whitespace is gone but trailing whitespace is kept. The returned pointer stands
		// on the terminator, as nothing is left to read.
		Out = FString(P);
		return P + Strlen(P);
	}
}

void FNameProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	Ar << *(FName*)Value;
}

void FNameProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FString S = ((const FName*)PropertyValue)->ToString();
	// Quotes keep a comma or bracket inside the name from being taken for the end of the value in
	// a delimited list.
	ValueStr += (PortFlags & PPF_Delimited) ? QuoteString(S) : S;
}

// An empty token and the exact spelling None both give the default FName. Data is written only
// after a successful read, so a failed import keeps the old value.
const TCHAR* FNameProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject*, FOutputDevice* ErrorText) const
{
	FString S;
	const TCHAR* P = ReadStringValue(Buffer, S, PortFlags, false);
	if (!P)
	{
		ReportImportError(ErrorText, Buffer, TEXT("bad name"));
		return nullptr;
	}
	*(FName*)Data = (S.IsEmpty() || S.Equals(TEXT("None"), ESearchCase::CaseSensitive)) ? FName() : FName(*S);
	return P;
}

uint32 FNameProperty::GetValueTypeHash(const void* Src) const
{
	return GetTypeHash(*(const FName*)Src);
}

bool FStrProperty::Identical(const void* A, const void* B, uint32) const
{
	const FString& SA = *(const FString*)A;
	// A null B stands for the empty string. Case counts, so "Foo" and "foo" differ.
	return B ? SA.Equals(*(const FString*)B, ESearchCase::CaseSensitive) : SA.IsEmpty();
}

void FStrProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	Ar << *(FString*)Value;
}

void FStrProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FString& S = *(const FString*)PropertyValue;
	ValueStr += (PortFlags & PPF_Delimited) ? QuoteString(S) : S;
}

const TCHAR* FStrProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject*, FOutputDevice* ErrorText) const
{
	FString S;
	// Passing true lets undelimited input such as Hello, world be taken whole, commas and spaces
	// included; the name import above passes false.
	const TCHAR* P = ReadStringValue(Buffer, S, PortFlags, true);
	if (!P)
	{
		ReportImportError(ErrorText, Buffer, TEXT("bad string (unterminated quote?)"));
		return nullptr;
	}
	*(FString*)Data = S;
	return P;
}

uint32 FStrProperty::GetValueTypeHash(const void* Src) const
{
	return GetTypeHash(*(const FString*)Src);
}

namespace
{
	FString TextSource(const FText& T)
	{
		const FString* Src = FTextInspector::GetSourceString(T);
		// Text without a recorded source string falls back to what it displays.
		return Src ? *Src : T.ToString();
	}
}

bool FTextProperty::Identical(const void* A, const void* B, uint32) const
{
	const FText& TA = *(const FText*)A;
	if (!B)
	{
		return TA.IsEmpty();
	}
	const FText& TB = *(const FText*)B;
	// Identity is namespace, key and source string, so a change of displayed translation does not
	// make two texts differ, while equal sources under different keys do. A missing namespace or
	// key compares as an empty one.
	return FTextInspector::GetNamespace(TA).Get(FString()).Equals(FTextInspector::GetNamespace(TB).Get(FString()), ESearchCase::CaseSensitive) &&
		FTextInspector::GetKey(TA).Get(FString()).Equals(FTextInspector::GetKey(TB).Get(FString()), ESearchCase::CaseSensitive) &&
		TextSource(TA).Equals(TextSource(TB), ESearchCase::CaseSensitive);
}

void FTextProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const
{
	Ar << *(FText*)Value;
}

void FTextProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void*, UObject*, int32 PortFlags, UObject*) const
{
	const FText& T = *(const FText*)PropertyValue;
	const FString Key = FTextInspector::GetKey(T).Get(FString());
	// The key alone decides on this form. A keyed text without a namespace is still written in
	// full, as NSLOCTEXT("", "Key", "Source").
	if (!Key.IsEmpty())
	{
		ValueStr += FString::Printf(TEXT("NSLOCTEXT(%s, %s, %s)"), *QuoteString(FTextInspector::GetNamespace(T).Get(FString())), *QuoteString(Key), *QuoteString(TextSource(T)));
	}
	else if (T.IsCultureInvariant())
	{
		ValueStr += FString::Printf(TEXT("INVTEXT(%s)"), *QuoteString(T.ToString()));
	}
	else
	{
		// Text with neither a key nor the invariant flag is quoted whatever PortFlags says; the
		// import below reads such a string back as culture-invariant text.
		ValueStr += QuoteString(T.ToString());
	}
}

namespace
{
	// Reads NAME("a", "b", ...) with Count quoted arguments.
	const TCHAR* ReadTextMacro(const TCHAR* P, int32 Count, TArray<FString>& Args)
	{
		// P must stand just after the macro name. The result points past the closing bracket, or
		// is null on any mismatch, in which case Args may already hold some arguments and must not
		// be used.
		P = SkipWhitespace(P);
		if (*P != TEXT('('))
		{
			return nullptr;
		}
		++P;
		for (int32 i = 0; i < Count; ++i)
		{
			FString Arg;
			P = ReadQuotedString(SkipWhitespace(P), Arg);
			if (!P)
			{
				return nullptr;
			}
			Args.Add(Arg);
			P = SkipWhitespace(P);
			// Commas are required only between arguments: with Count 3 they follow arguments 0 and
			// 1, and the bracket must come after argument 2. A trailing comma or a fourth argument
			// fails.
			if (i + 1 < Count)
			{
				if (*P != TEXT(','))
				{
					return nullptr;
				}
				++P;
			}
		}
		P = SkipWhitespace(P);
		return *P == TEXT(')') ? P + 1 : nullptr;
	}

	bool StartsWithWord(const TCHAR* P, const TCHAR* Word)
	{
		int32 i = 0;
		for (; Word[i]; ++i)
		{
			// The terminator of a shorter P differs from any letter of Word, so the loop stops
			// there and does not read beyond it.
			if (P[i] != Word[i])
			{
				return false;
			}
		}
		// The match must end at a word boundary, so INVTEXT( matches but INVTEXTS or INVTEXT_A is
		// left to be read as an ordinary string.
		return !(FChar::IsAlnum(P[i]) || P[i] == TEXT('_'));
	}
}

const TCHAR* FTextProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject*, FOutputDevice* ErrorText) const
{
	const TCHAR* P = SkipWhitespace(Buffer);
	TArray<FString> Args;
	const TCHAR* End = nullptr;
	FText Result;
	if (StartsWithWord(P, TEXT("NSLOCTEXT")))
	{
		// The offset is the length of the matched word: 9 letters for NSLOCTEXT, 7 for each of the
		// two macros below.
		End = ReadTextMacro(P + 9, 3, Args);
		if (End)
		{
			Result = FText::VeMakeLocalized(Args[0], Args[1], Args[2]);
		}
	}
	else if (StartsWithWord(P, TEXT("LOCTEXT")))
	{
		End = ReadTextMacro(P + 7, 2, Args);
		if (End)
		{
			// LOCTEXT carries no namespace of its own, so the text gets an empty one, and a later
			// export writes it as NSLOCTEXT.
			Result = FText::VeMakeLocalized(FString(), Args[0], Args[1]);
		}
	}
	else if (StartsWithWord(P, TEXT("INVTEXT")))
	{
		End = ReadTextMacro(P + 7, 1, Args);
		if (End)
		{
			Result = FText::AsCultureInvariant(Args[0]);
		}
	}
	else
	{
		FString S;
		End = ReadStringValue(P, S, PortFlags, true);
		if (End)
		{
			Result = FText::AsCultureInvariant(S);
		}
	}
	// Input that starts with a macro word but is malformed ends here and is not retried as a plain
	// string. To import such words literally, put them in quotes, since the word test then sees
	// the quote first.
	if (!End)
	{
		ReportImportError(ErrorText, Buffer, TEXT("bad text (expected NSLOCTEXT(\"Ns\", \"Key\", \"Source\"), INVTEXT(\"x\") or a string)"));
		return nullptr;
	}
	*(FText*)Data = Result;
	return End;
}
