#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Fonts/SlateFontInfo.h"
#include "VellmoraFarmHUDWidget.generated.h"

class UBorder;
class UProgressBar;
class UTextBlock;
class UTexture2D;
class UVellmoraFarmerComponent;
class UVerticalBox;
class UWidgetTree;

// The farm's widgets write with the engine font, bold or regular at Size points; without the font
// asset, with the core style's default font of that typeface.
VELLMORAFARMING_API FSlateFontInfo GetFarmFont(int32 Size, bool bBold);

// A text block named Name in WidgetTree in the farm font, Color, with a soft dark drop shadow.
VELLMORAFARMING_API UTextBlock* MakeHudText(UWidgetTree* WidgetTree, FName Name, int32 Size, FLinearColor Color, bool bBold);

// One pickup line: a plus sign, the accumulated count and the item's name, fading out.
struct FVellmoraFarmPickupLine
{
	TWeakObjectPtr<UBorder> Line;
	TWeakObjectPtr<UTextBlock> Text;
	FText Name;
	int32 Count = 0;
	// Seconds until the line is removed.
	float TimeLeft = 0.0f;
};

// The heads-up display of one local player: the clock line, the watering can, pickups and hints.
// Without a designer tree it builds its own; a designer tree may supply any of the bound widgets by
// name, and whatever it leaves out is skipped. It never takes the mouse.
UCLASS()
class VELLMORAFARMING_API UVellmoraFarmHUDWidget : public UUserWidget
{
	GENERATED_BODY()

	friend class FVellmoraFarmWidgetsTestAccess;

public:
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|HUD")
	FLinearColor PanelColor = FLinearColor(0.035f, 0.038f, 0.042f, 0.78f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|HUD")
	FLinearColor TextColor = FLinearColor(0.95f, 0.93f, 0.88f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|HUD")
	FLinearColor WaterColor = FLinearColor(0.25f, 0.6f, 1.0f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|HUD")
	FLinearColor HintColor = FLinearColor(1.0f, 0.72f, 0.45f, 1.0f);

	// The farmer sets its own value when it makes the widget.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|HUD")
	bool bShowClock = true;

	// How long a pickup line stays.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|HUD")
	float PickupSeconds = 2.6f;

	// Shows Hint on the hint line for a moment; a new hint replaces the old one at once.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Vellmora Farming|HUD")
	void ShowHint(const FText& Hint);

	// Adds Count to the line of the same name, or adds a line. Without an icon the line has no icon box.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Vellmora Farming|HUD")
	void ShowPickup(const FText& Name, int32 Count, UTexture2D* Icon);

	// Set by the farmer that made the widget; the widget only reads it.
	TWeakObjectPtr<UVellmoraFarmerComponent> OwningFarmer;

protected:
	virtual void NativeOnInitialized() override;
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

	virtual void ShowHint_Implementation(const FText& Hint);
	virtual void ShowPickup_Implementation(const FText& Name, int32 Count, UTexture2D* Icon);

	// The layout of the native class, for a widget whose class has no designer tree.
	void BuildDefaultTree(UWidgetTree* Tree);
	// Finds the bound widgets by name; one of another class counts as missing.
	void CacheWidgets();

	// Bound widgets: each is found by its name in the widget tree and may be missing.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|HUD", meta = (BindWidgetOptional))
	UBorder* ClockPanel = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|HUD", meta = (BindWidgetOptional))
	UTextBlock* ClockText = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|HUD", meta = (BindWidgetOptional))
	UBorder* CanPanel = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|HUD", meta = (BindWidgetOptional))
	UProgressBar* CanBar = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|HUD", meta = (BindWidgetOptional))
	UTextBlock* CanText = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|HUD", meta = (BindWidgetOptional))
	UVerticalBox* Pickups = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|HUD", meta = (BindWidgetOptional))
	UTextBlock* HintText = nullptr;

	// Oldest first.
	TArray<FVellmoraFarmPickupLine> PickupLines;
	float HintTimeLeft = 0.0f;
	// Starts full so that the first tick refreshes the clock at once.
	float ClockRefreshTimer = 1.0f;

private:
	void RefreshClock();
	void RefreshCan(const UVellmoraFarmerComponent* Farmer);
	void FadePickups(float DeltaTime);
};
