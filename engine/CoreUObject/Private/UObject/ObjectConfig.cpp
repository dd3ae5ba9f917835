/*
 * Loads config properties of an object from the ini sections named after its class and that
 * class's config superclasses. LoadConfig gathers the sections with the base class first, then
 * gives each property its own FPropertyConfigLoad, which imports the values into a temporary. The
 * temporary is copied into the object only if a value was found and none failed, so a bad line
 * never leaves a property half changed.
 */
#include "UObject/Object.h"

#include "Content/PropertyTextImport.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

namespace
{
	// Carries one property through all sections. Both flags accumulate across ApplySection calls,
	// and Section must be set before each call because error reports quote it.
	struct FPropertyConfigLoad
	{
		const FProperty* Property;
		UObject* Owner;
		VeContent::FTempPropertyValue& Temp;
		FString Section;
		bool bAnyValue = false;
		bool bFailed = false;

		FPropertyConfigLoad(const FProperty* InProperty, UObject* InOwner, VeContent::FTempPropertyValue& InTemp)
			: Property(InProperty), Owner(InOwner), Temp(InTemp)
		{
		}

		void Import(const FConfigValue& Value, const FString& Key, int32 Index, bool bAppend)
		{
			// Set before the import is tried, so it means "config mentioned this property";
			// LoadConfig also checks bFailed before it commits.
			bAnyValue = true;
			FString Reason;
			if (!VeContent::ImportValueInPlace(Property, Temp.Get(), Index, bAppend, Value.Value, Owner, Reason))
			{
				Fail(Value, Key, Reason);
			}
		}

		void Fail(const FConfigValue& Value, const FString& Key, const FString& Reason)
		{
			bFailed = true;
			FConfigImportError Error;
			Error.File = Value.File;
			Error.Line = Value.Line;
			Error.Section = Section;
			Error.Key = Key;
			Error.Reason = Reason + TEXT(" (the property keeps its default)");
			GConfig->ReportImportError(Error);
		}

		void ApplySection(const FConfigSection& Config)
		{
			const FString Key = Property->GetName();
			if (Property->ArrayDim > 1)
			{
				// "Key=" lines fill elements in order, "Key[i]=" one element.
				if (const FConfigEntry* Entry = Config.FindEntry(Key))
				{
					for (int32 I = 0; I < Entry->Values.Num() && !bFailed; ++I)
					{
						// With three elements and four plain lines, the first three are imported
						// and the fourth fails, which discards all of them.
						if (I >= Property->ArrayDim)
						{
							Fail(Entry->Values[I], Key, FString::Printf(TEXT("more values than the %d elements of the fixed array"), Property->ArrayDim));
							break;
						}
						Import(Entry->Values[I], Key, I, false);
					}
				}
				// Indexed keys are handled after the plain ones, so within a section "Key[1]"
				// overrides the second plain line.
				const FString Prefix = Key + TEXT("[");
				for (const FConfigEntry& Entry : Config.Entries)
				{
					if (bFailed) break;
					if (Entry.Values.Num() == 0 || !Entry.Key.StartsWith(Prefix, ESearchCase::IgnoreCase) || !Entry.Key.EndsWith(TEXT("]"))) continue;
					const FString Digits = Entry.Key.Mid(Prefix.Len(), Entry.Key.Len() - Prefix.Len() - 1);
					// Up to six digits are built up by place, so "12" goes 0, 1, 12 and the
					// largest result, 999999, fits in int32. Empty brackets leave -1 and a
					// non-digit sets it, and the range check below then rejects the entry.
					int32 Index = Digits.IsEmpty() || Digits.Len() > 6 ? -1 : 0;
					for (TCHAR C : Digits)
					{
						if (C < TEXT('0') || C > TEXT('9')) { Index = -1; break; }
						Index = Index * 10 + (C - TEXT('0'));
					}
					if (Index < 0 || Index >= Property->ArrayDim)
					{
						Fail(Entry.Values.Last(), Entry.Key, FString::Printf(TEXT("not an element of the fixed array of %d"), Property->ArrayDim));
						break;
					}
					Import(Entry.Values.Last(), Entry.Key, Index, false);
				}
				return;
			}

			const FConfigEntry* Entry = Config.FindEntry(Key);
			if (!Entry) return;
			if (CastField<FArrayProperty>(Property))
			{
				// Config holds the whole array: it replaces the defaults.
				bAnyValue = true;
				// Emptied for each section that has the key, so a subclass's list replaces its
				// parent's instead of extending it. A key with no values therefore gives an empty
				// array.
				VeContent::EmptyArrayValue(Property, Temp.Get());
				for (const FConfigValue& Value : Entry->Values)
				{
					if (bFailed) break;
					Import(Value, Key, -1, Value.bArrayElement);
				}
				return;
			}
			if (Entry->Values.Num() > 0) Import(Entry->Values.Last(), Key, -1, false);
		}
	};
}

void UObject::LoadConfig(UClass* ConfigClass, const TCHAR* Filename, uint32 PropagationFlags, FProperty* PropertyToLoad)
{
	UClass* Class = ConfigClass ? ConfigClass : GetClass();
	if (!Class || !Class->HasAnyClassFlags(CLASS_Config) || !GConfig) return;

	const FString File = (Filename && *Filename) ? FString(Filename) : Class->ClassConfigName.ToString();
	FConfigFile* Config = GConfig->FindConfigFile(File);
	if (!Config) return;

	// Sections of config super classes first, so a subclass's section wins.
	TArray<const UClass*> Chain;
	for (const UClass* C = Class; C; C = C->GetSuperClass())
	{
		// Inserting at the front reverses the walk: C, B, A from derived to base becomes A, B, C.
		if (C->HasAnyClassFlags(CLASS_Config)) Chain.Insert(C, 0);
	}
	TArray<FString> SectionNames;
	TArray<const FConfigSection*> Sections;
	for (const UClass* C : Chain)
	{
		// The section name is the full class path, such as /Script/CoreUObject.Object. It and the
		// section are stored at the same index in the two arrays.
		const FString Name = C->GetPathName();
		if (const FConfigSection* Section = Config->FindSection(Name))
		{
			SectionNames.Add(Name);
			Sections.Add(Section);
		}
	}
	if (Sections.Num() == 0) return;

	// Offsets of this class's properties are applied to this object, so ConfigClass must be the
	// object's own class or one of its superclasses.
	for (TFieldIterator<FProperty> It(Class); It; ++It)
	{
		FProperty* Property = *It;
		if (!Property->HasAnyPropertyFlags(CPF_Config) || (PropertyToLoad && Property != PropertyToLoad)) continue;
		void* Value = Property->ContainerPtrToValuePtr<void>(this);
		VeContent::FTempPropertyValue Temp(Property, Value);
		FPropertyConfigLoad Load(Property, this, Temp);
		for (int32 I = 0; I < Sections.Num() && !Load.bFailed; ++I)
		{
			Load.Section = SectionNames[I];
			Load.ApplySection(*Sections[I]);
		}
		if (Load.bAnyValue && !Load.bFailed) Temp.CopyTo(Value);
	}
}

void UObject::SaveConfig(uint64 Flags, const TCHAR* Filename, FConfigCacheIni* Config, bool bAllowCopyToDefaultObject)
{
	// Settings are edited in the ini files; nothing writes them back at run time.
}
