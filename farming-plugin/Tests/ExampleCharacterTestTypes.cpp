/*
 * Gives the test pawn its tools from a shared static list when it is constructed, before its begin
 * play, and counts each server call before passing it on to the real character, while the game
 * mode makes this pawn the default.
 */
#include "ExampleCharacterTestTypes.h"

TArray<FVellmoraFarmExampleTool>& AExampleCharacterTestPawn::NextTools()
{
	static TArray<FVellmoraFarmExampleTool> Tools;
	return Tools;
}

void AExampleCharacterTestPawn::PostInitProperties()
{
	Super::PostInitProperties();
	// Class defaults and archetypes are skipped, so one test's tools don't become part of the
	// class.
	if (!HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject))
	{
		Tools = NextTools();
	}
}

void AExampleCharacterTestPawn::ServerSetSprinting_Implementation(bool bSprint)
{
	++SprintCalls;
	Super::ServerSetSprinting_Implementation(bSprint);
}

void AExampleCharacterTestPawn::ServerToggleRain_Implementation()
{
	++RainCalls;
	Super::ServerToggleRain_Implementation();
}

void AExampleCharacterTestPawn::ServerCycleTimeScale_Implementation()
{
	++TimeScaleCalls;
	Super::ServerCycleTimeScale_Implementation();
}

void AExampleCharacterTestPawn::ServerSelectTool_Implementation(int32 Index)
{
	++SelectCalls;
	Super::ServerSelectTool_Implementation(Index);
}

AExampleCharacterTestGameMode::AExampleCharacterTestGameMode()
{
	DefaultPawnClass = AExampleCharacterTestPawn::StaticClass();
}
