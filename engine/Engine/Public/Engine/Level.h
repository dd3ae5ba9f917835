#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Level.generated.h"

class AActor;
class UWorld;
class AWorldSettings;

// The actors of one map. The persistent level of a world is the world's own
// map; streamed levels keep the package of their map as their outermost, so
// GetOutermost()->GetName() names the map the actor came from.
UCLASS()
class ENGINE_API ULevel : public UObject
{
	GENERATED_BODY()
public:
	ULevel();

	// Actors in spawn (or load) order; destroyed actors leave at the end of the frame.
	UPROPERTY()
	TArray<AActor*> Actors;

	UPROPERTY()
	UWorld* OwningWorld;

	UPROPERTY()
	AWorldSettings* WorldSettings;

	bool bIsVisible = false;

	virtual UWorld* GetWorld() const override { return OwningWorld; }
	AWorldSettings* GetWorldSettings(bool bChecked = true) const { return WorldSettings; }
	void SetWorldSettings(AWorldSettings* NewWorldSettings) { WorldSettings = NewWorldSettings; }
	bool IsPersistentLevel() const;
};
