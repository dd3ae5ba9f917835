/*
 * Implements 4x4 matrix arithmetic and conversion between matrices, rotators and quaternions.
 * Points are row vectors, so rows 0 to 2 hold the X, Y and Z axes, including scale, and row 3
 * holds the translation. Everything else follows from that layout: axis reads take rows, and in a
 * product the left matrix applies first. The derived matrix constructors fill the same layout from
 * angles, a quaternion, a scale or an offset.
 */
#include "Math/Matrix.h"

#include "Math/Quat.h"
#include "Math/Rotator.h"

// Has no initialiser, so it depends on the default constructor producing the identity.
const FMatrix FMatrix::Identity;

// ---- FMatrix (row vectors: v' = v * M) ----

FMatrix::FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW)
{
	// Each argument becomes a row; the last column of 0, 0, 0, 1 keeps W unchanged for transformed
	// points.
	M[0][0] = InX.X; M[0][1] = InX.Y; M[0][2] = InX.Z; M[0][3] = 0.f;
	M[1][0] = InY.X; M[1][1] = InY.Y; M[1][2] = InY.Z; M[1][3] = 0.f;
	M[2][0] = InZ.X; M[2][1] = InZ.Y; M[2][2] = InZ.Z; M[2][3] = 0.f;
	M[3][0] = InW.X; M[3][1] = InW.Y; M[3][2] = InW.Z; M[3][3] = 1.f;
}

void FMatrix::SetIdentity()
{
	for (int32 R = 0; R < 4; ++R)
		for (int32 C = 0; C < 4; ++C)
			M[R][C] = R == C ? 1.f : 0.f;
}

FMatrix FMatrix::operator*(const FMatrix& Other) const
{
	FMatrix Result;
	// Each cell is a row of this matrix times a column of Other, so v * (A * B) applies A, then B.
	for (int32 R = 0; R < 4; ++R)
		for (int32 C = 0; C < 4; ++C)
			Result.M[R][C] = M[R][0] * Other.M[0][C] + M[R][1] * Other.M[1][C] + M[R][2] * Other.M[2][C] + M[R][3] * Other.M[3][C];
	return Result;
}

bool operator==(const FMatrix& A, const FMatrix& B)
{
	for (int32 R = 0; R < 4; ++R)
		for (int32 C = 0; C < 4; ++C)
			if (A.M[R][C] != B.M[R][C])
				return false;
	return true;
}

bool FMatrix::Equals(const FMatrix& Other, float Tolerance) const
{
	for (int32 R = 0; R < 4; ++R)
		for (int32 C = 0; C < 4; ++C)
			if (FMath::Abs(M[R][C] - Other.M[R][C]) > Tolerance)
				return false;
	return true;
}

FVector4 FMatrix::TransformFVector4(const FVector4& P) const
{
	return FVector4(P.X * M[0][0] + P.Y * M[1][0] + P.Z * M[2][0] + P.W * M[3][0],
		P.X * M[0][1] + P.Y * M[1][1] + P.Z * M[2][1] + P.W * M[3][1],
		P.X * M[0][2] + P.Y * M[1][2] + P.Z * M[2][2] + P.W * M[3][2],
		P.X * M[0][3] + P.Y * M[1][3] + P.Z * M[2][3] + P.W * M[3][3]);
}

FVector FMatrix::TransformPosition(const FVector& V) const
{
	// W = 1 brings in the translation row. The resulting W is dropped without a divide, so
	// projections need TransformFVector4.
	const FVector4 R = TransformFVector4(FVector4(V, 1.f));
	return FVector(R.X, R.Y, R.Z);
}

FVector FMatrix::TransformVector(const FVector& V) const
{
	// W = 0 cancels the translation row, so directions are only rotated and scaled.
	const FVector4 R = TransformFVector4(FVector4(V, 0.f));
	return FVector(R.X, R.Y, R.Z);
}

// Runs a full inversion on every call; for many points, call Inverse() once and reuse it.
FVector FMatrix::InverseTransformPosition(const FVector& V) const { return Inverse().TransformPosition(V); }
FVector FMatrix::InverseTransformVector(const FVector& V) const { return Inverse().TransformVector(V); }

FMatrix FMatrix::GetTransposed() const
{
	FMatrix Result;
	for (int32 R = 0; R < 4; ++R)
		for (int32 C = 0; C < 4; ++C)
			Result.M[R][C] = M[C][R];
	return Result;
}

float FMatrix::Determinant() const
{
	// Cofactor expansion down the first column, with alternating signs for the four rows.
	return M[0][0] * (M[1][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2]) - M[2][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2]) + M[3][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2])) -
		M[1][0] * (M[0][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2]) - M[2][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2]) + M[3][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2])) +
		M[2][0] * (M[0][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2]) - M[1][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2]) + M[3][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2])) -
		M[3][0] * (M[0][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2]) - M[1][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2]) + M[2][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2]));
}

FMatrix FMatrix::Inverse() const
{
	// Gauss-Jordan with partial pivoting, in double for headroom.
	double A[4][8];
	// Sets up the matrix beside an identity. The row operations that turn the left half into the
	// identity turn the right half into the inverse.
	for (int32 R = 0; R < 4; ++R)
		for (int32 C = 0; C < 8; ++C)
			A[R][C] = C < 4 ? (double)M[R][C] : (C - 4 == R ? 1.0 : 0.0);
	for (int32 Col = 0; Col < 4; ++Col)
	{
		// Taking the largest entry at or below the diagonal limits rounding error and handles
		// invertible matrices with a zero on the diagonal, such as a 90-degree rotation.
		int32 Pivot = Col;
		for (int32 R = Col + 1; R < 4; ++R)
			if (std::fabs(A[R][Col]) > std::fabs(A[Pivot][Col]))
				Pivot = R;
		// A singular matrix, for example one with a zero scale on an axis, yields the identity.
		// Callers get no other signal, so test beforehand if it matters.
		if (std::fabs(A[Pivot][Col]) < 1e-12)
			return FMatrix::Identity;
		if (Pivot != Col)
			for (int32 C = 0; C < 8; ++C)
				std::swap(A[Pivot][C], A[Col][C]);
		const double Inv = 1.0 / A[Col][Col];
		for (int32 C = 0; C < 8; ++C)
			A[Col][C] *= Inv;
		for (int32 R = 0; R < 4; ++R)
		{
			if (R == Col)
				continue;
			// Copied first, because the loop below overwrites A[R][Col] with zero while the factor
			// is still needed.
			const double F = A[R][Col];
			for (int32 C = 0; C < 8; ++C)
				A[R][C] -= F * A[Col][C];
		}
	}
	FMatrix Result;
	for (int32 R = 0; R < 4; ++R)
		for (int32 C = 0; C < 4; ++C)
			Result.M[R][C] = (float)A[R][C + 4];
	return Result;
}

FVector FMatrix::GetScaledAxis(EAxis::Type Axis) const
{
	switch (Axis)
	{
	case EAxis::X: return FVector(M[0][0], M[0][1], M[0][2]);
	case EAxis::Y: return FVector(M[1][0], M[1][1], M[1][2]);
	case EAxis::Z: return FVector(M[2][0], M[2][1], M[2][2]);
	default: return FVector::ZeroVector;
	}
}

FVector FMatrix::GetScaleVector(float Tolerance) const
{
	FVector Scale(1.f);
	for (int32 I = 0; I < 3; ++I)
	{
		const float SquareSum = M[I][0] * M[I][0] + M[I][1] * M[I][1] + M[I][2] * M[I][2];
		// Tolerance is compared with the squared length, so 0.0001 zeroes axes up to 0.01 long.
		// The root is never negative, so mirroring does not show in the result.
		Scale[I] = SquareSum > Tolerance ? FMath::Sqrt(SquareSum) : 0.f;
	}
	return Scale;
}

FMatrix FMatrix::GetMatrixWithoutScale(float Tolerance) const
{
	FMatrix Result(*this);
	for (int32 I = 0; I < 3; ++I)
	{
		const float SquareSum = M[I][0] * M[I][0] + M[I][1] * M[I][1] + M[I][2] * M[I][2];
		// A near-zero axis is left as it is, since normalising it would divide by almost nothing.
		// The translation row is not changed.
		if (SquareSum > Tolerance)
		{
			const float Scale = 1.f / FMath::Sqrt(SquareSum);
			Result.M[I][0] *= Scale;
			Result.M[I][1] *= Scale;
			Result.M[I][2] *= Scale;
		}
	}
	return Result;
}

FRotator FMatrix::Rotator() const
{
	const FVector XAxis = GetScaledAxis(EAxis::X);
	const FVector YAxis = GetScaledAxis(EAxis::Y);
	const FVector ZAxis = GetScaledAxis(EAxis::Z);
	// Pitch is the X axis's rise over its horizontal length, and yaw its heading. Roll cannot be
	// read from X alone, so it starts at 0.
	FRotator R(FMath::Atan2(XAxis.Z, FMath::Sqrt(FMath::Square(XAxis.X) + FMath::Square(XAxis.Y))) * 180.f / PI,
		FMath::Atan2(XAxis.Y, XAxis.X) * 180.f / PI, 0.f);
	// This is the Y axis as it would be without roll. The real Z and Y axes projected onto it give
	// the sine and cosine of the roll.
	const FVector SYAxis = FRotationMatrix(R).GetScaledAxis(EAxis::Y);
	R.Roll = FMath::Atan2(ZAxis | SYAxis, YAxis | SYAxis) * 180.f / PI;
	return R;
}

FQuat FMatrix::ToQuat() const
{
	// The formulas below hold only for unit axes, so scale has to go first.
	const FMatrix N = GetMatrixWithoutScale();
	FQuat Q;
	const float Tr = N.M[0][0] + N.M[1][1] + N.M[2][2];
	if (Tr > 0.f)
	{
		// For a rotation the trace is 4W² - 1, so this root is 2W. The identity has trace 3,
		// giving InvS = 0.5 and W = 1.
		const float InvS = 1.f / FMath::Sqrt(Tr + 1.f);
		Q.W = 0.5f / InvS;
		const float S = 0.5f * InvS;
		Q.X = (N.M[1][2] - N.M[2][1]) * S;
		Q.Y = (N.M[2][0] - N.M[0][2]) * S;
		Q.Z = (N.M[0][1] - N.M[1][0]) * S;
	}
	else
	{
		// With W small or zero, dividing by it would be unstable, so the largest diagonal entry
		// picks the component to solve first. A half turn about X has diagonal (1, -1, -1): I = 0,
		// S = 4 and X = 1.
		int32 I = 0;
		if (N.M[1][1] > N.M[0][0])
			I = 1;
		if (N.M[2][2] > N.M[I][I])
			I = 2;
		static const int32 Next[3] = {1, 2, 0};
		const int32 J = Next[I];
		const int32 K = Next[J];
		float S = N.M[I][I] - N.M[J][J] - N.M[K][K] + 1.f;
		const float InvS = 1.f / FMath::Sqrt(S);
		float Qt[4];
		Qt[I] = 0.5f / InvS;
		S = 0.5f * InvS;
		Qt[3] = (N.M[J][K] - N.M[K][J]) * S;
		Qt[J] = (N.M[I][J] + N.M[J][I]) * S;
		Qt[K] = (N.M[I][K] + N.M[K][I]) * S;
		Q = FQuat(Qt[0], Qt[1], Qt[2], Qt[3]);
	}
	return Q;
}

FMatrix FMatrix::ConcatTranslation(const FVector& Translation) const
{
	FMatrix Result(*this);
	// Added after the existing transform, so the offset is not rotated or scaled by this matrix.
	Result.M[3][0] += Translation.X;
	Result.M[3][1] += Translation.Y;
	Result.M[3][2] += Translation.Z;
	return Result;
}

FRotationTranslationMatrix::FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin)
{
	// Angles are in degrees. Yaw 90 alone gives CY = 0 and SY = 1, turning the X row into (0, 1,
	// 0).
	float SP, SY, SR, CP, CY, CR;
	FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(Rot.Pitch));
	FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(Rot.Yaw));
	FMath::SinCos(&SR, &CR, FMath::DegreesToRadians(Rot.Roll));
	M[0][0] = CP * CY; M[0][1] = CP * SY; M[0][2] = SP; M[0][3] = 0.f;
	M[1][0] = SR * SP * CY - CR * SY; M[1][1] = SR * SP * SY + CR * CY; M[1][2] = -SR * CP; M[1][3] = 0.f;
	M[2][0] = -(CR * SP * CY + SR * SY); M[2][1] = CY * SR - CR * SP * SY; M[2][2] = CR * CP; M[2][3] = 0.f;
	M[3][0] = Origin.X; M[3][1] = Origin.Y; M[3][2] = Origin.Z; M[3][3] = 1.f;
}

FQuatRotationTranslationMatrix::FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin)
{
	// Q must be unit length, as nothing here normalises it. For Q = (0, 0, 0.7071, 0.7071), ZZ and
	// WZ are both 1, so the X row is (0, 1, 0), matching yaw 90.
	const float X2 = Q.X + Q.X, Y2 = Q.Y + Q.Y, Z2 = Q.Z + Q.Z;
	const float XX = Q.X * X2, XY = Q.X * Y2, XZ = Q.X * Z2;
	const float YY = Q.Y * Y2, YZ = Q.Y * Z2, ZZ = Q.Z * Z2;
	const float WX = Q.W * X2, WY = Q.W * Y2, WZ = Q.W * Z2;
	M[0][0] = 1.f - (YY + ZZ); M[1][0] = XY - WZ; M[2][0] = XZ + WY; M[3][0] = Origin.X;
	M[0][1] = XY + WZ; M[1][1] = 1.f - (XX + ZZ); M[2][1] = YZ - WX; M[3][1] = Origin.Y;
	M[0][2] = XZ - WY; M[1][2] = YZ + WX; M[2][2] = 1.f - (XX + YY); M[3][2] = Origin.Z;
	M[0][3] = 0.f; M[1][3] = 0.f; M[2][3] = 0.f; M[3][3] = 1.f;
}

FMatrix FRotationMatrix::Make(const FQuat& Rot) { return FQuatRotationTranslationMatrix(Rot, FVector::ZeroVector); }

FMatrix FRotationMatrix::MakeFromX(const FVector& XAxis)
{
	const FVector NewX = XAxis.GetSafeNormal();
	// World Z is the reference unless NewX is nearly parallel to it, when the cross product would
	// vanish. Input (0, 0, 5) therefore uses (1, 0, 0), giving Y = (0, -1, 0) and Z = (1, 0, 0).
	const FVector Up = (FMath::Abs(NewX.Z) < (1.f - KINDA_SMALL_NUMBER)) ? FVector(0, 0, 1.f) : FVector(1.f, 0, 0);
	const FVector NewY = (Up ^ NewX).GetSafeNormal();
	const FVector NewZ = NewX ^ NewY;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZ(const FVector& ZAxis)
{
	const FVector NewZ = ZAxis.GetSafeNormal();
	const FVector Up = (FMath::Abs(NewZ.Z) < (1.f - KINDA_SMALL_NUMBER)) ? FVector(0, 0, 1.f) : FVector(1.f, 0, 0);
	const FVector NewX = (Up ^ NewZ).GetSafeNormal();
	// The order Z ^ X keeps the same handedness as MakeFromX; swapping the operands would mirror
	// the basis.
	const FVector NewY = NewZ ^ NewX;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromXZ(const FVector& XAxis, const FVector& ZAxis)
{
	const FVector NewX = XAxis.GetSafeNormal();
	const FVector Norm = ZAxis.GetSafeNormal();
	// X is kept exactly while ZAxis only sets the plane; the final Z is rebuilt perpendicular to
	// X. The inputs must not be parallel, or this cross product has no direction.
	const FVector NewY = (Norm ^ NewX).GetSafeNormal();
	const FVector NewZ = NewX ^ NewY;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FScaleMatrix::FScaleMatrix(const FVector& Scale)
{
	// Only the diagonal is written; the remaining cells rely on the base default constructor
	// having set the identity.
	M[0][0] = Scale.X;
	M[1][1] = Scale.Y;
	M[2][2] = Scale.Z;
}

FTranslationMatrix::FTranslationMatrix(const FVector& Delta) { SetOrigin(Delta); }
