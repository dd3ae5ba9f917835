#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "VellmoraDemoTourTypes.h"
#include "VellmoraDemoTutorialWidget.generated.h"

class APawn;
class UBorder;
class UTextBlock;
class UVerticalBox;

// The demo tour's panel: the objective card at the top left, which runs its step's test every frame,
// marks the heading when it passes, waits and slides the next step in; and the controls at the top
// right. It never takes input.
UCLASS()
class VELLMORADEMO_API UVellmoraDemoTutorialWidget : public UUserWidget
{
	GENERATED_BODY()

	friend class FVellmoraDemoTutorialWidgetTestAccess;

public:
	// Takes its own copy of the steps, fills the controls panel and shows the first step.
	void SetSteps(const FVellmoraDemoTourDefinition& Definition);
	// Starts the step at Index sliding in; an index outside the steps shows nothing more.
	void ShowStep(int32 Index);

	// Written by the tour every tick: the player's pawn and the tour's counters (not owned).
	TWeakObjectPtr<APawn> TourPawn;
	const TMap<FName, int32>* Counters = nullptr;

protected:
	virtual void NativeOnInitialized() override;
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

	UTextBlock* MakeText(const FText& Text, int32 Size, const FLinearColor& Color, bool bBold);

	UPROPERTY(Transient, Instanced)
	UBorder* Card = nullptr;

	UPROPERTY(Transient, Instanced)
	UTextBlock* StepText = nullptr;

	UPROPERTY(Transient, Instanced)
	UTextBlock* TitleText = nullptr;

	UPROPERTY(Transient, Instanced)
	UTextBlock* BodyText = nullptr;

	UPROPERTY(Transient, Instanced)
	UVerticalBox* ControlLines = nullptr;

private:
	void BuildTree();

	TArray<FVellmoraDemoTourStep> Steps;
	int32 CurrentStep = -1;
	// How far the card is in: 0 out of sight, 1 in place and opaque.
	float CardShown = 0.0f;
	// Seconds since the shown step was completed; negative while it is open.
	float CompletedTime = -1.0f;
	bool bLeaving = false;
};
