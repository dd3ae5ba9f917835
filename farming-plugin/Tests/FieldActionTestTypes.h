#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "UObject/Object.h"
#include "core/VellmoraFarmCell.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "FieldActionTestTypes.generated.h"

// A field that notes every feedback it is asked to play (on the machine that plays it) before
// playing it.
UCLASS()
class UFieldFeedbackField : public UVellmoraFarmFieldComponent
{
	GENERATED_BODY()

public:
	struct FPlayed
	{
		int32 CellIndex;
		EVellmoraFarmFeedback Feedback;
		AActor* Instigator;
		UStaticMesh* PopMesh;
	};

	virtual void MulticastFeedback_Implementation(int32 CellIndex, EVellmoraFarmFeedback Feedback, AActor* Instigator, UStaticMesh* PopMesh) override
	{
		Played.Add({CellIndex, Feedback, Instigator, PopMesh});
		Super::MulticastFeedback_Implementation(CellIndex, Feedback, Instigator, PopMesh);
	}

	// The protected multicast, as the farmer's executor sends it.
	void SendFeedback(int32 CellIndex, EVellmoraFarmFeedback Feedback, AActor* Instigator, UStaticMesh* PopMesh)
	{
		MulticastFeedback(CellIndex, Feedback, Instigator, PopMesh);
	}

	TArray<FPlayed> Played;
};

// The field test actor with a feedback-noting field as its root.
UCLASS()
class AFieldFeedbackTestActor : public AActor
{
	GENERATED_BODY()

public:
	AFieldFeedbackTestActor()
	{
		bReplicates = true;
		NetUpdateFrequency = 100.f;
		Field = CreateDefaultSubobject<UFieldFeedbackField>(TEXT("Field"));
		Field->bFollowGround = false;
		SetRootComponent(Field);
	}

	UPROPERTY()
	UFieldFeedbackField* Field = nullptr;
};

// A pawn without a farmer, as an outside interaction system drives it: it sees from its root.
UCLASS()
class AFieldHandTestPawn : public APawn
{
	GENERATED_BODY()

public:
	AFieldHandTestPawn()
	{
		BaseEyeHeight = 0.0f;
		SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root")));
	}
};

// The events of the cell actions in the order they were raised, each with what the cell looked
// like to clients at that moment.
UCLASS()
class UFieldActionEventLog : public UObject
{
	GENERATED_BODY()

public:
	void Bind(UVellmoraFarmFieldComponent* Field)
	{
		Field->OnCellChanged.AddDynamic(this, &UFieldActionEventLog::HandleChanged);
		Field->OnCropPlanted.AddDynamic(this, &UFieldActionEventLog::HandlePlanted);
		Field->OnCropHarvested.AddDynamic(this, &UFieldActionEventLog::HandleHarvested);
	}

	// "Changed 3 @100" (synced at farm hour 100), "Changed 3 gone", "Planted 3", "Harvested 3 Gold".
	UFUNCTION()
	void HandleChanged(UVellmoraFarmFieldComponent* Field, int32 CellIndex)
	{
		const FVellmoraFarmCell* Cell = Field->FindCellEntry(CellIndex);
		Events.Add(Cell ? FString::Printf(TEXT("Changed %d @%g"), CellIndex, (double)Cell->SyncHours) : FString::Printf(TEXT("Changed %d gone"), CellIndex));
		Drawn.Add(Field->GetDrawnInstanceCount());
	}

	UFUNCTION()
	void HandlePlanted(UVellmoraFarmFieldComponent* Field, int32 CellIndex, UVellmoraCropDefinition* Crop, AActor* Planter)
	{
		Events.Add(FString::Printf(TEXT("Planted %d"), CellIndex));
		Actors.Add(Planter);
	}

	UFUNCTION()
	void HandleHarvested(UVellmoraFarmFieldComponent* Field, int32 CellIndex, UVellmoraCropDefinition* Crop, AActor* Harvester, EVellmoraCropQuality Quality)
	{
		static const TCHAR* Names[] = {TEXT("Normal"), TEXT("Silver"), TEXT("Gold")};
		Events.Add(FString::Printf(TEXT("Harvested %d %s"), CellIndex, Names[FMath::Clamp((int32)Quality, 0, 2)]));
		Actors.Add(Harvester);
	}

	void Reset()
	{
		Events.Reset();
		Drawn.Reset();
		Actors.Reset();
	}

	TArray<FString> Events;
	// The field's drawn instances when each change was raised.
	TArray<int32> Drawn;
	// The planter or harvester of each planted or harvested event.
	TArray<AActor*> Actors;
};
