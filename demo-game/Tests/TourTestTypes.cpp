/*
 * Builds the test pawn, which replicates so that network clients receive it too.
 */
#include "TourTestTypes.h"

ATourTestPawn::ATourTestPawn()
{
	bReplicates = true;
	NetUpdateFrequency = 100.0f;
	Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	SetRootComponent(Root);
	Farmer = CreateDefaultSubobject<UVellmoraFarmerComponent>(TEXT("Farmer"));
}
