#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"
#include "Templates/SubclassOf.h"
#include "WorldSettings.generated.h"

class AGameModeBase;

// Per-map settings: the game mode the map asks for and its time dilation.
UCLASS()
class ENGINE_API AWorldSettings : public AInfo
{
	GENERATED_BODY()
public:
	AWorldSettings();

	UPROPERTY(EditAnywhere, Category = "GameMode")
	TSubclassOf<AGameModeBase> DefaultGameMode;

	UPROPERTY(EditAnywhere, Category = "World")
	float TimeDilation;
	UPROPERTY(EditAnywhere, Category = "World")
	float MinGlobalTimeDilation;
	UPROPERTY(EditAnywhere, Category = "World")
	float MaxGlobalTimeDilation;
	UPROPERTY(EditAnywhere, Category = "World")
	float KillZ;

	float GetEffectiveTimeDilation() const;
	float SetTimeDilation(float NewTimeDilation);

	// Stand-in for the pauser player state: the world is paused while this is set.
	bool bGamePaused = false;
};
