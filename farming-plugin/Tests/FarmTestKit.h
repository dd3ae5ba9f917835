#pragma once

#include "CoreMinimal.h"
#include "HAL/UnrealMemory.h"
#include "Misc/PackageName.h"
#include "UObject/UnrealType.h"
#include "core/VellmoraFarmSettings.h"

// The plug-in's own content, mounted where the game mounts it.
inline void MountFarmContent()
{
	FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Content/"));
}

// Every test that changes the farm settings holds one: it copies each reflected property of the
// settings' default object when made and puts them all back when it goes, so no change outlives its
// test, however the settings grow.
class FScopedFarmSettings
{
public:
	FScopedFarmSettings() : Settings(GetMutableDefault<UVellmoraFarmSettings>())
	{
		for (TFieldIterator<FProperty> It(Settings->GetClass()); It; ++It)
		{
			FProperty* Property = *It;
			void* Copy = FMemory::Malloc((SIZE_T)FMath::Max(Property->GetSize(), 1), (uint32)FMath::Max(Property->GetMinAlignment(), 16));
			Property->InitializeValue(Copy);
			Property->CopyCompleteValue(Copy, Property->ContainerPtrToValuePtr<void>(Settings));
			Saved.Add({Property, Copy});
		}
	}

	~FScopedFarmSettings()
	{
		for (const FSaved& Each : Saved)
		{
			Each.Property->CopyCompleteValue(Each.Property->ContainerPtrToValuePtr<void>(Settings), Each.Copy);
			Each.Property->DestroyValue(Each.Copy);
			FMemory::Free(Each.Copy);
		}
	}

	FScopedFarmSettings(const FScopedFarmSettings&) = delete;
	FScopedFarmSettings& operator=(const FScopedFarmSettings&) = delete;

	UVellmoraFarmSettings* operator->() const { return Settings; }

private:
	struct FSaved
	{
		FProperty* Property;
		void* Copy;
	};
	UVellmoraFarmSettings* Settings;
	TArray<FSaved> Saved;
};
