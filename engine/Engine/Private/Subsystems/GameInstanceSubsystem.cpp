/*
 * Reaches the game instance through the outer object and the world through that instance, giving
 * null when the outer is no game instance.
 */
#include "Subsystems/GameInstanceSubsystem.h"

#include "Subsystems/WorldSubsystem.h"
#include "Engine/World.h"
#include "Engine/GameInstance.h"
#include "Tickable.h"

UGameInstanceSubsystem::UGameInstanceSubsystem()
{
}

UGameInstance* UGameInstanceSubsystem::GetGameInstance() const
{
	return Cast<UGameInstance>(GetOuter());
}

UWorld* UGameInstanceSubsystem::GetWorld() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetWorld() : nullptr;
}
