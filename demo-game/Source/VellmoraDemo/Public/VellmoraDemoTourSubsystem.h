#pragma once

#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Tickable.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "VellmoraDemoTourSubsystem.generated.h"

class APlayerController;
class UVellmoraDemoTutorialWidget;
class UWorld;

// Runs the guided tour on the tour map: every local player gets the tutorial panel, the level's
// control labels are hidden, and each player's farmer is bound to the farm tour, which fills the
// progress counters that the panels read. Entering the map anew starts the tour again.
UCLASS()
class VELLMORADEMO_API UVellmoraDemoTourSubsystem : public UGameInstanceSubsystem, public FTickableGameObject
{
	GENERATED_BODY()

	friend class FVellmoraDemoTourTestAccess;

public:
	virtual void Tick(float DeltaTime) override;
	virtual bool IsTickable() const override;
	virtual ETickableTickType GetTickableTickType() const override { return ETickableTickType::Conditional; }
	virtual TStatId GetStatId() const override { return TStatId(); }

private:
	TWeakObjectPtr<UWorld> LastWorld;
	bool bTourMap = false;
	TMap<TWeakObjectPtr<APlayerController>, TWeakObjectPtr<UVellmoraDemoTutorialWidget>> TutorialWidgets;
	TMap<FName, int32> ProgressCounters;

	UPROPERTY(Transient)
	UObject* FarmTour = nullptr;
};
