#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameModeBase.h"
#include "presentation/VellmoraFarmExampleCharacter.h"
#include "ExampleCharacterTestTypes.generated.h"

// The example character as the tests play it: it starts with the tools the running test chose and
// counts the remote calls that reach it on the server.
UCLASS()
class AExampleCharacterTestPawn : public AVellmoraFarmExampleCharacter
{
	GENERATED_BODY()

public:
	// The tools every pawn made from now on starts with, on every machine.
	static TArray<FVellmoraFarmExampleTool>& NextTools();

	virtual void PostInitProperties() override;

	virtual void ServerSetSprinting_Implementation(bool bSprint) override;
	virtual void ServerToggleRain_Implementation() override;
	virtual void ServerCycleTimeScale_Implementation() override;
	virtual void ServerSelectTool_Implementation(int32 Index) override;

	int32 SprintCalls = 0;
	int32 RainCalls = 0;
	int32 TimeScaleCalls = 0;
	int32 SelectCalls = 0;
};

UCLASS()
class AExampleCharacterTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AExampleCharacterTestGameMode();
};
