/*
 * Builds a replicated field actor whose root component holds the grid and cells, with a frame mesh
 * and a query-only box attached to it. The actor does not tick and keeps no cell state of its own.
 * Its one job at run time is to fit the box to the component's bounds and ground heights.
 */
#include "core/VellmoraFarmField.h"

#include "Components/BoxComponent.h"
#include "Components/StaticMeshComponent.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmLand.h"

AVellmoraFarmField::AVellmoraFarmField()
{
	PrimaryActorTick.bCanEverTick = false;
	bReplicates = true;
	NetUpdateFrequency = 10.0f;

	Field = CreateDefaultSubobject<UVellmoraFarmFieldComponent>(TEXT("Field"));
	SetRootComponent(Field);

	Frame = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Frame"));
	Frame->SetupAttachment(Field);
	Frame->SetCanEverAffectNavigation(true);

	InteractionVolume = CreateDefaultSubobject<UBoxComponent>(TEXT("InteractionVolume"));
	InteractionVolume->SetupAttachment(Field);
	// Overlaps visibility traces only, so the farmer's focus trace passes through to the ground.
	InteractionVolume->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
	InteractionVolume->SetCollisionObjectType(ECC_WorldDynamic);
	InteractionVolume->SetCollisionResponseToAllChannels(ECR_Ignore);
	InteractionVolume->SetCollisionResponseToChannel(ECC_Visibility, ECR_Overlap);
	InteractionVolume->SetGenerateOverlapEvents(false);
	InteractionVolume->SetCanEverAffectNavigation(false);
	InteractionVolume->CanCharacterStepUpOn = ECB_No;
	InteractionVolume->SetHiddenInGame(true, true);
	InteractionVolume->ShapeColor = FColor(120, 200, 80, 255);
}

void AVellmoraFarmField::BeginPlay()
{
	Super::BeginPlay();
	// Super::BeginPlay begins the components first, and the field component may bake its ground
	// there, so the box is fitted afterwards.
	UpdateInteractionVolume();
}

void AVellmoraFarmField::OnConstruction(const FTransform& Transform)
{
	UpdateInteractionVolume();
}

void AVellmoraFarmField::UpdateInteractionVolume()
{
	if (!Field || !InteractionVolume)
	{
		return;
	}
	const FBox Bounds = Field->GetLocalFieldBounds();
	int32 Low = 0;
	int32 High = 0;
	Field->GetGroundHeightRange(Low, High);
	// With ground from -20 to 30 and an InteractionHeight of 100, the half height is 75 and the
	// centre 45, so the box spans -30 to 120.
	const float HalfHeight = ((float)(High - Low) + InteractionHeight) * 0.5f;
	InteractionVolume->SetBoxExtent(FVector(Bounds.Max.X, Bounds.Max.Y, HalfHeight), false);
	InteractionVolume->SetRelativeLocation(FVector(0.0, 0.0, (float)Low - 10.0f + HalfHeight));
}
