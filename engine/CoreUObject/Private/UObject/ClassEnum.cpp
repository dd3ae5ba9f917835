// Enums: their names and values, display names and lookups by name or value.
#include "UObject/Class.h"

#include "UObject/UnrealType.h"
#include "UObject/GeneratedCppIncludes.h"
#include "Serialization/Archive.h"
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"

#include <cstring>

using namespace UE::CoreUObject::Private;

// Replaces all entries and, if asked, appends one more named after the enum, with a value one
// above the highest. Values {0, 5, 2} give 6. The search starts at -1, so an empty list gets 0.
// For an enum E the added name is E_MAX in the regular form and E::E_MAX otherwise.
void UEnum::SetEnums(const TArray<TPair<FName, int64>>& InNames, ECppForm InForm, bool bAddMaxKeyIfMissing)
{
	Names = InNames;
	CppForm = InForm;
	if (bAddMaxKeyIfMissing)
	{
		int64 MaxValue = -1;
		for (const auto& P : Names)
		{
			MaxValue = P.Value > MaxValue ? P.Value : MaxValue;
		}
		const FString MaxName = InForm == ECppForm::Regular ? GetName() + TEXT("_MAX") : GetName() + TEXT("::") + GetName() + TEXT("_MAX");
		Names.Add(TPair<FName, int64>(FName(*MaxName), MaxValue + 1));
	}
	// Sized last so that the appended entry has a metadata slot too.
	ValueMetaData.SetNum(Names.Num());
}

FName UEnum::GetNameByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].Key : NAME_None;
}

// An unknown value passes INDEX_NONE on, which GetNameByIndex turns into NAME_None.
FName UEnum::GetNameByValue(int64 Value) const
{
	return GetNameByIndex(GetIndexByValue(Value));
}

FString UEnum::GetNameStringByIndex(int32 Index) const
{
	if (!Names.IsValidIndex(Index))
	{
		return FString();
	}
	FString Full = Names[Index].Key.ToString();
	if (CppForm != ECppForm::Regular)
	{
		// Drops the enum prefix: in "EAB::Red" the separator is at 3, so Mid(5) gives "Red".
		int32 Colon = Full.Find(TEXT("::"));
		if (Colon != INDEX_NONE)
		{
			return Full.Mid(Colon + 2);
		}
	}
	return Full;
}

FString UEnum::GetNameStringByValue(int64 Value) const
{
	return GetNameStringByIndex(GetIndexByValue(Value));
}

int64 UEnum::GetValueByIndex(int32 Index) const
{
	// A bad index gives -1, which an entry may also hold as its value; look up the index when the
	// difference matters.
	return Names.IsValidIndex(Index) ? Names[Index].Value : (int64)INDEX_NONE;
}

int32 UEnum::GetIndexByValue(int64 Value) const
{
	// When several entries share a value, the first one wins.
	for (int32 i = 0; i < Names.Num(); ++i)
	{
		if (Names[i].Value == Value)
		{
			return i;
		}
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByNameString(const FString& InName, EGetByNameFlags::Type Flags) const
{
	const ESearchCase::Type Case = (Flags & EGetByNameFlags::CaseSensitive) ? ESearchCase::CaseSensitive : ESearchCase::IgnoreCase;
	FString Name = InName;
	Name.TrimStartAndEndInline();
	const bool bQualified = Name.Contains(TEXT("::"));
	for (int32 i = 0; i < Names.Num(); ++i)
	{
		// Qualified input is compared with the stored name, and unqualified input with the short
		// one; for regular enums the two are the same.
		if (bQualified || CppForm == ECppForm::Regular)
		{
			if (Names[i].Key.ToString().Equals(Name, Case))
			{
				return i;
			}
		}
		if (!bQualified && GetNameStringByIndex(i).Equals(Name, Case))
		{
			return i;
		}
	}
	// "E::Value" given for a regular enum, or the short form after a different prefix.
	if (bQualified)
	{
		int32 Colon = Name.Find(TEXT("::"));
		FString Prefix = Name.Left(Colon);
		// The prefix has to be this enum's own name: for a regular enum E holding Red, "E::Red"
		// finds Red while "F::Red" gives INDEX_NONE.
		if (Prefix.Equals(GetName(), Case))
		{
			FString Short = Name.Mid(Colon + 2);
			for (int32 i = 0; i < Names.Num(); ++i)
			{
				if (GetNameStringByIndex(i).Equals(Short, Case))
				{
					return i;
				}
			}
		}
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByName(FName InName, EGetByNameFlags::Type Flags) const
{
	return GetIndexByNameString(InName.ToString(), Flags);
}

int64 UEnum::GetValueByName(FName InName, EGetByNameFlags::Type Flags) const
{
	return GetValueByIndex(GetIndexByName(InName, Flags));
}

int64 UEnum::GetValueByNameString(const FString& InName, EGetByNameFlags::Type Flags) const
{
	return GetValueByIndex(GetIndexByNameString(InName, Flags));
}

FText UEnum::GetDisplayNameTextByIndex(int32 Index) const
{
	// This check also keeps INDEX_NONE away from HasMetaData, which would read it as a request for
	// the enum's own metadata.
	if (!Names.IsValidIndex(Index))
	{
		return FText::GetEmpty();
	}
	if (HasMetaData(TEXT("DisplayName"), Index))
	{
		return FText::FromString(GetMetaData(TEXT("DisplayName"), Index));
	}
	return FText::FromString(GetNameStringByIndex(Index));
}

FText UEnum::GetDisplayNameTextByValue(int64 Value) const
{
	return GetDisplayNameTextByIndex(GetIndexByValue(Value));
}

int64 UEnum::GetMaxEnumValue() const
{
	// Counts the appended _MAX entry as well, and returns 0 when the list is empty or holds
	// nothing above 0.
	int64 MaxValue = 0;
	for (const auto& P : Names)
	{
		MaxValue = P.Value > MaxValue ? P.Value : MaxValue;
	}
	return MaxValue;
}

FString UEnum::GenerateFullEnumName(const TCHAR* InEnumName) const
{
	return CppForm == ECppForm::Regular ? FString(InEnumName) : GetName() + TEXT("::") + InEnumName;
}

bool UEnum::HasMetaData(const TCHAR* Key, int32 NameIndex) const
{
	if (NameIndex == INDEX_NONE)
	{
		return UField::HasMetaData(Key);
	}
	if (!ValueMetaData.IsValidIndex(NameIndex))
	{
		return false;
	}
	FName K(Key);
	for (const auto& P : ValueMetaData[NameIndex])
	{
		if (P.Key == K)
		{
			return true;
		}
	}
	return false;
}

FString UEnum::GetMetaData(const TCHAR* Key, int32 NameIndex) const
{
	if (NameIndex == INDEX_NONE)
	{
		return UField::GetMetaData(Key);
	}
	if (!ValueMetaData.IsValidIndex(NameIndex))
	{
		return FString();
	}
	FName K(Key);
	for (const auto& P : ValueMetaData[NameIndex])
	{
		if (P.Key == K)
		{
			return P.Value;
		}
	}
	// The same result as for a key stored with an empty value; HasMetaData tells the two apart.
	return FString();
}

void UEnum::SetMetaData(const TCHAR* Key, const TCHAR* InValue, int32 NameIndex)
{
	if (NameIndex == INDEX_NONE)
	{
		UField::SetMetaData(Key, FString(InValue));
		return;
	}
	// An index outside the entries is ignored without notice.
	if (ValueMetaData.IsValidIndex(NameIndex))
	{
		ValueMetaData[NameIndex].Add(TPair<FName, FString>(FName(Key), FString(InValue)));
	}
}
