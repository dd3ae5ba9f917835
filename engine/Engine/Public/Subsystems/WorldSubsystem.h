#pragma once

#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"
#include "Engine/EngineTypes.h"
#include "WorldSubsystem.generated.h"

class UWorld;

// A subsystem per world. By default created for game, editor and play-in-editor
// worlds, not for preview or inactive ones.
UCLASS(Abstract)
class ENGINE_API UWorldSubsystem : public USubsystem
{
	GENERATED_BODY()
public:
	UWorldSubsystem();

	virtual bool ShouldCreateSubsystem(UObject* Outer) const override;
	virtual UWorld* GetWorld() const override;
	UWorld& GetWorldRef() const { return *GetWorld(); }

protected:
	virtual bool DoesSupportWorldType(EWorldType::Type WorldType) const;
};
