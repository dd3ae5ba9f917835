#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Templates/SubclassOf.h"
// BEGIN AUDIO/FX INCLUDES (collision helper)
#include "Particles/ParticleSystemComponent.h"
// END AUDIO/FX INCLUDES
#include "GameplayStatics.generated.h"

class USaveGame;
class AActor;
enum class ESpawnActorCollisionHandlingMethod : uint8;

UCLASS()
class ENGINE_API UGameplayStatics : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// ---- Save games (GameplayStaticsSaveGame.cpp) -----------------------------
	// Slots are files <project>/Saved/SaveGames/<Slot>.sav (user index 0) or
	// User<UserIndex>/<Slot>.sav. Slot names that could leave that folder are refused.

	// Null for a null or abstract class.
	static USaveGame* CreateSaveGameObject(TSubclassOf<USaveGame> SaveGameClass);
	// Written to a temporary file that then replaces the slot, so a failed write
	// leaves the previous save as it was.
	static bool SaveGameToSlot(USaveGame* SaveGameObject, const FString& SlotName, const int32 UserIndex);
	// Null when the slot is missing, unreadable, corrupt, of a newer format or
	// of a class that is not a save game.
	static USaveGame* LoadGameFromSlot(const FString& SlotName, const int32 UserIndex);
	static bool DoesSaveGameExist(const FString& SlotName, const int32 UserIndex);
	static bool DeleteGameInSlot(const FString& SlotName, const int32 UserIndex);
	static bool SaveGameToMemory(USaveGame* SaveGameObject, TArray<uint8>& OutSaveData);
	static USaveGame* LoadGameFromMemory(const TArray<uint8>& SaveData);
	// A slot's file as bytes, written the same way as a save game and read without being checked.
	static bool SaveDataToSlot(const TArray<uint8>& InSaveData, const FString& SlotName, const int32 UserIndex);
	static bool LoadDataFromSlot(TArray<uint8>& OutSaveData, const FString& SlotName, const int32 UserIndex);

	// BEGIN AUDIO/FX (collision helper; GameplayStaticsAudioFx.cpp) -------------
	// Nothing plays or spawns without a sound or template, without a world, or
	// on a dedicated server.

	// Fire and forget: reported to the presentation event sink only.
	static void PlaySoundAtLocation(const UObject* WorldContextObject, class USoundBase* Sound, FVector Location, FRotator Rotation,
	                                float VolumeMultiplier = 1.f, float PitchMultiplier = 1.f, float StartTime = 0.f,
	                                class USoundAttenuation* AttenuationSettings = nullptr,
	                                class USoundConcurrency* ConcurrencySettings = nullptr, const class AActor* OwningActor = nullptr);
	// A playing audio component registered in the world at Location.
	static class UAudioComponent* SpawnSoundAtLocation(const UObject* WorldContextObject, class USoundBase* Sound, FVector Location,
	                                             FRotator Rotation = FRotator::ZeroRotator, float VolumeMultiplier = 1.f,
	                                             float PitchMultiplier = 1.f, float StartTime = 0.f,
	                                             class USoundAttenuation* AttenuationSettings = nullptr,
	                                             class USoundConcurrency* ConcurrencySettings = nullptr, bool bAutoDestroy = true);
	// A particle component at the transform, owned by the world and not registered.
	static UParticleSystemComponent* SpawnEmitterAtLocation(const UObject* WorldContextObject, UParticleSystem* EmitterTemplate,
	                                                        FVector Location, FRotator Rotation = FRotator::ZeroRotator,
	                                                        FVector Scale = FVector(1.f, 1.f, 1.f), bool bAutoDestroy = true,
	                                                        EPSCPoolMethod PoolingMethod = EPSCPoolMethod::None,
	                                                        bool bAutoActivateSystem = true);
	// END AUDIO/FX --------------------------------------------------------------

	// BEGIN WORLD (world helper; GameplayStaticsWorld.cpp) -----------------------
	// Every function takes the world of WorldContextObject; without one it does
	// nothing and returns null, 0 or false.

	static class UGameInstance* GetGameInstance(const UObject* WorldContextObject);
	static class APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
	static class APawn* GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex);
	static class ACharacter* GetPlayerCharacter(const UObject* WorldContextObject, int32 PlayerIndex);
	static class AGameModeBase* GetGameMode(const UObject* WorldContextObject);
	static class AGameStateBase* GetGameState(const UObject* WorldContextObject);
	// The map's short name, play-in-editor prefix removed unless asked to keep it.
	static FString GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString = true);
	// Travels to the map at the start of the next engine frame; the game instance stays.
	static void OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute = true, FString Options = FString());
	// Streams a map in as a level of the world (immediately when bShouldBlockOnLoad).
	static void LoadStreamLevel(const UObject* WorldContextObject, FName LevelName, bool bMakeVisibleAfterLoad, bool bShouldBlockOnLoad);
	// Streams it out again: its actors end play with RemovedFromWorld.
	static void UnloadStreamLevel(const UObject* WorldContextObject, FName LevelName, bool bShouldBlockOnUnload);
	static bool SetGamePaused(const UObject* WorldContextObject, bool bPaused);
	static bool IsGamePaused(const UObject* WorldContextObject);
	static void SetGlobalTimeDilation(const UObject* WorldContextObject, float TimeDilation);
	static float GetGlobalTimeDilation(const UObject* WorldContextObject);
	static float GetTimeSeconds(const UObject* WorldContextObject);
	static float GetRealTimeSeconds(const UObject* WorldContextObject);
	static float GetWorldDeltaSeconds(const UObject* WorldContextObject);
	static void GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, TArray<AActor*>& OutActors);
	static void GetAllActorsWithTag(const UObject* WorldContextObject, FName Tag, TArray<AActor*>& OutActors);
	// A deferred spawn (nothing plays until FinishSpawningActor).
	static AActor* BeginDeferredActorSpawnFromClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, const FTransform& SpawnTransform,
	                                                ESpawnActorCollisionHandlingMethod CollisionHandlingOverride, AActor* Owner = nullptr);
	static AActor* FinishSpawningActor(AActor* Actor, const FTransform& SpawnTransform);
	// END WORLD --------------------------------------------------------------------

	// ---- Stand-in additions for tests -----------------------------------------

	// Why the last save-game call failed (empty after a success).
	static const FString& GetLastSaveGameError();
	// The path a slot is stored at; empty for a refused slot name.
	static FString GetSaveGameFilePath(const FString& SlotName, int32 UserIndex);
	static bool IsValidSaveSlotName(const FString& SlotName);

	enum class ESaveWriteFault : uint8
	{
		None,
		// The temporary file receives only part of the data, then writing fails.
		FailWrite,
		// The temporary file is complete but replacing the slot fails.
		FailReplace,
		// The process is killed (SIGKILL) once half of the data is in the temporary file: a test
		// sets it in a child process to see what a save cut off midway leaves behind.
		KillMidway,
	};
	// Makes the next SaveGameToSlot calls fail at that step until reset to None.
	static void SetSaveWriteFaultForTesting(ESaveWriteFault Fault);
	// Lowers the largest save file a slot takes and gives (0: the normal limit).
	static void SetMaxSaveFileBytesForTesting(int64 MaxBytes);
};
