/*
 * Reaches the game instance's store of parked save records from a world context object, and gives
 * a water source its own parked record.
 */
#include "core/VellmoraFarmPersistence.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"

UVellmoraFarmPersistence* UVellmoraFarmPersistence::Get(const UObject* WorldContextObject)
{
	if (!WorldContextObject || !GEngine)
	{
		return nullptr;
	}
	const UWorld* World = GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull);
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UVellmoraFarmPersistence>() : nullptr;
}

bool UVellmoraFarmPersistence::TakePendingSource(FName SourceId, FVellmoraFarmWaterSaveData& OutRecord)
{
	const FVellmoraFarmWaterSaveData* Found = PendingWaterSources.Find(SourceId);
	if (!Found)
	{
		return false;
	}
	OutRecord = *Found;
	// The record leaves the store once handed out, so a second call with the same id returns false
	// and leaves its OutRecord untouched.
	PendingWaterSources.Remove(SourceId);
	return true;
}
