/*
 * Parses ini text into sections, keys and ordered value lists, and answers typed lookups from
 * them. A lookup reduces the file name to a branch name, loads that branch from the project config
 * directory on first use, lays the command line's own values over it, and then searches section
 * and key without regard to ASCII case. Bad lines are recorded and logged, and the rest still
 * loads. Setters change only the branch in memory. The cache owns the loaded files, so reloading
 * or replacing a branch leaves earlier pointers into it dangling.
 */
#include "Misc/ConfigCacheIni.h"

#include "HAL/FileManager.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Misc/VeStringUtil.h"

#include <cmath>
#include <cstdlib>
#include <string>

DEFINE_LOG_CATEGORY_STATIC(LogConfig, Log, All);

using namespace VeString;

FConfigCacheIni* GConfig = new FConfigCacheIni();
// These are branch names, not paths: ReadBranchFile turns "Game" into DefaultGame.ini.
FString GGameIni(TEXT("Game"));
FString GEngineIni(TEXT("Engine"));
FString GInputIni(TEXT("Input"));

namespace
{
	// Config files are small; anything bigger is not a config file.
	constexpr int64 MaxConfigFileBytes = 16 * 1024 * 1024;
}

// ---------------------------------------------------------------------------

FString FConfigImportError::ToString() const
{
	return FString::Printf(TEXT("%s:%d: [%s] %s: %s"), *File, Line, *Section, *Key, *Reason);
}

namespace
{
	// Lists up to this long are searched name by name.
	constexpr int32 LinearSearchLimit = 32;

	// What EqualsNoCase compares: the name with ASCII letters lowered.
	FStr16 IndexKey(const FString& Name)
	{
		// The folding has to match EqualsNoCase, or a name found in a short list would be lost
		// once the list passes the limit.
		FStr16 Key = ToStd(Name);
		for (char16_t& C : Key) C = Lower(C);
		return Key;
	}
}

// Scans short lists directly and looks longer ones up in the map. The map is filled by Added
// alone, so a caller must call Added after each append, and positions must not change afterwards.
int32 FConfigNameIndex::Find(const FString& Name, int32 Num, TFunctionRef<const FString&(int32)> NameAt) const
{
	if (Num <= LinearSearchLimit)
	{
		for (int32 I = 0; I < Num; ++I)
		{
			if (EqualsNoCase(NameAt(I), Name)) return I;
		}
		return INDEX_NONE;
	}
	const auto It = Indices.find(IndexKey(Name));
	return It == Indices.end() ? INDEX_NONE : It->second;
}

// Stores nothing for up to 32 names. The call with Num 33 enters indices 0 to 32, and the call
// with Num 34 enters just index 33.
void FConfigNameIndex::Added(int32 Num, TFunctionRef<const FString&(int32)> NameAt)
{
	if (Num <= LinearSearchLimit) return;
	// The first name past the limit brings in every name before it.
	for (int32 I = Num == LinearSearchLimit + 1 ? 0 : Num - 1; I < Num; ++I)
	{
		Indices.emplace(IndexKey(NameAt(I)), I);
	}
}

const FConfigEntry* FConfigSection::FindEntry(const FString& Key) const
{
	const int32 Index = EntryIndex.Find(Key, Entries.Num(), [this](int32 I) -> const FString& { return Entries[I].Key; });
	return Index == INDEX_NONE ? nullptr : &Entries[Index];
}

FConfigEntry* FConfigSection::FindEntry(const FString& Key)
{
	// Reuses the const search. Casting const away is valid because this object is itself not
	// const.
	return const_cast<FConfigEntry*>(static_cast<const FConfigSection*>(this)->FindEntry(Key));
}

// The returned reference points into Entries, so adding another entry can move the storage and
// leave it dangling.
FConfigEntry& FConfigSection::FindOrAddEntry(const FString& Key)
{
	if (FConfigEntry* Found = FindEntry(Key)) return *Found;
	FConfigEntry& New = Entries.AddDefaulted_GetRef();
	// The key must be set before Added runs, because Added reads the name back out of Entries.
	New.Key = Key;
	EntryIndex.Added(Entries.Num(), [this](int32 I) -> const FString& { return Entries[I].Key; });
	return Entries.Last();
}

const FConfigValue* FConfigSection::Find(const FString& Key) const
{
	const FConfigEntry* E = FindEntry(Key);
	// An entry whose values were all removed by '!' or '-' still exists, but counts as not found
	// here.
	return (E && E->Values.Num() > 0) ? &E->Values[0] : nullptr;
}

void FConfigSection::MultiFind(const FString& Key, TArray<FString>& OutValues) const
{
	if (const FConfigEntry* E = FindEntry(Key))
	{
		// Appends to what OutValues already holds; it is not cleared first.
		for (const FConfigValue& V : E->Values) OutValues.Add(V.Value);
	}
}

const FConfigSection* FConfigFile::FindSection(const FString& Name) const
{
	// SectionNames and Sections run in parallel, so the index of a name is also the index of its
	// section.
	const int32 Index = SectionIndex.Find(Name, SectionNames.Num(), [this](int32 I) -> const FString& { return SectionNames[I]; });
	return Index == INDEX_NONE ? nullptr : &Sections[Index];
}

FConfigSection* FConfigFile::FindSection(const FString& Name)
{
	return const_cast<FConfigSection*>(static_cast<const FConfigFile*>(this)->FindSection(Name));
}

FConfigSection& FConfigFile::FindOrAddSection(const FString& Name)
{
	if (FConfigSection* Found = FindSection(Name)) return *Found;
	// Name and section are appended together to keep both arrays in step. As with entries, a later
	// append can move the section returned here.
	SectionNames.Add(Name);
	Sections.AddDefaulted();
	SectionIndex.Added(SectionNames.Num(), [this](int32 I) -> const FString& { return SectionNames[I]; });
	return Sections.Last();
}

// Merges the text into what the file already holds, so a second call layers its values over the
// first. A bad line is reported and skipped, the lines after it still apply, and the result is
// false if at least one line failed.
bool FConfigFile::CombineFromBuffer(const FString& Text, const FString& SourceFile, TArray<FConfigImportError>* OutErrors)
{
	SourceFiles.Add(SourceFile);
	const FStr16 All = ToStd(Text);
	bool bOk = true;
	FString CurrentSectionName;
	FConfigSection* CurrentSection = nullptr;

	auto Fail = [&](int32 Line, const FString& Key, const TCHAR* Reason)
	{
		bOk = false;
		if (OutErrors)
		{
			OutErrors->AddDefaulted();
			FConfigImportError& E = OutErrors->Last();
			E.File = SourceFile;
			E.Line = Line;
			E.Section = CurrentSectionName;
			E.Key = Key;
			E.Reason = Reason;
		}
	};

	FLineReader Lines(All);
	FStr16 Line;
	while (Lines.Next(Line))
	{
		const int32 LineNo = Lines.GetLineNumber();
		if (Line.empty() || Line[0] == u';' || Line[0] == u'#') continue;

		if (Line[0] == u'[')
		{
			if (Line.back() != u']' || Line.size() < 3)
			{
				Fail(LineNo, FString(), TEXT("section header without a closing ']' or without a name"));
				// Keys below a broken header must not land in the previous section, so they are
				// reported as outside of a section until the next good header.
				CurrentSection = nullptr;
				continue;
			}
			CurrentSectionName = FromStd(Trim(Line.substr(1, Line.size() - 2)));
			// The pointer holds until the next header, since nothing else in this loop adds
			// sections.
			CurrentSection = &FindOrAddSection(CurrentSectionName);
			continue;
		}

		// The first '=' splits the line, so "A=b=c" has the key A and the value "b=c".
		const size_t Eq = Line.find(u'=');
		if (Eq == FStr16::npos)
		{
			Fail(LineNo, FromStd(Line), TEXT("expected Key=Value"));
			continue;
		}
		if (!CurrentSection)
		{
			Fail(LineNo, FromStd(Trim(Line.substr(0, Eq))), TEXT("key outside of a section"));
			continue;
		}

		// An operator is the first character of the key: "+Map=Two" gives Op '+' and key "Map".
		// Without one Op stays 0 and the default case applies.
		char16_t Op = 0;
		FStr16 KeyPart = Trim(Line.substr(0, Eq));
		if (!KeyPart.empty() && (KeyPart[0] == u'+' || KeyPart[0] == u'-' || KeyPart[0] == u'.' || KeyPart[0] == u'!'))
		{
			Op = KeyPart[0];
			KeyPart = Trim(KeyPart.substr(1));
		}
		if (KeyPart.empty())
		{
			Fail(LineNo, FString(), TEXT("empty key"));
			continue;
		}
		const FString Key = FromStd(KeyPart);
		// Trimming comes before unquoting, so spaces inside the quotes are not trimmed here.
		const FString Value = FromStd(UnquoteValue(Trim(Line.substr(Eq + 1))));

		FConfigEntry& Entry = CurrentSection->FindOrAddEntry(Key);
		switch (Op)
		{
		case u'+':
		{
			// '+' adds the value only when no equal one is present.
			bool bFound = false;
			for (const FConfigValue& V : Entry.Values) bFound = bFound || V.Value == Value;
			if (!bFound) Entry.Values.Add(FConfigValue(Value, SourceFile, LineNo, true));
			break;
		}
		case u'.':
			// '.' appends without that test, so duplicates are kept.
			Entry.Values.Add(FConfigValue(Value, SourceFile, LineNo, true));
			break;
		case u'-':
			// '-' removes each equal value. Going backwards, RemoveAt shifts only elements that
			// were already visited.
			for (int32 I = Entry.Values.Num() - 1; I >= 0; --I)
			{
				if (Entry.Values[I].Value == Value) Entry.Values.RemoveAt(I);
			}
			break;
		case u'!':
			// '!' empties the list whatever value the line gives; the entry itself stays.
			Entry.Values.Reset();
			break;
		default:
			// A plain key replaces the whole list: after "A=1" and "+A=2", the line "A=3" leaves
			// just 3.
			Entry.Values.Reset();
			Entry.Values.Add(FConfigValue(Value, SourceFile, LineNo, false));
			break;
		}
	}
	return bOk;
}

// ---------------------------------------------------------------------------

FConfigCacheIni::~FConfigCacheIni()
{
	for (FConfigFile* F : Branches) delete F;
}

// Reduces a path to its branch name, so different spellings share one branch:
// "Config/DefaultGame.ini" loses folder, extension and prefix and becomes "Game", the same as
// plain "Game".
FString FConfigCacheIni::BranchNameOf(const FString& Filename)
{
	FStr16 S = ToStd(Filename);
	const size_t Slash = S.find_last_of(u"/\\");
	if (Slash != FStr16::npos) S = S.substr(Slash + 1);
	if (S.size() > 4)
	{
		FStr16 Ext = S.substr(S.size() - 4);
		for (char16_t& C : Ext) C = Lower(C);
		if (Ext == u".ini") S = S.substr(0, S.size() - 4);
	}
	for (const char16_t* Prefix : {u"Default", u"Base"})
	{
		const FStr16 P(Prefix);
		// At most one prefix is removed, with exact case, and a name that is nothing but the
		// prefix is kept, so "Default" stays "Default".
		if (S.size() > P.size() && S.compare(0, P.size(), P) == 0) { S = S.substr(P.size()); break; }
	}
	return FromStd(S);
}

// Starts from an empty cache and loads the Game branch right away; other branches wait for their
// first lookup.
void FConfigCacheIni::InitializeConfigSystem()
{
	if (!GConfig) GConfig = new FConfigCacheIni();
	GConfig->ReloadFromProject();
	GConfig->FindConfigFile(GGameIni);
}

// Reads nothing itself: it drops the branches, and each one is read from disk again when next
// asked for. Values set in memory are lost with them.
void FConfigCacheIni::ReloadFromProject()
{
	for (FConfigFile* F : Branches) delete F;
	Branches.Reset();
	BranchNames.Reset();
}

namespace
{
	// "-ini:<Branch>:[<Section>]:<Key>=<Value>" switches of the command line for one branch, as
	// ini text: a run's own values over the files.
	FString CommandLineOverrides(const FString& Branch)
	{
		const FString Prefix = FString(TEXT("-ini:")) + Branch + TEXT(":[");
		FString Text;
		const FString Line = FCommandLine::Get();
		int32 I = 0;
		while (I < Line.Len())
		{
			while (I < Line.Len() && Line[I] == TEXT(' ')) ++I;
			FString Token;
			bool bQuoted = false;
			// Quotes are left out of the token but protect the spaces between them, so
			// -ini:Game:[A]:"K=x y" stays one token ending in K=x y.
			for (; I < Line.Len() && (bQuoted || Line[I] != TEXT(' ')); ++I)
			{
				if (Line[I] == TEXT('"')) bQuoted = !bQuoted;
				else Token.AppendChar(Line[I]);
			}
			if (Token.Len() <= Prefix.Len() || !EqualsNoCase(Token.Left(Prefix.Len()), Prefix)) continue;
			const FString Rest = Token.Mid(Prefix.Len());
			const int32 Close = Rest.Find(TEXT("]:"));
			// Skips a token without "]:" (negative) and one with an empty section name (0).
			if (Close <= 0) continue;
			// "-ini:Game:[Video]:Width=800" leaves "Video]:Width=800" with Close 5, which becomes
			// the lines "[Video]" and "Width=800". Since these pass through the normal parser,
			// operators such as "+Width" work as well.
			Text += TEXT("[") + Rest.Left(Close) + TEXT("]\n") + Rest.Mid(Close + 2) + TEXT("\n");
		}
		return Text;
	}
}

FConfigFile& FConfigCacheIni::LoadBranch(const FString& Branch)
{
	FConfigFile* File = new FConfigFile();
	// The branch is registered even if its file turns out to be missing or unreadable, so later
	// lookups find an empty branch and do not try the disk again.
	BranchNames.Add(Branch);
	Branches.Add(File);
	ReadBranchFile(Branch, *File);
	// Must follow the file, because the later plain value replaces the earlier one.
	ApplyCommandLineOverrides(Branch, *File);
	return *File;
}

void FConfigCacheIni::ReadBranchFile(const FString& Branch, FConfigFile& File)
{
	const FString Path = FPaths::Combine(FPaths::ProjectConfigDir(), FString(TEXT("Default")) + Branch + TEXT(".ini"));
	const int64 Size = IFileManager::Get().FileSize(*Path);
	// A negative size, as for a missing file, leaves the branch empty and is not reported as an
	// error.
	if (Size < 0) return;
	// Tested before loading, so an oversized file is never read into memory.
	if (Size > MaxConfigFileBytes)
	{
		FConfigImportError E;
		E.File = Path;
		E.Reason = TEXT("file is too large to be a config file");
		ReportImportError(E);
		return;
	}
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		FConfigImportError E;
		E.File = Path;
		E.Reason = TEXT("file could not be read");
		ReportImportError(E);
		return;
	}
	TArray<FConfigImportError> Errors;
	File.CombineFromBuffer(Text, Path, &Errors);
	for (const FConfigImportError& E : Errors) ReportImportError(E);
}

void FConfigCacheIni::ApplyCommandLineOverrides(const FString& Branch, FConfigFile& File)
{
	const FString Overrides = CommandLineOverrides(Branch);
	if (Overrides.IsEmpty()) return;
	TArray<FConfigImportError> Errors;
	File.CombineFromBuffer(Overrides, TEXT("<command line>"), &Errors);
	for (const FConfigImportError& E : Errors) ReportImportError(E);
}

// Replaces a whole branch with the given text. Neither its file nor the command line values are
// applied, and because the branch is now registered, later lookups will not load them either.
void FConfigCacheIni::SetBranchFromString(const FString& Branch, const FString& Text, const FString& SourceLabel)
{
	const FString Name = BranchNameOf(Branch);
	for (int32 I = 0; I < BranchNames.Num(); ++I)
	{
		if (EqualsNoCase(BranchNames[I], Name))
		{
			delete Branches[I];
			// Both arrays lose the same index, which keeps each name beside its file.
			Branches.RemoveAt(I);
			BranchNames.RemoveAt(I);
			break;
		}
	}
	FConfigFile* File = new FConfigFile();
	BranchNames.Add(Name);
	Branches.Add(File);
	TArray<FConfigImportError> Errors;
	File->CombineFromBuffer(Text, SourceLabel, &Errors);
	for (const FConfigImportError& E : Errors) ReportImportError(E);
}

void FConfigCacheIni::ReportImportError(const FConfigImportError& Error)
{
	// Keeps the newest 1000 errors by dropping the oldest; the log still receives each one.
	if (ImportErrors.Num() >= 1000) ImportErrors.RemoveAt(0);
	ImportErrors.Add(Error);
	UE_LOG(LogConfig, Warning, TEXT("%s"), *Error.ToString());
}

// Returns the cached branch or loads it now. Null comes back only when no name is left, as for
// "Config/".
FConfigFile* FConfigCacheIni::FindConfigFile(const FString& Filename)
{
	const FString Name = BranchNameOf(Filename);
	if (Name.IsEmpty()) return nullptr;
	for (int32 I = 0; I < BranchNames.Num(); ++I)
	{
		if (EqualsNoCase(BranchNames[I], Name)) return Branches[I];
	}
	return &LoadBranch(Name);
}

// Common path of the value getters. It may load a branch, but does not create a missing section or
// key.
const FConfigEntry* FConfigCacheIni::FindEntry(const TCHAR* Section, const TCHAR* Key, const FString& Filename)
{
	if (!Section || !Key) return nullptr;
	FConfigFile* File = FindConfigFile(Filename);
	if (!File) return nullptr;
	const FConfigSection* Sec = File->FindSection(FString(Section));
	return Sec ? Sec->FindEntry(FString(Key)) : nullptr;
}

bool FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename)
{
	const FConfigEntry* E = FindEntry(Section, Key, Filename);
	// Value is left untouched on failure, so a default the caller put there survives.
	if (!E || E->Values.Num() == 0) return false;
	Value = E->Values[0].Value;
	return true;
}

bool FConfigCacheIni::GetText(const TCHAR* Section, const TCHAR* Key, FText& Value, const FString& Filename)
{
	FString S;
	if (!GetString(Section, Key, S, Filename)) return false;
	Value = FText::FromString(S);
	return true;
}

namespace
{
	bool ParseInt64(const FString& S, int64& Out)
	{
		const std::string N = ToAscii(S);
		if (N.empty()) return false;
		char* End = nullptr;
		// Base 0 lets the prefix choose: "0x10" gives 16, "010" gives 8 and "10" gives 10. Text
		// after the number is ignored, so "12px" gives 12.
		Out = std::strtoll(N.c_str(), &End, 0);
		return End != N.c_str();
	}

	bool ParseDouble(const FString& S, double& Out)
	{
		const std::string N = ToAscii(S);
		if (N.empty()) return false;
		char* End = nullptr;
		Out = std::strtod(N.c_str(), &End);
		// Needs at least one character consumed, and refuses "inf", "nan" and overflowing text
		// such as "1e999".
		return End != N.c_str() && std::isfinite(Out);
	}
}

bool FConfigCacheIni::GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& Filename)
{
	int64 V = 0;
	// The range test on 64 bits refuses 3000000000 instead of letting the cast wrap it.
	if (!GetInt64(Section, Key, V, Filename) || V < MIN_int32 || V > MAX_int32) return false;
	Value = static_cast<int32>(V);
	return true;
}

bool FConfigCacheIni::GetInt64(const TCHAR* Section, const TCHAR* Key, int64& Value, const FString& Filename)
{
	FString S;
	return GetString(Section, Key, S, Filename) && ParseInt64(S, Value);
}

// Parses as double and then narrows. The bound lies halfway between the largest finite float and
// 2^128, the point from which rounding to nearest gives infinity.
bool FConfigCacheIni::GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& Filename)
{
	double D = 0;
	// A value that would become infinity as a float is refused like one that is not a number.
	if (!GetDouble(Section, Key, D, Filename) || std::fabs(D) >= 0x1.ffffffp+127) return false;
	Value = static_cast<float>(D);
	return true;
}

bool FConfigCacheIni::GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& Filename)
{
	FString S;
	return GetString(Section, Key, S, Filename) && ParseDouble(S, Value);
}

bool FConfigCacheIni::GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& Filename)
{
	FString S;
	if (!GetString(Section, Key, S, Filename)) return false;
	// Other text, "2" included, reads as false but still counts as found.
	Value = EqualsNoCase(S, TEXT("True")) || EqualsNoCase(S, TEXT("Yes")) || EqualsNoCase(S, TEXT("On")) || S == TEXT("1");
	return true;
}

// OutValues is cleared first, so a missing key gives 0 and an empty array.
int32 FConfigCacheIni::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& OutValues, const FString& Filename)
{
	OutValues.Reset();
	if (const FConfigEntry* E = FindEntry(Section, Key, Filename))
	{
		for (const FConfigValue& V : E->Values) OutValues.Add(V.Value);
	}
	return OutValues.Num();
}

bool FConfigCacheIni::GetSection(const TCHAR* Section, TArray<FString>& Result, const FString& Filename)
{
	Result.Reset();
	FConfigFile* File = FindConfigFile(Filename);
	const FConfigSection* Sec = (File && Section) ? File->FindSection(FString(Section)) : nullptr;
	if (!Sec) return false;
	for (const FConfigEntry& E : Sec->Entries)
	{
		// A key with three values yields three lines, and an emptied key yields none.
		for (const FConfigValue& V : E.Values) Result.Add(E.Key + TEXT("=") + V.Value);
	}
	return true;
}

bool FConfigCacheIni::DoesSectionExist(const TCHAR* Section, const FString& Filename)
{
	FConfigFile* File = FindConfigFile(Filename);
	return File && Section && File->FindSection(FString(Section)) != nullptr;
}

// Replaces all values of the key in memory, creating section and key as needed; no file is written
// here. Looking up the file first loads the branch, so a later lookup cannot load over the new
// value.
void FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename)
{
	FConfigFile* File = FindConfigFile(Filename);
	if (!File || !Section || !Key || !Value) return;
	FConfigEntry& E = File->FindOrAddSection(FString(Section)).FindOrAddEntry(FString(Key));
	E.Values.Reset();
	E.Values.Add(FConfigValue(FString(Value), FString(TEXT("<memory>")), 0, false));
}

void FConfigCacheIni::SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& Filename)
{
	// Stored as text, so the getters parse it as if it came from a file.
	SetString(Section, Key, *FString::Printf(TEXT("%d"), Value), Filename);
}

void FConfigCacheIni::SetFloat(const TCHAR* Section, const TCHAR* Key, float Value, const FString& Filename)
{
	SetString(Section, Key, *FString::Printf(TEXT("%f"), Value), Filename);
}

void FConfigCacheIni::SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& Filename)
{
	SetString(Section, Key, Value ? TEXT("True") : TEXT("False"), Filename);
}
