#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Templates/SubclassOf.h"
#include "Engine/EngineTypes.h"
#include "GameInstance.generated.h"

class UEngine;
class UWorld;
class ULocalPlayer;
class APlayerController;
class UGameInstanceSubsystem;
class UGameViewportClient;
struct FWorldContext;

// The game session at this machine: outlives map travel, owns the local
// players and the game-instance subsystems (created in Init, deinitialised in Shutdown).
UCLASS()
class ENGINE_API UGameInstance : public UObject
{
	GENERATED_BODY()
public:
	UGameInstance();

	// Creates the engine world context (a game world by default) this instance plays in.
	void InitializeStandalone(FName InWorldName = NAME_None, class UPackage* InWorldPackage = nullptr);
	// Stand-in: like InitializeStandalone for another kind of world (a play-in-editor
	// instance uses PIEInstance for its package prefix).
	void InitializeForWorldType(EWorldType::Type WorldType, int32 PIEInstance = -1);
	virtual void Init();
	virtual void Shutdown();
	virtual void OnWorldChanged(UWorld* OldWorld, UWorld* NewWorld) {}
	virtual void LoadComplete(const float LoadTime, const FString& MapName) {}

	virtual UWorld* GetWorld() const override;
	FWorldContext* GetWorldContext() const { return WorldContext; }
	UEngine* GetEngine() const;

	// Local players
	ULocalPlayer* CreateLocalPlayer(int32 ControllerId, FString& OutError, bool bSpawnPlayerController);
	int32 AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId);
	bool RemoveLocalPlayer(ULocalPlayer* ExistingPlayer);
	const TArray<ULocalPlayer*>& GetLocalPlayers() const { return LocalPlayers; }
	int32 GetNumLocalPlayers() const { return LocalPlayers.Num(); }
	ULocalPlayer* GetLocalPlayerByIndex(int32 Index) const;
	ULocalPlayer* GetFirstGamePlayer() const { return GetLocalPlayerByIndex(0); }
	APlayerController* GetFirstLocalPlayerController(const UWorld* World = nullptr) const;
	// Stand-in: the viewport opens with the first local player, so a dedicated server has none.
	UGameViewportClient* GetGameViewportClient() const { return ViewportClient; }

	// Subsystems
	UGameInstanceSubsystem* GetSubsystemBase(TSubclassOf<UGameInstanceSubsystem> SubsystemClass) const;
	template <class TSubsystemClass>
	TSubsystemClass* GetSubsystem() const
	{
		return static_cast<TSubsystemClass*>(GetSubsystemBase(TSubsystemClass::StaticClass()));
	}
	const TArray<UGameInstanceSubsystem*>& GetSubsystemArray() const { return Subsystems; }
	bool IsInitialized() const { return bInitialized; }

private:
	friend class UEngine;

	UPROPERTY()
	TArray<ULocalPlayer*> LocalPlayers;
	UPROPERTY()
	TArray<UGameInstanceSubsystem*> Subsystems;
	UPROPERTY()
	UGameViewportClient* ViewportClient = nullptr;

	FWorldContext* WorldContext = nullptr;
	bool bInitialized = false;
};
