/*
 * Converts between 8-bit colours and float linear colours, and to and from HSV, hex and
 * "R=..,G=.." text. Bytes are decoded with the sRGB curve on the way in, and ToFColor can apply
 * the inverse on the way out, while alpha stays linear in both directions. HSV values travel in an
 * ordinary FLinearColor, with hue in R, saturation in G and value in B, so the caller must keep
 * track of which form it holds.
 */
#include "Math/Color.h"

#include "Containers/UnrealString.h"

const FLinearColor FLinearColor::White(1.f, 1.f, 1.f);
const FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f);
const FLinearColor FLinearColor::Black(0.f, 0.f, 0.f);
const FLinearColor FLinearColor::Transparent(0.f, 0.f, 0.f, 0.f);
const FLinearColor FLinearColor::Red(1.f, 0.f, 0.f);
const FLinearColor FLinearColor::Green(0.f, 1.f, 0.f);
const FLinearColor FLinearColor::Blue(0.f, 0.f, 1.f);
const FLinearColor FLinearColor::Yellow(1.f, 1.f, 0.f);

const FColor FColor::White(255, 255, 255);
const FColor FColor::Black(0, 0, 0);
const FColor FColor::Transparent(0, 0, 0, 0);
const FColor FColor::Red(255, 0, 0);
const FColor FColor::Green(0, 255, 0);
const FColor FColor::Blue(0, 0, 255);
const FColor FColor::Yellow(255, 255, 0);
const FColor FColor::Cyan(0, 255, 255);
const FColor FColor::Magenta(255, 0, 255);
const FColor FColor::Orange(243, 156, 18);
const FColor FColor::Purple(169, 7, 228);
const FColor FColor::Turquoise(26, 188, 156);
const FColor FColor::Silver(189, 195, 199);
const FColor FColor::Emerald(46, 204, 113);

namespace
{
// Bytes 0 to 10 fall on the straight segment, since 10 / 255 = 0.0392; from 11 up the power curve
// applies.
float SRGBToLinear(uint8 C)
{
	const float F = (float)C / 255.f;
	return F <= 0.04045f ? F / 12.92f : FMath::Pow((F + 0.055f) / 1.055f, 2.4f);
}

float LinearToSRGB(float F)
{
	return F <= 0.0031308f ? F * 12.92f : FMath::Pow(F, 1.0f / 2.4f) * 1.055f - 0.055f;
}

// Scaling by 255.999 gives the 256 bytes nearly equal slices and keeps 1.0 at 255, where 256 would
// overflow the byte. F must already be within 0..1, as there is no clamp here.
uint8 QuantizeFloor(float F) { return (uint8)FMath::FloorToInt(F * 255.999f); }
}

FLinearColor::FLinearColor(const FColor& Color) : R(SRGBToLinear(Color.R)), G(SRGBToLinear(Color.G)), B(SRGBToLinear(Color.B)), A((float)Color.A / 255.f) {}

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color) { return FLinearColor(Color); }

// Uses a plain 2.2 power instead of the piecewise sRGB curve, so results differ slightly from
// FromSRGBColor.
FLinearColor FLinearColor::FromPow22Color(const FColor& Color)
{
	return FLinearColor(FMath::Pow(Color.R / 255.f, 2.2f), FMath::Pow(Color.G / 255.f, 2.2f), FMath::Pow(Color.B / 255.f, 2.2f), Color.A / 255.f);
}

FColor FLinearColor::ToFColor(const bool bSRGB) const
{
	// Clamping comes before encoding because both the curve and QuantizeFloor rely on 0..1 input.
	float FloatR = FMath::Clamp(R, 0.0f, 1.0f);
	float FloatG = FMath::Clamp(G, 0.0f, 1.0f);
	float FloatB = FMath::Clamp(B, 0.0f, 1.0f);
	const float FloatA = FMath::Clamp(A, 0.0f, 1.0f);
	if (bSRGB)
	{
		FloatR = LinearToSRGB(FloatR);
		FloatG = LinearToSRGB(FloatG);
		FloatB = LinearToSRGB(FloatB);
	}
	return FColor(QuantizeFloor(FloatR), QuantizeFloor(FloatG), QuantizeFloor(FloatB), QuantizeFloor(FloatA));
}

FColor FLinearColor::ToFColorSRGB() const { return ToFColor(true); }

FColor FLinearColor::QuantizeRound() const
{
	// No sRGB encoding. Clamping before the cast stops wrap-around: 2.0 gives 510, then 255. A
	// value of 0.5 rounds from 127.5 to 128, where Quantize truncates to 127.
	auto Q = [](float F) { return (uint8)FMath::Clamp(FMath::RoundToInt(F * 255.f), 0, 255); };
	return FColor(Q(R), Q(G), Q(B), Q(A));
}

FColor FLinearColor::Quantize() const
{
	auto Q = [](float F) { return (uint8)FMath::Clamp(FMath::TruncToInt(F * 255.f), 0, 255); };
	return FColor(Q(R), Q(G), Q(B), Q(A));
}

FLinearColor FLinearColor::LinearRGBToHSV() const
{
	const float RGBMin = FMath::Min3(R, G, B);
	const float RGBMax = FMath::Max3(R, G, B);
	const float RGBRange = RGBMax - RGBMin;
	// Greys are caught first, as their zero range would be a divisor. Adding 360 before Fmod keeps
	// reds non-negative: (1, 0, 0.5) gives -30 + 360 = 330, and (1, 0.5, 0) gives 390, then 30.
	const float Hue = (RGBMax == RGBMin ? 0.0f
		: RGBMax == R ? FMath::Fmod((((G - B) / RGBRange) * 60.0f) + 360.0f, 360.0f)
		: RGBMax == G ? (((B - R) / RGBRange) * 60.0f) + 120.0f
		: (((R - G) / RGBRange) * 60.0f) + 240.0f);
	// Black gets zero saturation to avoid dividing by zero.
	const float Saturation = (RGBMax == 0.0f ? 0.0f : RGBRange / RGBMax);
	return FLinearColor(Hue, Saturation, RGBMax, A);
}

FLinearColor FLinearColor::HSVToLinearRGB() const
{
	const float Hue = R, Saturation = G, Value = B;
	const float HDiv60 = Hue / 60.0f;
	const float HDiv60Floor = FMath::FloorToFloat(HDiv60);
	const float HDiv60Fraction = HDiv60 - HDiv60Floor;
	// The table below picks from these for each 60-degree sector. Hue 90 with saturation and value
	// 1 has fraction 0.5, so the values are 1, 0, 0.5, 0.5; sector 1 selects entries 2, 0, 1,
	// giving (0.5, 1, 0).
	const float RGBValues[4] = {Value, Value * (1.0f - Saturation), Value * (1.0f - (HDiv60Fraction * Saturation)),
		Value * (1.0f - ((1.0f - HDiv60Fraction) * Saturation))};
	static const uint32 RGBSwizzle[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
	// The modulo folds hue 360 back to sector 0. Hue must not be negative, because it is cast to
	// unsigned.
	const uint32 SwizzleIndex = ((uint32)HDiv60Floor) % 6;
	return FLinearColor(RGBValues[RGBSwizzle[SwizzleIndex][0]], RGBValues[RGBSwizzle[SwizzleIndex][1]], RGBValues[RGBSwizzle[SwizzleIndex][2]], A);
}

FLinearColor FLinearColor::LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, float Progress)
{
	const FLinearColor FromHSV = From.LinearRGBToHSV();
	const FLinearColor ToHSV = To.LinearRGBToHSV();
	float FromHue = FromHSV.R;
	float ToHue = ToHSV.R;
	// Go the short way round the hue circle.
	if (FMath::Abs(FromHue - ToHue) > 180.0f)
	{
		// Raising the smaller hue a full turn makes the blend cross 0: for 350 and 10, the second
		// becomes 370 and the midpoint 360 wraps to 0.
		if (ToHue > FromHue)
			FromHue += 360.0f;
		else
			ToHue += 360.0f;
	}
	float NewHue = FMath::Lerp(FromHue, ToHue, Progress);
	NewHue = FMath::Fmod(NewHue, 360.0f);
	// Fmod keeps the sign, and a Progress outside 0..1 can give a negative hue: 10 to 100 at -1 is
	// -80, which becomes 280.
	if (NewHue < 0.0f)
		NewHue += 360.0f;
	const FLinearColor Lerped(NewHue, FMath::Lerp(FromHSV.G, ToHSV.G, Progress), FMath::Lerp(FromHSV.B, ToHSV.B, Progress), FMath::Lerp(From.A, To.A, Progress));
	return Lerped.HSVToLinearRGB();
}

FString FLinearColor::ToString() const { return FString::Printf(TEXT("(R=%f,G=%f,B=%f,A=%f)"), R, G, B, A); }

namespace
{
bool ReadChannel(const FString& Source, const TCHAR* Key, float& Out)
{
	const int32 Pos = Source.Find(Key, ESearchCase::IgnoreCase);
	if (Pos == INDEX_NONE)
		return false;
	// Atof stops at the first character that is not part of the number, so the following comma
	// ends the value. Out is untouched when the key is absent.
	Out = FCString::Atof(*Source + Pos + FCString::Strlen(Key));
	return true;
}
}

bool FLinearColor::InitFromString(const FString& S)
{
	R = G = B = 0.f;
	A = 1.f;
	// Reading stops at the first missing colour key, leaving later channels at 0. Alpha is
	// optional and does not affect the result.
	const bool bOk = ReadChannel(S, TEXT("R="), R) && ReadChannel(S, TEXT("G="), G) && ReadChannel(S, TEXT("B="), B);
	ReadChannel(S, TEXT("A="), A);
	return bOk;
}

FString FColor::ToHex() const { return FString::Printf(TEXT("%02X%02X%02X%02X"), R, G, B, A); }
FString FColor::ToString() const { return FString::Printf(TEXT("(R=%i,G=%i,B=%i,A=%i)"), R, G, B, A); }

FColor FColor::FromHex(const FString& HexString)
{
	FString S = HexString;
	S.RemoveFromStart(TEXT("#"));
	if (S.Len() != 6 && S.Len() != 8)
		return FColor(0, 0, 0, 0);
	// Checked up front because Strtoi would quietly stop at a bad digit. Failure returns
	// transparent black, the same colour as a valid "00000000".
	for (TCHAR C : S)
		if (!FChar::IsHexDigit(C))
			return FColor(0, 0, 0, 0);
	auto Byte = [&S](int32 I) { return (uint8)FCString::Strtoi(*S.Mid(I, 2), nullptr, 16); };
	// Digits run R, G, B, A as in ToHex; "#FF8000" gives (255, 128, 0) with alpha 255.
	return FColor(Byte(0), Byte(2), Byte(4), S.Len() == 8 ? Byte(6) : 255);
}

bool FColor::InitFromString(const FString& S)
{
	float FR = 0, FG = 0, FB = 0, FA = 255;
	const bool bOk = ReadChannel(S, TEXT("R="), FR) && ReadChannel(S, TEXT("G="), FG) && ReadChannel(S, TEXT("B="), FB);
	ReadChannel(S, TEXT("A="), FA);
	// Fractions are dropped and out-of-range numbers saturate, so 300 becomes 255 and -5 becomes
	// 0.
	auto C = [](float F) { return (uint8)FMath::Clamp(FMath::TruncToInt(F), 0, 255); };
	R = C(FR);
	G = C(FG);
	B = C(FB);
	A = C(FA);
	return bOk;
}
