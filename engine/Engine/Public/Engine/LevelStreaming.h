#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "LevelStreaming.generated.h"

class ULevel;

// A request to have another map's level in the world. The world applies the
// request at the start of its next tick (or at FlushLevelStreaming): loading
// adds the map's actors as a level of this world; unloading ends their play
// with RemovedFromWorld and removes the level.
UCLASS()
class ENGINE_API ULevelStreaming : public UObject
{
	GENERATED_BODY()
public:
	ULevelStreaming();

	// Long package name of the map, "/Game/Maps/Sub".
	void SetWorldAssetByPackageName(FName InPackageName) { PackageName = InPackageName; }
	FName GetWorldAssetPackageFName() const { return PackageName; }

	void SetShouldBeLoaded(bool bInShouldBeLoaded) { bShouldBeLoaded = bInShouldBeLoaded; }
	bool ShouldBeLoaded() const { return bShouldBeLoaded; }
	void SetShouldBeVisible(bool bInShouldBeVisible) { bShouldBeVisible = bInShouldBeVisible; }
	bool GetShouldBeVisibleFlag() const { return bShouldBeVisible; }
	bool IsLevelLoaded() const { return LoadedLevel != nullptr; }
	bool IsLevelVisible() const;
	ULevel* GetLoadedLevel() const { return LoadedLevel; }
	// Reason of the last failed load (missing or malformed map), empty otherwise.
	const FString& GetLastLoadError() const { return LastLoadError; }

private:
	friend class UWorld;

	UPROPERTY()
	FName PackageName;
	UPROPERTY()
	ULevel* LoadedLevel;

	bool bShouldBeLoaded = false;
	bool bShouldBeVisible = true;
	FString LastLoadError;
	FString LastFailedPackage;
};
