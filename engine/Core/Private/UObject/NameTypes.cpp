/*
 * Interns names in one process-wide table, so a name is just an index and spellings that differ
 * only in case share it. Construction folds the text, looks it up and, unless only finding,
 * appends the first spelling seen. The text getters and Compare use the index to go straight back
 * to that spelling. Index 0 is "None", which also stands for empty input and failed finds.
 */
#include "UObject/NameTypes.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace
{
// Entries are never removed, so indices and spellings stay valid for the whole run.
struct FNameTable
{
	// A deque leaves existing elements in place when one is appended, which the pointers handed
	// out by GetPlainNameChars rely on.
	std::deque<FString> Spellings;
	std::unordered_map<std::u16string, int32> ByFolded;

	FNameTable()
	{
		Spellings.emplace_back(TEXT("None"));
		ByFolded.emplace(u"none", 0);
	}

	static FNameTable& Get()
	{
		static FNameTable Table;
		return Table;
	}
};
}

int32 FName::FindOrAdd(const TCHAR* Str, int32 Len, EFindName FindType)
{
	if (!Str || Len <= 0)
		return 0;
	FNameTable& Table = FNameTable::Get();
	std::u16string Folded;
	Folded.reserve((size_t)Len);
	FVeStringCase::Fold(Str, Len, Folded);
	const auto It = Table.ByFolded.find(Folded);
	if (It != Table.ByFolded.end())
		return It->second;
	if (FindType == FNAME_Find)
		return 0;
	// The index is the size before the append, so the first name after "None" gets 1. Both
	// containers must grow together.
	const int32 Index = (int32)Table.Spellings.size();
	Table.Spellings.emplace_back(Len, Str);
	Table.ByFolded.emplace(MoveTemp(Folded), Index);
	return Index;
}

FName::FName(const TCHAR* Name, EFindName FindType) : Index(FindOrAdd(Name, FCString::Strlen(Name), FindType)) {}
FName::FName(const ANSICHAR* Name, EFindName FindType)
{
	const FString Wide(Name);
	Index = FindOrAdd(*Wide, Wide.Len(), FindType);
}
FName::FName(const FString& Name, EFindName FindType) : Index(FindOrAdd(*Name, Name.Len(), FindType)) {}
FName::FName(int32 Len, const TCHAR* Name, EFindName FindType) : Index(FindOrAdd(Name, Len, FindType)) {}

const TCHAR* FName::GetPlainNameChars() const { return *FNameTable::Get().Spellings[(size_t)Index]; }
FString FName::ToString() const { return FNameTable::Get().Spellings[(size_t)Index]; }
void FName::ToString(FString& Out) const { Out = ToString(); }
void FName::AppendString(FString& Out) const { Out += FNameTable::Get().Spellings[(size_t)Index]; }
bool FName::IsValid() const { return Index >= 0 && Index < (int32)FNameTable::Get().Spellings.size(); }

int32 FName::Compare(const FName& Other) const
{
	if (Index == Other.Index)
		return 0;
	const FString& A = FNameTable::Get().Spellings[(size_t)Index];
	const FString& B = FNameTable::Get().Spellings[(size_t)Other.Index];
	return FVeStringCase::CompareIgnoreCase(*A, A.Len(), *B, B.Len());
}

int32 FName::GetNameTableSize() { return (int32)FNameTable::Get().Spellings.size(); }
