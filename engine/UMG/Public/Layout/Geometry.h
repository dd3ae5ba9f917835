#pragma once

#include "CoreMinimal.h"

// Where a widget is on its screen: its position from the screen's top-left corner and its size, in
// slate units (the stand-in's screens are 1920 x 1080 at scale 1).
struct UMG_API FGeometry
{
	FGeometry() = default;
	FGeometry(const FVector2D& InAbsolutePosition, const FVector2D& InSize) : AbsolutePosition(InAbsolutePosition), Size(InSize) {}

	const FVector2D& GetLocalSize() const { return Size; }
	const FVector2D& GetAbsolutePosition() const { return AbsolutePosition; }
	FVector2D GetAbsoluteSize() const { return Size * Scale; }
	float GetAccumulatedLayoutTransformScale() const { return Scale; }
	bool IsUnderLocation(const FVector2D& AbsoluteCoordinate) const
	{
		const FVector2D End = AbsolutePosition + GetAbsoluteSize();
		return AbsoluteCoordinate.X >= AbsolutePosition.X && AbsoluteCoordinate.X < End.X && AbsoluteCoordinate.Y >= AbsolutePosition.Y && AbsoluteCoordinate.Y < End.Y;
	}

	FVector2D AbsolutePosition = FVector2D::ZeroVector;
	FVector2D Size = FVector2D::ZeroVector;
	float Scale = 1.0f;
};
