#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "VellmoraFarmExampleToolbar.generated.h"

class UBorder;
class UHorizontalBox;
class UTextBlock;
struct FVellmoraFarmExampleTool;

// One tool's slot in the bar.
struct FVellmoraToolbarSlot
{
	TWeakObjectPtr<UBorder> SlotBorder;
	TWeakObjectPtr<UTextBlock> CountText;
};

// The example character's tool bar at the bottom centre: a row of numbered tool slots, the selected
// tool's name above it and the harvest in the pouch above that. It never takes input.
UCLASS()
class VELLMORAFARMING_API UVellmoraFarmExampleToolbar : public UUserWidget
{
	GENERATED_BODY()

public:
	// Rebuilds the slots, one per tool in order, and highlights the selected one again.
	void SetTools(const TArray<FVellmoraFarmExampleTool>& Tools);
	// A negative Count shows nothing; 0 shows the digit.
	void SetCount(int32 Index, int32 Count);
	// Highlights that slot and shows its tool's name; an index outside the tools highlights none.
	void SetSelected(int32 Index);

	UPROPERTY(Transient, Instanced)
	UHorizontalBox* Row = nullptr;

	UPROPERTY(Transient, Instanced)
	UTextBlock* NameText = nullptr;

	// The character writes the pouch line here itself.
	UPROPERTY(Transient, Instanced)
	UTextBlock* PouchText = nullptr;

protected:
	virtual void NativeOnInitialized() override;

private:
	void BuildDefaultTree();

	// In tool order.
	TArray<FVellmoraToolbarSlot> Slots;
	TArray<FText> ToolNames;
	// Kept over a rebuild of the slots.
	int32 SelectedIndex = -1;
};
