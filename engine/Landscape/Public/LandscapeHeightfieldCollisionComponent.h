#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "LandscapeHeightfieldCollisionComponent.generated.h"

// A regular grid of heights, CollisionSizeQuads quads per side, one local unit
// per quad: vertex (X, Y) lies at local (X, Y, Heights[Y * (CollisionSizeQuads
// + 1) + X]). The component transform places and scales it (a landscape is
// usually scaled by 100 in X and Y). Each quad is two triangles split along
// its (X, Y)-(X + 1, Y + 1) diagonal; traces hit the first triangle crossed
// and report its normal. A grid whose height count does not match its size
// has no collision, and a map that places one does not load. Defaults to the "BlockAll" preset, static mobility.
UCLASS()
class LANDSCAPE_API ULandscapeHeightfieldCollisionComponent : public UPrimitiveComponent
{
	GENERATED_BODY()
public:
	ULandscapeHeightfieldCollisionComponent();

	// At most MaxSizeQuads.
	UPROPERTY(EditAnywhere, Category = "Landscape")
	int32 CollisionSizeQuads;

	// (CollisionSizeQuads + 1) squared heights in local units, row by row.
	UPROPERTY(EditAnywhere, Category = "Landscape")
	TArray<float> Heights;

	static constexpr int32 MaxSizeQuads = 4096;

	// Replaces the grid; false (and nothing changed) when the sizes disagree.
	bool SetHeightfield(int32 InSizeQuads, const TArray<float>& InHeights);
	// The grid has a usable size and height count.
	bool IsHeightfieldValid() const;
	// A grid without collision is a broken landscape: the pawn would fall through it.
	virtual EDataValidationResult IsDataValid(TArray<FText>& ValidationErrors) override;

	virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	virtual int32 GetNumCollisionItems() const override { return IsHeightfieldValid() ? 1 : 0; }
	virtual bool GetCollisionItemBox(int32 Item, FCollisionOrientedBox& OutBox) const override;
	virtual bool IntersectCollisionItemSegment(int32 Item, const FVector& Start, const FVector& End, FCollisionSegmentHit& OutHit) const override;
	virtual bool OverlapCollisionItemBox(int32 Item, const FCollisionOrientedBox& Box) const override;

private:
	float HeightAt(int32 X, int32 Y) const { return Heights[Y * (CollisionSizeQuads + 1) + X]; }
	FVector LocalVertex(int32 X, int32 Y) const { return FVector(float(X), float(Y), HeightAt(X, Y)); }
	// The two triangles of quad (X, Y), world space.
	void GetQuadTriangles(int32 X, int32 Y, FVector OutTriangles[2][3]) const;
};
