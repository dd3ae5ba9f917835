/*
 * Turns pitch, yaw and roll in degrees into a direction, a quaternion or a rotated vector, and
 * reads or writes them as text. Inversion goes through Quaternion, while RotateVector and
 * UnrotateVector build a rotation matrix on each call.
 */
#include "Math/Rotator.h"

#include "Containers/UnrealString.h"
#include "Math/MathText.h"
#include "Math/Matrix.h"
#include "Math/Quat.h"

using namespace VeMathText;

const FRotator FRotator::ZeroRotator(0.f, 0.f, 0.f);

FRotator::FRotator(const FQuat& Quat) { *this = Quat.Rotator(); }

FVector FRotator::Vector() const
{
	float CP, SP, CY, SY;
	// Roll plays no part, since turning about the forward direction leaves it unchanged.
	FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(FMath::Fmod(Pitch, 360.f)));
	FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(FMath::Fmod(Yaw, 360.f)));
	return FVector(CP * CY, CP * SY, SP);
}

FQuat FRotator::Quaternion() const
{
	// Quaternion terms use half angles, so this one factor converts to radians and halves. Yaw 90
	// alone gives (0, 0, 0.707, 0.707).
	const float RadsDividedBy2 = (PI / 180.f) / 2.f;
	float SP, SY, SR, CP, CY, CR;
	FMath::SinCos(&SP, &CP, FMath::Fmod(Pitch, 360.f) * RadsDividedBy2);
	FMath::SinCos(&SY, &CY, FMath::Fmod(Yaw, 360.f) * RadsDividedBy2);
	FMath::SinCos(&SR, &CR, FMath::Fmod(Roll, 360.f) * RadsDividedBy2);
	return FQuat(CR * SP * SY - SR * CP * CY, -CR * SP * CY - SR * CP * SY, CR * CP * SY - SR * SP * CY, CR * CP * CY + SR * SP * SY);
}

FRotator FRotator::GetInverse() const { return Quaternion().Inverse().Rotator(); }
FVector FRotator::RotateVector(const FVector& V) const { return FRotationMatrix(*this).TransformVector(V); }
// The transpose of a rotation matrix is its inverse, so this undoes RotateVector.
FVector FRotator::UnrotateVector(const FVector& V) const { return FRotationMatrix(*this).GetTransposed().TransformVector(V); }
FString FRotator::ToString() const { return FString::Printf(TEXT("P=%f Y=%f R=%f"), Pitch, Yaw, Roll); }
FString FRotator::ToCompactString() const { return FString::Printf(TEXT("R(P=%.2f, Y=%.2f, R=%.2f)"), Pitch, Yaw, Roll); }
bool FRotator::InitFromString(const FString& S)
{
	Pitch = Yaw = Roll = 0.f;
	return ReadFloatKey(S, TEXT("P="), Pitch) && ReadFloatKey(S, TEXT("Y="), Yaw) && ReadFloatKey(S, TEXT("R="), Roll);
}
