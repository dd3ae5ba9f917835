#pragma once

#include "HAL/Platform.h"
#include "Containers/UnrealString.h"
#include "Templates/TypeHash.h"

// Names the stand-in needs to know by number. NAME_None is always entry 0.
enum EName : uint32
{
	NAME_None = 0,
};

enum EFindName
{
	// Look a name up; an unknown name becomes NAME_None.
	FNAME_Find,
	// Add the name to the table if it is not there yet.
	FNAME_Add,
};

#define NAME_NO_NUMBER_INTERNAL 0

// An entry in the global name table (game thread only). Comparison and hashing ignore case; the
// table keeps the first spelling it was given and ToString returns exactly that string.
class CORE_API FName
{
public:
	FName() = default;
	FName(EName Name) : Index((int32)Name) {}
	FName(const TCHAR* Name, EFindName FindType = FNAME_Add);
	FName(const ANSICHAR* Name, EFindName FindType = FNAME_Add);
	FName(const FString& Name, EFindName FindType = FNAME_Add);
	FName(int32 Len, const TCHAR* Name, EFindName FindType = FNAME_Add);

	FString ToString() const;
	void ToString(FString& Out) const;
	void AppendString(FString& Out) const;
	FString GetPlainNameString() const { return ToString(); }
	// The name's spelling; valid for the life of the program.
	const TCHAR* GetPlainNameChars() const;

	FORCEINLINE bool IsNone() const { return Index == 0; }
	bool IsValid() const;
	FORCEINLINE int32 GetComparisonIndex() const { return Index; }
	FORCEINLINE int32 GetDisplayIndex() const { return Index; }
	FORCEINLINE int32 GetNumber() const { return NAME_NO_NUMBER_INTERNAL; }

	// Case-insensitive comparison of the spellings: <0, 0 or >0.
	int32 Compare(const FName& Other) const;
	bool LexicalLess(const FName& Other) const { return Compare(Other) < 0; }
	// Stable within one run only (table order).
	FORCEINLINE bool FastLess(const FName& Other) const { return Index < Other.Index; }
	FORCEINLINE int32 CompareIndexes(const FName& Other) const { return Index - Other.Index; }

	FORCEINLINE bool IsEqual(const FName& Other) const { return Index == Other.Index; }
	friend FORCEINLINE bool operator==(FName A, FName B) { return A.Index == B.Index; }
	friend FORCEINLINE uint32 GetTypeHash(FName N) { return (uint32)N.Index * 0x9E3779B1u; }

	// Number of entries in the table (for diagnostics).
	static int32 GetNameTableSize();

private:
	static int32 FindOrAdd(const TCHAR* Str, int32 Len, EFindName FindType);

	int32 Index = 0;
};

template <>
struct TIsPODType<FName> { enum { Value = true }; };

struct FNameLexicalLess
{
	bool operator()(const FName& A, const FName& B) const { return A.LexicalLess(B); }
};

struct FNameFastLess
{
	bool operator()(const FName& A, const FName& B) const { return A.FastLess(B); }
};

inline FString LexToString(const FName& Name) { return Name.ToString(); }
inline void LexFromString(FName& Name, const TCHAR* Str) { Name = FName(Str); }
