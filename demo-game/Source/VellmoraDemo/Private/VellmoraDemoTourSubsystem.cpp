/*
 * Runs once per frame with the game instance and, on a map that has a tour, keeps one panel per
 * player controller and one shared farm tour object. A change of world drops the old panels and
 * progress and settles once whether the new map has a tour. After that, each frame hands the
 * panels their current pawn and binds that pawn's farmer. The farm tour writes the counters and
 * the panels only read them, so split-screen players share one progress.
 */
#include "VellmoraDemoTourSubsystem.h"

#include "Blueprint/UserWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "UObject/UnrealType.h"
#include "VellmoraDemoFarmTour.h"
#include "VellmoraDemoTutorialWidget.h"

namespace
{
	const FName NAME_ShowTutorial(TEXT("bShowTutorial"));
	const FName NAME_ControlsLabel(TEXT("VellmoraControlsLabel"));
	constexpr int32 TutorialZOrder = 1;

	// Play-in-editor worlds carry a prefix that is no part of the map's name.
	FString TourMapNameOf(const UWorld* World) { return UWorld::RemovePIEPrefix(World->GetMapName()); }

	// A pawn class may opt out with a boolean "bShowTutorial"; without one it gets the tour.
	bool WantsTutorial(const APawn* Pawn)
	{
		// Found by reflection, so a variable added in a Blueprint class counts too. Turning it off
		// later stops the updates but does not remove a panel already shown.
		const FBoolProperty* Show = FindFProperty<FBoolProperty>(Pawn->GetClass(), NAME_ShowTutorial);
		return !Show || Show->GetPropertyValue_InContainer(Pawn);
	}

	// The level's own control hints would repeat the panel.
	void HideControlLabels(UWorld* World)
	{
		for (FActorIterator It(World); It; ++It)
		{
			if (It->ActorHasTag(NAME_ControlsLabel))
			{
				It->SetActorHiddenInGame(true);
			}
		}
	}
}

bool UVellmoraDemoTourSubsystem::IsTickable() const
{
	// The class default object is tickable as well and must not run a tour.
	return !HasAnyFlags(RF_ClassDefaultObject) && GetGameInstance() != nullptr;
}

void UVellmoraDemoTourSubsystem::Tick(float DeltaTime)
{
	UGameInstance* GameInstance = GetGameInstance();
	if (!GameInstance)
	{
		return;
	}
	UWorld* World = GameInstance->GetWorld();
	if (!World || !World->IsGameWorld() || FParse::Param(FCommandLine::Get(), TEXT("VellmoraClean")))
	{
		return;
	}

	// LastWorld is weak, so a new world at a freed one's address still counts as a change.
	if (LastWorld.Get() != World)
	{
		LastWorld = World;
		TutorialWidgets.Empty();
		ProgressCounters.Empty();
		FVellmoraDemoTourDefinition Discarded;
		bTourMap = TryBuildTourStepsForMap(TourMapNameOf(World), Discarded);
	}
	if (!bTourMap)
	{
		return;
	}

	for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
	{
		APlayerController* Controller = Player ? Player->GetPlayerController(World) : nullptr;
		APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
		if (!Pawn || !WantsTutorial(Pawn))
		{
			continue;
		}

		// This reference points into the map: nothing may be added to the map before Entry is set
		// below.
		TWeakObjectPtr<UVellmoraDemoTutorialWidget>& Entry = TutorialWidgets.FindOrAdd(Controller);
		UVellmoraDemoTutorialWidget* Widget = Entry.Get();
		if (!Widget)
		{
			FVellmoraDemoTourDefinition Definition;
			TryBuildTourStepsForMap(TourMapNameOf(World), Definition);
			Widget = CreateWidget<UVellmoraDemoTutorialWidget>(Controller, UVellmoraDemoTutorialWidget::StaticClass());
			if (!Widget)
			{
				// Tried again next frame.
				continue;
			}
			// The panel keeps the address of the map member, which stays the same when the map is
			// emptied.
			Widget->Counters = &ProgressCounters;
			Widget->SetSteps(Definition);
			Widget->AddToPlayerScreen(TutorialZOrder);
			Entry = Widget;
			HideControlLabels(World);
		}
		// Every frame, so a newly possessed pawn is followed and its farmer bound.
		Widget->TourPawn = Pawn;

		UVellmoraDemoFarmTour* Tour = Cast<UVellmoraDemoFarmTour>(FarmTour);
		if (!Tour)
		{
			Tour = NewObject<UVellmoraDemoFarmTour>(this);
			FarmTour = Tour;
		}
		Tour->Counters = &ProgressCounters;
		BindFarmTour(Tour, Pawn);
	}
}
