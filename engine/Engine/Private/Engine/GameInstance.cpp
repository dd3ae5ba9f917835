/*
 * Owns the local players, their shared viewport client and the game instance subsystems, and links
 * them to an engine world context. Initialization finds or makes the context, roots the object and
 * creates the subsystems; Shutdown releases them and the root again. Adding the first player
 * creates the viewport client, and removing a player takes its controller and widgets along.
 */
#include "Engine/GameInstance.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Player.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/SubsystemCollection.h"

UGameInstance::UGameInstance()
{
}

void UGameInstance::InitializeStandalone(FName InWorldName, UPackage* InWorldPackage)
{
	InitializeForWorldType(EWorldType::Game);
}

void UGameInstance::InitializeForWorldType(EWorldType::Type WorldType, int32 PIEInstance)
{
	// An existing context is kept with its own PIEInstance. Without an engine there is no context,
	// and GetWorld returns null.
	if (GEngine && !WorldContext)
	{
		WorldContext = &GEngine->CreateNewWorldContext(WorldType);
		WorldContext->OwningGameInstance = this;
		WorldContext->PIEInstance = PIEInstance;
	}
	// Rooting keeps the garbage collector from taking the instance until Shutdown unroots it.
	AddToRoot();
	Init();
}

void UGameInstance::Init()
{
	if (bInitialized)
	{
		return;
	}
	// Set before the subsystems are made, so an Init call from one of them returns at once.
	bInitialized = true;
	TArray<USubsystem*> Created;
	FSubsystemCollectionBase Collection(this, UGameInstanceSubsystem::StaticClass());
	Collection.Initialize(Created);
	for (USubsystem* Subsystem : Created)
	{
		Subsystems.Add(static_cast<UGameInstanceSubsystem*>(Subsystem));
	}
}

void UGameInstance::Shutdown()
{
	if (!bInitialized)
	{
		return;
	}
	bInitialized = false;
	TArray<USubsystem*> ToDeinit;
	for (UGameInstanceSubsystem* Subsystem : Subsystems)
	{
		ToDeinit.Add(Subsystem);
	}
	// Subsystems is still filled here, so one subsystem can find another while it shuts down.
	FSubsystemCollectionBase::Deinitialize(ToDeinit);
	Subsystems.Empty();
	if (ViewportClient)
	{
		ViewportClient->RemoveAllViewportWidgets();
	}
	LocalPlayers.Empty();
	RemoveFromRoot();
}

UWorld* UGameInstance::GetWorld() const
{
	return WorldContext ? WorldContext->World() : nullptr;
}

UEngine* UGameInstance::GetEngine() const
{
	return GEngine;
}

ULocalPlayer* UGameInstance::CreateLocalPlayer(int32 ControllerId, FString& OutError, bool bSpawnPlayerController)
{
	// Only this method checks for a controller id in use; AddLocalPlayer accepts the id it is
	// given.
	for (ULocalPlayer* Existing : LocalPlayers)
	{
		if (Existing && Existing->GetControllerId() == ControllerId)
		{
			OutError = FString::Printf(TEXT("A local player already uses controller %d"), ControllerId);
			return nullptr;
		}
	}
	ULocalPlayer* NewPlayer = NewObject<ULocalPlayer>(this, ULocalPlayer::StaticClass());
	AddLocalPlayer(NewPlayer, ControllerId);
	UWorld* World = GetWorld();
	if (bSpawnPlayerController && World)
	{
		if (!NewPlayer->SpawnPlayActor(FString(), OutError, World))
		{
			// Undoes AddLocalPlayer, so a failed spawn leaves no player behind; OutError comes
			// from SpawnPlayActor.
			RemoveLocalPlayer(NewPlayer);
			return nullptr;
		}
	}
	return NewPlayer;
}

int32 UGameInstance::AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId)
{
	if (!NewPlayer)
	{
		return INDEX_NONE;
	}
	NewPlayer->SetControllerId(ControllerId);
	if (!ViewportClient)
	{
		ViewportClient = NewObject<UGameViewportClient>(this, UGameViewportClient::StaticClass());
	}
	NewPlayer->ViewportClient = ViewportClient;
	// For a player already listed this returns its present index and adds no second entry.
	return LocalPlayers.AddUnique(NewPlayer);
}

bool UGameInstance::RemoveLocalPlayer(ULocalPlayer* ExistingPlayer)
{
	if (!ExistingPlayer || !LocalPlayers.Contains(ExistingPlayer))
	{
		return false;
	}
	if (APlayerController* PC = ExistingPlayer->PlayerController)
	{
		if (UWorld* World = PC->GetWorld())
		{
			// Logout needs the controller alive and still tied to its player, so it comes before
			// the unlinking and Destroy.
			if (AGameModeBase* GameMode = World->GetAuthGameMode())
			{
				GameMode->Logout(PC);
			}
		}
		PC->Player = nullptr;
		PC->Destroy();
		ExistingPlayer->PlayerController = nullptr;
	}
	if (ViewportClient)
	{
		// The index must be looked up before the removal below; afterwards Find would give
		// INDEX_NONE.
		ViewportClient->NotifyPlayerRemoved(LocalPlayers.Find(ExistingPlayer), ExistingPlayer);
	}
	LocalPlayers.Remove(ExistingPlayer);
	return true;
}

ULocalPlayer* UGameInstance::GetLocalPlayerByIndex(int32 Index) const
{
	return LocalPlayers.IsValidIndex(Index) ? LocalPlayers[Index] : nullptr;
}

APlayerController* UGameInstance::GetFirstLocalPlayerController(const UWorld* World) const
{
	for (ULocalPlayer* Player : LocalPlayers)
	{
		// A null World accepts a controller from any world.
		if (Player && Player->PlayerController && (!World || Player->PlayerController->GetWorld() == World))
		{
			return Player->PlayerController;
		}
	}
	return nullptr;
}

UGameInstanceSubsystem* UGameInstance::GetSubsystemBase(TSubclassOf<UGameInstanceSubsystem> SubsystemClass) const
{
	UClass* Class = SubsystemClass.Get();
	if (!Class)
	{
		return nullptr;
	}
	// An exact class match wins over a derived one, whatever their order in the list. Only when
	// there is none does the second loop take the first subsystem derived from the class.
	for (UGameInstanceSubsystem* Subsystem : Subsystems)
	{
		if (Subsystem && Subsystem->GetClass() == Class)
		{
			return Subsystem;
		}
	}
	for (UGameInstanceSubsystem* Subsystem : Subsystems)
	{
		if (Subsystem && Subsystem->IsA(Class))
		{
			return Subsystem;
		}
	}
	return nullptr;
}
