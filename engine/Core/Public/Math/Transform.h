/*
 * Places points and directions in a parent space and brings them back, keeping rotation,
 * translation and scale as separate members. Forward calls scale, rotate and then translate; the
 * inverse calls undo those steps in reverse order. Position methods include the translation and
 * vector methods leave it out, and the NoScale variants skip Scale3D. Setters store their
 * arguments as given, so a caller that accumulates rotations renormalizes through
 * NormalizeRotation.
 */
#pragma once

#include "HAL/Platform.h"
#include "Math/Axis.h"
#include "Math/Matrix.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

// Rotation, translation and non-uniform scale. A * B applies A first, then B.
struct CORE_API FTransform
{
	static const FTransform Identity;

	FTransform() = default;
	// Gives the identity, not zeros: the member initializers still set the scale to 1.
	explicit FTransform(EForceInit) {}
	explicit FTransform(const FVector& InTranslation) : Translation(InTranslation) {}
	explicit FTransform(const FQuat& InRotation) : Rotation(InRotation) {}
	explicit FTransform(const FRotator& InRotation) : Rotation(InRotation) {}
	FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D) {}
	FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D) {}
	explicit FTransform(const FMatrix& InMatrix) { SetFromMatrix(InMatrix); }

	// Scale, then rotate, then translate.
	FVector TransformPosition(const FVector& V) const { return Rotation.RotateVector(Scale3D * V) + Translation; }
	FVector TransformPositionNoScale(const FVector& V) const { return Rotation.RotateVector(V) + Translation; }
	// Translation is left out because a direction has no position. Under non-uniform scale this
	// does not keep surface normals perpendicular to their surface.
	FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(Scale3D * V); }
	FVector TransformVectorNoScale(const FVector& V) const { return Rotation.RotateVector(V); }
	FQuat TransformRotation(const FQuat& Q) const { return Rotation * Q; }
	// The inverses divide by the scale through a safe reciprocal: an axis scaled by nearly zero maps to 0.
	FVector InverseTransformPosition(const FVector& V) const { return Rotation.UnrotateVector(V - Translation) * GetSafeScaleReciprocal(Scale3D); }
	FVector InverseTransformPositionNoScale(const FVector& V) const { return Rotation.UnrotateVector(V - Translation); }
	FVector InverseTransformVector(const FVector& V) const { return Rotation.UnrotateVector(V) * GetSafeScaleReciprocal(Scale3D); }
	FVector InverseTransformVectorNoScale(const FVector& V) const { return Rotation.UnrotateVector(V); }
	// Cancels TransformRotation when Rotation has unit length, because Inverse() * (Rotation * Q)
	// reduces to Q.
	FQuat InverseTransformRotation(const FQuat& Q) const { return Rotation.Inverse() * Q; }

	FTransform operator*(const FTransform& Other) const;
	// This transform is the left operand, so Other is applied after it.
	FTransform& operator*=(const FTransform& Other) { *this = *this * Other; return *this; }
	// The temporary has zero translation and unit scale, so the rotation is appended about the
	// parent's origin and swings the translation as well.
	FTransform operator*(const FQuat& Other) const { return *this * FTransform(Other); }
	// The product is a temporary before it is assigned, so OutTransform may point to the same
	// object as A or B. The three pointers must not be null.
	static void Multiply(FTransform* OutTransform, const FTransform* A, const FTransform* B) { *OutTransform = *A * *B; }
	FTransform Inverse() const;
	// This transform expressed relative to Other: this == result * Other.
	FTransform GetRelativeTransform(const FTransform& Other) const;
	// Swaps the roles: the result expresses Other relative to this transform.
	FTransform GetRelativeTransformReverse(const FTransform& Other) const { return Other.GetRelativeTransform(*this); }

	// A scale of (2, 0, 4) gives (0.5, 0, 0.25). Returning 0 instead of infinity keeps the inverse
	// finite, but a flattened axis cannot be recovered.
	static FVector GetSafeScaleReciprocal(const FVector& InScale, float Tolerance = SMALL_NUMBER)
	{
		FVector Safe;
		Safe.X = FMath::Abs(InScale.X) <= Tolerance ? 0.f : 1.f / InScale.X;
		Safe.Y = FMath::Abs(InScale.Y) <= Tolerance ? 0.f : 1.f / InScale.Y;
		Safe.Z = FMath::Abs(InScale.Z) <= Tolerance ? 0.f : 1.f / InScale.Z;
		return Safe;
	}

	// The getters return references into this transform, so they must not outlive it and they show
	// later changes.
	const FQuat& GetRotation() const { return Rotation; }
	const FVector& GetTranslation() const { return Translation; }
	const FVector& GetLocation() const { return Translation; }
	const FVector& GetScale3D() const { return Scale3D; }
	FRotator Rotator() const { return Rotation.Rotator(); }
	void SetRotation(const FQuat& NewRotation) { Rotation = NewRotation; }
	void SetTranslation(const FVector& NewTranslation) { Translation = NewTranslation; }
	void SetLocation(const FVector& NewTranslation) { Translation = NewTranslation; }
	void SetScale3D(const FVector& NewScale3D) { Scale3D = NewScale3D; }
	void AddToTranslation(const FVector& Delta) { Translation += Delta; }
	void SetComponents(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D)
	{
		Rotation = InRotation; Translation = InTranslation; Scale3D = InScale3D;
	}
	void SetIdentity() { *this = FTransform(); }
	void NormalizeRotation() { Rotation.Normalize(); }
	FVector GetUnitAxis(EAxis::Type Axis) const;
	FVector GetScaledAxis(EAxis::Type Axis) const;
	// Uses magnitudes, so a mirrored scale of (-3, 1, 2) gives 3.
	float GetMaximumAxisScale() const { return Scale3D.GetAbsMax(); }
	float GetMinimumAxisScale() const { return Scale3D.GetAbsMin(); }

	FMatrix ToMatrixWithScale() const;
	FMatrix ToMatrixNoScale() const;
	void SetFromMatrix(const FMatrix& InMatrix);

	bool Equals(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) && Scale3D.Equals(Other.Scale3D, Tolerance);
	}
	// Ignores Scale3D, so two transforms that differ in size alone compare equal.
	bool EqualsNoScale(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance);
	}
	bool ContainsNaN() const { return Rotation.ContainsNaN() || Translation.ContainsNaN() || Scale3D.ContainsNaN(); }
	FString ToString() const;
	bool InitFromString(const FString& InSourceString);

private:
	// These initializers make a default-constructed transform the identity; constructors that take
	// a single part rely on them for the rest.
	FQuat Rotation = FQuat::Identity;
	FVector Translation = FVector(0.f);
	FVector Scale3D = FVector(1.f);
};
