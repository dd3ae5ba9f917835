#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "core/VellmoraFarmTypes.h"
#include "farmer/VellmoraFarmTarget.h"
#include "VellmoraFarmInspectWidget.generated.h"

class UBorder;
class UImage;
class UProgressBar;
class UTextBlock;
class UWidgetTree;
struct FKey;

// The inspect card of one local player: what the player aims at, with the use and interact prompts.
// It fades and slides in while there is something to describe. Without a designer tree it builds its
// own; a designer tree may supply any of the bound widgets by name, and whatever it leaves out is
// skipped. It never takes the mouse.
UCLASS()
class VELLMORAFARMING_API UVellmoraFarmInspectWidget : public UUserWidget
{
	GENERATED_BODY()

	friend class FVellmoraFarmWidgetsTestAccess;

public:
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor PanelColor = FLinearColor(0.035f, 0.038f, 0.042f, 0.86f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor TextColor = FLinearColor(0.95f, 0.93f, 0.88f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor MutedColor = FLinearColor(0.68f, 0.68f, 0.66f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor GrowthColor = FLinearColor(0.42f, 0.78f, 0.25f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor RipeColor = FLinearColor(1.0f, 0.62f, 0.2f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor WaterColor = FLinearColor(0.25f, 0.6f, 1.0f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor WarningColor = FLinearColor(1.0f, 0.42f, 0.3f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Vellmora Farming|Inspect")
	FLinearColor AccentColor = FLinearColor(1.0f, 0.6f, 0.22f, 1.0f);

	// Fills the card from Target and shows or hides it. The native body reads only Target; Tool is
	// there for designer overrides.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Vellmora Farming|Inspect")
	void ShowTarget(const FVellmoraFarmTarget& Target, const FVellmoraFarmToolInfo& Tool);

protected:
	virtual void NativeOnInitialized() override;
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

	virtual void ShowTarget_Implementation(const FVellmoraFarmTarget& Target, const FVellmoraFarmToolInfo& Tool);

	// The layout of the native class, for a widget whose class has no designer tree.
	void BuildDefaultTree(UWidgetTree* Tree);
	// Finds the bound widgets by name; one of another class counts as missing.
	void CacheWidgets();

	// The card's texts in the farm font with a soft dark drop shadow, and its flat bars.
	static UTextBlock* MakeCardText(UWidgetTree* Tree, const TCHAR* Name, int32 Size, FLinearColor Color, bool bBold);
	static UProgressBar* MakeCardBar(UWidgetTree* Tree, const TCHAR* Name, FLinearColor FillColor);
	// Shows Text on the line, or collapses the line when Text is empty, so empty lines take no room.
	static void SetCardLine(UTextBlock* TextBlock, const FText& Text);
	// "LMB" and "RMB" for the mouse buttons, else the key's long display name.
	static FText GetKeyLabel(const FKey& Key);

	// Bound widgets: each is found by its name in the widget tree and may be missing.
	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UBorder* Card = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UImage* CropIcon = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UTextBlock* CropName = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UTextBlock* StageText = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UProgressBar* GrowthBar = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UTextBlock* GrowthText = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UProgressBar* MoistureBar = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UTextBlock* MoistureText = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UTextBlock* QualityText = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UTextBlock* InfoText = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UTextBlock* WarningText = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UTextBlock* UsePrompt = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Vellmora Farming|Inspect", meta = (BindWidgetOptional))
	UTextBlock* InteractPrompt = nullptr;

	// The card's current opacity.
	float CardAlpha = 0.0f;
	// Whether the last ShowTarget asked for the card.
	bool bCardVisible = false;
};
