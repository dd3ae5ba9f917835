#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/Border.h"
#include "Components/PanelWidget.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "GameFramework/Actor.h"
#include "WidgetTestTypes.generated.h"

UCLASS()
class UProbeWidget : public UUserWidget
{
	GENERATED_BODY()
};

UCLASS()
class UOtherProbeWidget : public UUserWidget
{
	GENERATED_BODY()
};

UCLASS(Abstract)
class UAbstractProbeWidget : public UUserWidget
{
	GENERATED_BODY()
};

UCLASS()
class UProbePanel : public UPanelWidget
{
	GENERATED_BODY()
};

// What ticked, in order, across the tests' frames.
TArray<FString>& TickLog();

// Builds its own tree ("Root" canvas, "Card" border, "Title" text) when it has none, and counts.
UCLASS()
class UTreeProbeWidget : public UUserWidget
{
	GENERATED_BODY()
public:
	UPROPERTY(Transient)
	UTextBlock* Title = nullptr;
	UPROPERTY(Transient)
	UBorder* Card = nullptr;
	// A designer tree's "Panel" is a vertical box: not a fitting class, so it stays null.
	UPROPERTY(Transient)
	UTextBlock* Panel = nullptr;

	int32 Initializations = 0;
	int32 Builds = 0;
	int32 Constructs = 0;
	int32 Ticks = 0;
	float TickedSeconds = 0.0f;
	FGeometry LastGeometry;
	// Whether Title was bound when NativeOnInitialized ran.
	bool bTitleBoundOnInit = false;

protected:
	virtual void NativeOnInitialized() override;
	virtual void NativeConstruct() override { ++Constructs; }
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
};

// Logs its tick, to order it against the widgets'.
UCLASS()
class ATickOrderProbe : public AActor
{
	GENERATED_BODY()
public:
	ATickOrderProbe() { PrimaryActorTick.bCanEverTick = true; }
	virtual void Tick(float DeltaSeconds) override
	{
		Super::Tick(DeltaSeconds);
		TickLog().Add(TEXT("actor"));
	}
};
