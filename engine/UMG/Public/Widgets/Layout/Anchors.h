#pragma once

#include "CoreMinimal.h"
#include "Anchors.generated.h"

// Where a canvas child is pinned to its canvas, as fractions of the canvas's size: equal minimum and
// maximum pin a point, different ones stretch the child between them.
USTRUCT(BlueprintType)
struct UMG_API FAnchors
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FVector2D Minimum = FVector2D(0.0f, 0.0f);
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FVector2D Maximum = FVector2D(0.0f, 0.0f);

	FAnchors() = default;
	FAnchors(float UnifromAnchors) : Minimum(UnifromAnchors, UnifromAnchors), Maximum(UnifromAnchors, UnifromAnchors) {}
	FAnchors(float Horizontal, float Vertical) : Minimum(Horizontal, Vertical), Maximum(Horizontal, Vertical) {}
	FAnchors(float MinX, float MinY, float MaxX, float MaxY) : Minimum(MinX, MinY), Maximum(MaxX, MaxY) {}

	bool IsStretchedHorizontal() const { return Minimum.X != Maximum.X; }
	bool IsStretchedVertical() const { return Minimum.Y != Maximum.Y; }
};
