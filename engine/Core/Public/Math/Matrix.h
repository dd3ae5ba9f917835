/*
 * Declares a 4x4 float transform and small derived types that differ only in how they fill it. A
 * point is treated as a row on the left, so axes sit in the first three rows and translation in
 * the fourth. The derived types add no data, which lets their results be returned or stored as the
 * plain base without loss. Unit-axis accessors build on the scaled ones and normalise what they
 * read.
 */
#pragma once

#include "HAL/Platform.h"
#include "Math/Axis.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

struct FQuat;

// Row-vector 4x4 matrix: rows 0..2 are the scaled axes, row 3 the origin.
struct CORE_API FMatrix
{
	// Indexed row first, then column; at 16 bytes a row, the alignment puts each row on a 16-byte
	// boundary.
	alignas(16) float M[4][4];

	static const FMatrix Identity;

	FMatrix() { SetIdentity(); }
	explicit FMatrix(EForceInit) { SetIdentity(); }
	FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW);

	void SetIdentity();
	FMatrix operator*(const FMatrix& Other) const;
	FMatrix& operator*=(const FMatrix& Other) { *this = *this * Other; return *this; }
	friend bool operator==(const FMatrix& A, const FMatrix& B);
	bool Equals(const FMatrix& Other, float Tolerance = KINDA_SMALL_NUMBER) const;

	FVector4 TransformFVector4(const FVector4& V) const;
	FVector TransformPosition(const FVector& V) const;
	FVector TransformVector(const FVector& V) const;
	FVector InverseTransformPosition(const FVector& V) const;
	FVector InverseTransformVector(const FVector& V) const;
	FMatrix GetTransposed() const;
	float Determinant() const;
	// Inverse, or identity when the matrix is singular.
	FMatrix Inverse() const;
	// Does the same work as Inverse, so it too yields identity for a singular matrix.
	FMatrix InverseFast() const { return Inverse(); }

	FVector GetOrigin() const { return FVector(M[3][0], M[3][1], M[3][2]); }
	void SetOrigin(const FVector& V) { M[3][0] = V.X; M[3][1] = V.Y; M[3][2] = V.Z; }
	FVector GetScaledAxis(EAxis::Type Axis) const;
	FVector GetUnitAxis(EAxis::Type Axis) const { return GetScaledAxis(Axis).GetSafeNormal(); }
	void GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const
	{
		X = GetScaledAxis(EAxis::X); Y = GetScaledAxis(EAxis::Y); Z = GetScaledAxis(EAxis::Z);
	}
	void GetUnitAxes(FVector& X, FVector& Y, FVector& Z) const
	{
		X = GetUnitAxis(EAxis::X); Y = GetUnitAxis(EAxis::Y); Z = GetUnitAxis(EAxis::Z);
	}
	// Rows 0 to 2 are axes, and i = 3 overwrites the origin instead; i is not range-checked.
	void SetAxis(int32 i, const FVector& Axis) { M[i][0] = Axis.X; M[i][1] = Axis.Y; M[i][2] = Axis.Z; }
	FVector GetScaleVector(float Tolerance = SMALL_NUMBER) const;
	FMatrix GetMatrixWithoutScale(float Tolerance = SMALL_NUMBER) const;
	FRotator Rotator() const;
	FQuat ToQuat() const;
	FMatrix ConcatTranslation(const FVector& Translation) const;
};

struct CORE_API FRotationTranslationMatrix : FMatrix
{
	FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin);
};

struct CORE_API FRotationMatrix : FRotationTranslationMatrix
{
	explicit FRotationMatrix(const FRotator& Rot) : FRotationTranslationMatrix(Rot, FVector::ZeroVector) {}
	// Returning by value copies just the FMatrix part, which is all the derived type holds.
	static FMatrix Make(const FRotator& Rot) { return FRotationMatrix(Rot); }
	static FMatrix Make(const FQuat& Rot);
	// Rotation whose X axis is along XAxis.
	static FMatrix MakeFromX(const FVector& XAxis);
	static FMatrix MakeFromZ(const FVector& ZAxis);
	static FMatrix MakeFromXZ(const FVector& XAxis, const FVector& ZAxis);
};

struct CORE_API FScaleMatrix : FMatrix
{
	explicit FScaleMatrix(const FVector& Scale);
	// A uniform scale is the vector form with the same factor on each axis.
	explicit FScaleMatrix(float Scale) : FScaleMatrix(FVector(Scale)) {}
};

struct CORE_API FTranslationMatrix : FMatrix
{
	explicit FTranslationMatrix(const FVector& Delta);
};

struct CORE_API FQuatRotationTranslationMatrix : FMatrix
{
	FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin);
};
