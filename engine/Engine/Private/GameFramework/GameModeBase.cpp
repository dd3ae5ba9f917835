/*
 * Creates the shared game state, logs players in and gives them pawns. Login spawns a controller
 * and its player state; PostLogin then leads through HandleStartingNewPlayer and RestartPlayer to
 * a chosen start, a spawned pawn and its possession. GameState is created while this actor
 * initializes, so it is there to take in player states at login. Each spawn can fail, and the
 * steps after it check for null.
 */
#include "GameFramework/GameModeBase.h"

#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/PlayerStart.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/WorldSettings.h"
#include "Engine/World.h"
#include "EngineUtils.h"

AGameModeBase::AGameModeBase()
	: DefaultPawnClass(APawn::StaticClass())
	, PlayerControllerClass(APlayerController::StaticClass())
	, GameStateClass(AGameStateBase::StaticClass())
	, PlayerStateClass(APlayerState::StaticClass())
	, GameState(nullptr)
{
	bReplicates = false;
}

void AGameModeBase::InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage)
{
}

void AGameModeBase::PreInitializeComponents()
{
	Super::PreInitializeComponents();
	// Runs before this actor's components initialize, so GameState can already be used there and
	// in BeginPlay.
	InitGameState();
}

void AGameModeBase::InitGameState()
{
	UWorld* World = GetWorld();
	// An existing GameState is kept, so a second call does not spawn another.
	if (!World || GameState)
	{
		return;
	}
	FActorSpawnParameters Params;
	Params.Owner = this;
	Params.ObjectFlags = RF_Transient;
	// An unset class falls back to the base class, so a game mode with no class chosen still gets
	// a game state. Player states and controllers fall back the same way.
	UClass* Class = GameStateClass.Get() ? GameStateClass.Get() : AGameStateBase::StaticClass();
	GameState = Cast<AGameStateBase>(World->SpawnActor(Class, (const FVector*)nullptr, (const FRotator*)nullptr, Params));
	World->SetGameState(GameState);
	if (GameState)
	{
		GameState->GameModeClass = GetClass();
	}
}

void AGameModeBase::StartPlay()
{
	bMatchStarted = true;
	if (GameState)
	{
		GameState->HandleBeginPlay();
	}
}

// Null and an ErrorMessage are returned only when the controller cannot be spawned. If just the
// player state fails, the controller is still returned, with no state assigned here.
APlayerController* AGameModeBase::Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Options, FString& ErrorMessage)
{
	APlayerController* NewPlayerController = SpawnPlayerController(InRemoteRole, Options);
	if (!NewPlayerController)
	{
		ErrorMessage = TEXT("Failed to spawn the player controller");
		return nullptr;
	}
	if (UWorld* World = GetWorld())
	{
		FActorSpawnParameters Params;
		Params.Owner = NewPlayerController;
		Params.Instigator = nullptr;
		Params.ObjectFlags = RF_Transient;
		UClass* StateClass = PlayerStateClass.Get() ? PlayerStateClass.Get() : APlayerState::StaticClass();
		if (APlayerState* State = Cast<APlayerState>(World->SpawnActor(StateClass, (const FVector*)nullptr, (const FRotator*)nullptr, Params)))
		{
			// The id advances only when a state was really spawned, so failures leave no gaps. The
			// name is the id less 256: id 256 becomes Player0 and 257 becomes Player1.
			State->SetPlayerId(NextPlayerId++);
			State->SetPlayerName(FString::Printf(TEXT("Player%d"), State->GetPlayerId() - 256));
			NewPlayerController->PlayerState = State;
			if (GameState)
			{
				GameState->AddPlayerState(State);
			}
		}
	}
	return NewPlayerController;
}

APlayerController* AGameModeBase::SpawnPlayerController(ENetRole InRemoteRole, const FString& Options)
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return nullptr;
	}
	FActorSpawnParameters Params;
	Params.ObjectFlags = RF_Transient;
	UClass* Class = PlayerControllerClass.Get() ? PlayerControllerClass.Get() : APlayerController::StaticClass();
	APlayerController* PC = Cast<APlayerController>(World->SpawnActor(Class, (const FVector*)nullptr, (const FRotator*)nullptr, Params));
	if (PC)
	{
		// The role can only be set once the controller exists, so code that runs during the spawn
		// itself does not see it yet. IsLocalController depends on this value.
		PC->SetRemoteRoleForBackwardsCompat(InRemoteRole);
	}
	return PC;
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
	HandleStartingNewPlayer(NewPlayer);
}

void AGameModeBase::Logout(AController* Exiting)
{
	if (Exiting && GameState && Exiting->PlayerState)
	{
		GameState->RemovePlayerState(Exiting->PlayerState);
	}
}

void AGameModeBase::HandleStartingNewPlayer(APlayerController* NewPlayer)
{
	// A player who already has a pawn keeps it and is not moved to a start.
	if (NewPlayer && !NewPlayer->GetPawn())
	{
		RestartPlayer(NewPlayer);
	}
}

void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
	if (!NewPlayer || NewPlayer->IsPendingKillPending())
	{
		return;
	}
	AActor* StartSpot = FindPlayerStart(NewPlayer);
	// StartSpot may be null when the world has no start; the pawn then spawns at the origin with
	// no rotation.
	RestartPlayerAtPlayerStart(NewPlayer, StartSpot);
}

void AGameModeBase::RestartPlayerAtPlayerStart(AController* NewPlayer, AActor* StartSpot)
{
	if (!NewPlayer)
	{
		return;
	}
	// The pawn stands upright (SpawnDefaultPawnFor takes the yaw only); the view keeps the start's
	// pitch, so a start can look down at something.
	FRotator SpawnRotation = StartSpot ? StartSpot->GetActorRotation() : FRotator::ZeroRotator;
	SpawnRotation.Roll = 0.0f;
	// An existing pawn is kept where it is, and only the view is turned to the start.
	if (!NewPlayer->GetPawn())
	{
		APawn* NewPawn = SpawnDefaultPawnFor(NewPlayer, StartSpot);
		if (!NewPawn)
		{
			return;
		}
		NewPlayer->Possess(NewPawn);
	}
	// Must follow Possess, which sets the view to the pawn's upright rotation. For a start with
	// pitch -20, yaw 90 and roll 5, the pawn gets yaw 90 only, while the view ends at pitch -20,
	// yaw 90, roll 0.
	FinishRestartPlayer(NewPlayer, SpawnRotation);
}

void AGameModeBase::FinishRestartPlayer(AController* NewPlayer, const FRotator& StartRotation)
{
	// Possess does nothing without authority, so the pawn is checked again before the view is set.
	if (NewPlayer && NewPlayer->GetPawn())
	{
		NewPlayer->SetControlRotation(StartRotation);
	}
}

// A start whose PlayerStartTag equals IncomingName wins, even if a pawn stands on it. An empty or
// unmatched name falls through to ChoosePlayerStart.
AActor* AGameModeBase::FindPlayerStart(AController* Player, const FString& IncomingName)
{
	UWorld* World = GetWorld();
	if (World && !IncomingName.IsEmpty())
	{
		const FName IncomingTag(*IncomingName);
		for (TActorIterator<APlayerStart> It(World); It; ++It)
		{
			if (It->PlayerStartTag == IncomingTag)
			{
				return *It;
			}
		}
	}
	return ChoosePlayerStart(Player);
}

AActor* AGameModeBase::ChoosePlayerStart(AController* Player)
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return nullptr;
	}
	// The first start no pawn stands on, else the first start.
	APlayerStart* First = nullptr;
	for (TActorIterator<APlayerStart> Start(World); Start; ++Start)
	{
		if (!First)
		{
			First = *Start;
		}
		bool bTaken = false;
		for (TActorIterator<APawn> Pawn(World); Pawn; ++Pawn)
		{
			// Taken means that a pawn's location is less than 1 unit from the start's. With two
			// starts and a pawn on the first, the second is chosen; with pawns on both, the first
			// is returned.
			if (FVector::Dist(Pawn->GetActorLocation(), Start->GetActorLocation()) < 1.0f)
			{
				bTaken = true;
				break;
			}
		}
		if (!bTaken)
		{
			return *Start;
		}
	}
	return First;
}

// SpawnDefaultPawnAtTransform asks here for the class, so an override can give each controller a
// different pawn. Null means that no pawn is spawned.
UClass* AGameModeBase::GetDefaultPawnClassForController(AController* InController)
{
	return DefaultPawnClass.Get();
}

APawn* AGameModeBase::SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot)
{
	FTransform SpawnTransform = FTransform::Identity;
	if (StartSpot)
	{
		// Only the yaw is taken, so a tilted start does not tilt the pawn, and the scale is fixed
		// at one whatever the start's own scale is.
		SpawnTransform = FTransform(FRotator(0.0f, StartSpot->GetActorRotation().Yaw, 0.0f), StartSpot->GetActorLocation(), FVector(1.0f, 1.0f, 1.0f));
	}
	return SpawnDefaultPawnAtTransform(NewPlayer, SpawnTransform);
}

APawn* AGameModeBase::SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform)
{
	UWorld* World = GetWorld();
	UClass* PawnClass = GetDefaultPawnClassForController(NewPlayer);
	if (!World || !PawnClass)
	{
		return nullptr;
	}
	FActorSpawnParameters Params;
	Params.Instigator = nullptr;
	Params.ObjectFlags = RF_Transient;
	// Something standing at the start may shift the pawn but does not prevent the spawn, so a
	// crowded start still yields a pawn.
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
	return Cast<APawn>(World->SpawnActor(PawnClass, &SpawnTransform, Params));
}

// The pause state lives in the world settings, not in the game mode. False means that there were
// no settings to write to, so nothing was paused.
bool AGameModeBase::SetPause(APlayerController* PC)
{
	UWorld* World = GetWorld();
	AWorldSettings* Settings = World ? World->GetWorldSettings() : nullptr;
	if (!Settings)
	{
		return false;
	}
	Settings->bGamePaused = true;
	return true;
}

bool AGameModeBase::ClearPause()
{
	UWorld* World = GetWorld();
	AWorldSettings* Settings = World ? World->GetWorldSettings() : nullptr;
	if (!Settings)
	{
		return false;
	}
	Settings->bGamePaused = false;
	return true;
}

int32 AGameModeBase::GetNumPlayers() const
{
	UWorld* World = GetWorld();
	return World ? World->GetNumPlayerControllers() : 0;
}
