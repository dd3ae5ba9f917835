#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

#include <string>
#include <unordered_map>

// Ini files with the engine's conventions. A "branch" (Game, Engine, Input...)
// is the combination of its files in order: the engine's Base<Branch>.ini, then
// the project's Default<Branch>.ini; later files override earlier ones. Every
// value remembers the file and line it came from so that errors can say where.

// One value of a key, with where it was read.
struct CORE_API FConfigValue
{
	FConfigValue() = default;
	FConfigValue(const FString& InValue, const FString& InFile, int32 InLine, bool bInArrayElement)
		: Value(InValue), File(InFile), Line(InLine), bArrayElement(bInArrayElement)
	{
	}

	const FString& GetValue() const { return Value; }
	const FString& GetSavedValue() const { return Value; }

	FString Value;
	FString File;
	int32 Line = 0;
	// Written as "+Key=" or ".Key=": one element of an array, never a whole array.
	bool bArrayElement = false;
};

// A key and its values in file order. A key cleared with "!Key=" stays with no
// values so that readers can tell "set to empty" from "not set".
struct CORE_API FConfigEntry
{
	FString Key;
	TArray<FConfigValue> Values;
};

// Where each of a list of names (kept in file order by its owner) stands, compared without case,
// so that files of many sections and keys read in time proportional to their size. Short lists
// are searched in place; from a few dozen names on they are hashed.
class CORE_API FConfigNameIndex
{
public:
	// The index of Name among the Num names NameAt gives, or INDEX_NONE.
	int32 Find(const FString& Name, int32 Num, TFunctionRef<const FString&(int32)> NameAt) const;
	// The owner has just added name Num - 1.
	void Added(int32 Num, TFunctionRef<const FString&(int32)> NameAt);

private:
	std::unordered_map<std::u16string, int32> Indices;
};

class CORE_API FConfigSection
{
public:
	// Keys compare without case.
	const FConfigEntry* FindEntry(const FString& Key) const;
	FConfigEntry* FindEntry(const FString& Key);
	FConfigEntry& FindOrAddEntry(const FString& Key);
	const FConfigValue* Find(const FString& Key) const;
	// Every value of the key in order.
	void MultiFind(const FString& Key, TArray<FString>& OutValues) const;
	int32 Num() const { return Entries.Num(); }

	// In file order; add through FindOrAddEntry, which keeps the index.
	TArray<FConfigEntry> Entries;

private:
	FConfigNameIndex EntryIndex;
};

class CORE_API FConfigFile
{
public:
	const FConfigSection* FindSection(const FString& Name) const;
	FConfigSection* FindSection(const FString& Name);
	FConfigSection& FindOrAddSection(const FString& Name);

	// Applies ini text on top of what the file holds. Malformed lines are
	// reported to OutErrors (and skipped); returns false when any line was bad.
	bool CombineFromBuffer(const FString& Text, const FString& SourceFile, TArray<struct FConfigImportError>* OutErrors = nullptr);

	TArray<FString> SourceFiles;
	// In file order, one name per section; add through FindOrAddSection, which keeps the index.
	TArray<FString> SectionNames;
	TArray<FConfigSection> Sections;

private:
	FConfigNameIndex SectionIndex;
};

// Something in config that could not be used: a malformed line, or a value the
// property it names could not import. Kept for tests and reported to the log.
struct CORE_API FConfigImportError
{
	FString File;
	int32 Line = 0;
	FString Section;
	FString Key;
	FString Reason;

	// "File:Line: [Section] Key: Reason"
	FString ToString() const;
};

class CORE_API FConfigCacheIni
{
public:
	FConfigCacheIni() = default;
	~FConfigCacheIni();
	FConfigCacheIni(const FConfigCacheIni&) = delete;
	FConfigCacheIni& operator=(const FConfigCacheIni&) = delete;

	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename);
	bool GetText(const TCHAR* Section, const TCHAR* Key, FText& Value, const FString& Filename);
	bool GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& Filename);
	bool GetInt64(const TCHAR* Section, const TCHAR* Key, int64& Value, const FString& Filename);
	bool GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& Filename);
	bool GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& Filename);
	bool GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& Filename);
	int32 GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& OutValues, const FString& Filename);
	// "Key=Value" lines of the section, one per value.
	bool GetSection(const TCHAR* Section, TArray<FString>& Result, const FString& Filename);
	bool DoesSectionExist(const TCHAR* Section, const FString& Filename);

	// Memory only: nothing is written back to disk.
	void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename);
	void SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& Filename);
	void SetFloat(const TCHAR* Section, const TCHAR* Key, float Value, const FString& Filename);
	void SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& Filename);
	void Flush(bool bRemoveFromCache, const FString& Filename = FString()) {}

	// The combined branch that Filename names ("Game", "DefaultGame.ini", GGameIni),
	// read from disk on first use.
	FConfigFile* FindConfigFile(const FString& Filename);

	// Creates GConfig if needed and reads the project's files.
	static void InitializeConfigSystem();

	// ---- Stand-in additions for tests and the host ----------------------------

	// Drops every branch; the next read takes the files again from the
	// current FPaths::ProjectConfigDir() (set the project dir first).
	void ReloadFromProject();
	// Replaces a branch with the given ini text alone (tests that need no files).
	void SetBranchFromString(const FString& Branch, const FString& Text, const FString& SourceLabel);

	// Problems found in config since the last ClearImportErrors: bad lines and
	// values that a property could not import. Each is also logged once.
	const TArray<FConfigImportError>& GetLastImportErrors() const { return ImportErrors; }
	void ClearImportErrors() { ImportErrors.Reset(); }
	void ReportImportError(const FConfigImportError& Error);

	// Branch name of a file name: "/x/DefaultGame.ini" and "Game" both give "Game".
	static FString BranchNameOf(const FString& Filename);

private:
	FConfigFile& LoadBranch(const FString& Branch);
	void ReadBranchFile(const FString& Branch, FConfigFile& File);
	// "-ini:<Branch>:[<Section>]:<Key>=<Value>" switches set values over the files.
	void ApplyCommandLineOverrides(const FString& Branch, FConfigFile& File);
	const FConfigEntry* FindEntry(const TCHAR* Section, const TCHAR* Key, const FString& Filename);

	TArray<FString> BranchNames;
	// Owned; pointers stay valid while other branches are added.
	TArray<FConfigFile*> Branches;
	TArray<FConfigImportError> ImportErrors;
};

extern CORE_API FConfigCacheIni* GConfig;
// The game branch ("Game"); pass it as Filename.
extern CORE_API FString GGameIni;
extern CORE_API FString GEngineIni;
extern CORE_API FString GInputIni;
