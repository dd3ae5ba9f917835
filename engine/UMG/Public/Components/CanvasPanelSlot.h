#pragma once

#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Layout/Margin.h"
#include "Widgets/Layout/Anchors.h"
#include "CanvasPanelSlot.generated.h"

// Where a canvas child sits: Offsets holds the position (left, top) and size (right, bottom) for
// anchors at a point, or the distances from the anchors for stretched anchors; Alignment is the
// point of the child (0..1 of its size) placed there.
USTRUCT(BlueprintType)
struct UMG_API FAnchorData
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	FMargin Offsets = FMargin(0.0f, 0.0f, 100.0f, 30.0f);
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	FAnchors Anchors;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	FVector2D Alignment = FVector2D::ZeroVector;
};

UCLASS()
class UMG_API UCanvasPanelSlot : public UPanelSlot
{
	GENERATED_BODY()
public:
	void SetLayout(const FAnchorData& InLayoutData) { LayoutData = InLayoutData; }
	const FAnchorData& GetLayout() const { return LayoutData; }
	void SetPosition(FVector2D InPosition) { LayoutData.Offsets.Left = InPosition.X; LayoutData.Offsets.Top = InPosition.Y; }
	FVector2D GetPosition() const { return FVector2D(LayoutData.Offsets.Left, LayoutData.Offsets.Top); }
	void SetSize(FVector2D InSize) { LayoutData.Offsets.Right = InSize.X; LayoutData.Offsets.Bottom = InSize.Y; }
	FVector2D GetSize() const { return FVector2D(LayoutData.Offsets.Right, LayoutData.Offsets.Bottom); }
	void SetOffsets(FMargin InOffset) { LayoutData.Offsets = InOffset; }
	void SetAnchors(FAnchors InAnchors) { LayoutData.Anchors = InAnchors; }
	FAnchors GetAnchors() const { return LayoutData.Anchors; }
	void SetAlignment(FVector2D InAlignment) { LayoutData.Alignment = InAlignment; }
	FVector2D GetAlignment() const { return LayoutData.Alignment; }
	// With auto size the child takes the size it asks for and Offsets' size is not used.
	void SetAutoSize(bool InbAutoSize) { bAutoSize = InbAutoSize; }
	bool GetAutoSize() const { return bAutoSize; }
	// Higher orders are drawn over lower ones (and take clicks first); equal ones in child order.
	void SetZOrder(int32 InZOrder) { ZOrder = InZOrder; }
	int32 GetZOrder() const { return ZOrder; }

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	FAnchorData LayoutData;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	bool bAutoSize = false;
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	int32 ZOrder = 0;
};
