/*
 * Composes, inverts and converts transforms held as a rotation, a translation and a per-axis
 * scale. Points are scaled, then rotated, then translated, and operator* applies the left
 * transform before Other. Text holds the rotation as Euler degrees, while the member itself is a
 * quaternion.
 */
#include "Math/Transform.h"

#include "Containers/UnrealString.h"
#include "Math/Matrix.h"

const FTransform FTransform::Identity;

FTransform FTransform::operator*(const FTransform& Other) const
{
	FTransform Result;
	Result.Rotation = Other.Rotation * Rotation;
	Result.Scale3D = Scale3D * Other.Scale3D;
	// The origin of this transform is carried through Other like a point. With translation (1, 0,
	// 0) and Other scaled by 2, unrotated and moved by (0, 0, 5), the result is (2, 0, 5).
	Result.Translation = Other.Rotation.RotateVector(Other.Scale3D * Translation) + Other.Translation;
	return Result;
}

FTransform FTransform::Inverse() const
{
	const FQuat InvRotation = Rotation.Inverse();
	const FVector InvScale3D = GetSafeScaleReciprocal(Scale3D);
	// Chosen so that operator* cancels the translation: scale 2 and translation (4, 0, 0) without
	// rotation invert to scale 0.5 and translation (-2, 0, 0).
	const FVector InvTranslation = InvRotation.RotateVector(InvScale3D * -Translation);
	return FTransform(InvRotation, InvTranslation, InvScale3D);
}

FTransform FTransform::GetRelativeTransform(const FTransform& Other) const
{
	const FVector SafeRecipScale3D = GetSafeScaleReciprocal(Other.Scale3D, SMALL_NUMBER);
	FTransform Result;
	Result.Scale3D = Scale3D * SafeRecipScale3D;
	// A rotation in Other that is not unit length yields Identity, which callers cannot tell from
	// the result for two equal transforms.
	if (!Other.Rotation.IsNormalized())
		return FTransform::Identity;
	const FQuat Inverse = Other.Rotation.Inverse();
	Result.Rotation = Inverse * Rotation;
	Result.Translation = Inverse.RotateVector(Translation - Other.Translation) * SafeRecipScale3D;
	return Result;
}

FVector FTransform::GetScaledAxis(EAxis::Type Axis) const
{
	switch (Axis)
	{
	case EAxis::X: return TransformVector(FVector(1.f, 0.f, 0.f));
	case EAxis::Y: return TransformVector(FVector(0.f, 1.f, 0.f));
	case EAxis::Z: return TransformVector(FVector(0.f, 0.f, 1.f));
	default: return FVector::ZeroVector;
	}
}

FVector FTransform::GetUnitAxis(EAxis::Type Axis) const
{
	switch (Axis)
	{
	case EAxis::X: return TransformVectorNoScale(FVector(1.f, 0.f, 0.f));
	case EAxis::Y: return TransformVectorNoScale(FVector(0.f, 1.f, 0.f));
	case EAxis::Z: return TransformVectorNoScale(FVector(0.f, 0.f, 1.f));
	default: return FVector::ZeroVector;
	}
}

FMatrix FTransform::ToMatrixWithScale() const
{
	FMatrix Result = FQuatRotationTranslationMatrix(Rotation, Translation);
	for (int32 C = 0; C < 3; ++C)
	{
		Result.M[0][C] *= Scale3D.X;
		Result.M[1][C] *= Scale3D.Y;
		Result.M[2][C] *= Scale3D.Z;
	}
	return Result;
}

FMatrix FTransform::ToMatrixNoScale() const { return FQuatRotationTranslationMatrix(Rotation, Translation); }

void FTransform::SetFromMatrix(const FMatrix& InMatrix)
{
	Scale3D = InMatrix.GetScaleVector();
	// A negative determinant means a mirrored matrix, which no quaternion can express. The sign
	// moves into the X scale and the X axis is flipped to match: diagonal (2, 2, -2) becomes scale
	// (-2, 2, 2) with a half turn about Y.
	if (InMatrix.Determinant() < 0.f)
		Scale3D.X = -Scale3D.X;
	FMatrix M = InMatrix.GetMatrixWithoutScale();
	if (InMatrix.Determinant() < 0.f)
		M.SetAxis(0, -M.GetScaledAxis(EAxis::X));
	Rotation = M.ToQuat();
	Rotation.Normalize();
	Translation = InMatrix.GetOrigin();
}

FString FTransform::ToString() const
{
	const FRotator R = Rotator();
	return FString::Printf(TEXT("%f,%f,%f|%f,%f,%f|%f,%f,%f"), Translation.X, Translation.Y, Translation.Z, R.Pitch, R.Yaw, R.Roll,
		Scale3D.X, Scale3D.Y, Scale3D.Z);
}

bool FTransform::InitFromString(const FString& S)
{
	TArray<FString> Parts;
	if (S.ParseIntoArray(Parts, TEXT("|"), true) != 3)
		return false;
	// Values collect in V first, so a malformed string leaves the transform untouched.
	float V[9];
	for (int32 I = 0; I < 3; ++I)
	{
		TArray<FString> Nums;
		if (Parts[I].ParseIntoArray(Nums, TEXT(","), true) != 3)
			return false;
		for (int32 J = 0; J < 3; ++J)
		{
			if (!LexTryParseString(V[I * 3 + J], *Nums[J]))
				return false;
		}
	}
	Translation = FVector(V[0], V[1], V[2]);
	Rotation = FRotator(V[3], V[4], V[5]).Quaternion();
	Scale3D = FVector(V[6], V[7], V[8]);
	return true;
}
