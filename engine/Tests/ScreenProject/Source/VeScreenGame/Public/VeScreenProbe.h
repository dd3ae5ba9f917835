#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GameFramework/Actor.h"
#include "VeScreenProbe.generated.h"

class UTextBlock;

// A panel at the top of the screen: a label and the whole seconds of its world, with a shadow.
UCLASS()
class UVeScreenClock : public UUserWidget
{
	GENERATED_BODY()
public:
	UPROPERTY(Transient)
	UTextBlock* Clock = nullptr;

protected:
	virtual void NativeOnInitialized() override;
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
};

// Puts a clock on the screen of every local player of its world.
UCLASS()
class AVeScreenProbe : public AActor
{
	GENERATED_BODY()
public:
	AVeScreenProbe() { PrimaryActorTick.bCanEverTick = true; }
	virtual void Tick(float DeltaSeconds) override;

private:
	UPROPERTY(Transient)
	TArray<UVeScreenClock*> Clocks;
	TArray<TWeakObjectPtr<APlayerController>> Served;
};
