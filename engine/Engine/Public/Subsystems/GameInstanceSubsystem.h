#pragma once

#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"
#include "GameInstanceSubsystem.generated.h"

class UGameInstance;

// A subsystem per game instance: it lives across map travel.
UCLASS(Abstract)
class ENGINE_API UGameInstanceSubsystem : public USubsystem
{
	GENERATED_BODY()
public:
	UGameInstanceSubsystem();

	UGameInstance* GetGameInstance() const;
	virtual UWorld* GetWorld() const override;
};
