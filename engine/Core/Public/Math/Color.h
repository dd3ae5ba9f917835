/*
 * Represents colours in two forms, four linear floats for arithmetic and four sRGB bytes for
 * storage, and declares the conversions between them. Blending, scaling and comparison happen per
 * channel on the float form, where values may leave the 0 to 1 range until they are clamped. The
 * byte form packs into one 32-bit integer, which also serves for its equality and hash. Alpha
 * takes part in the float arithmetic like the other channels.
 */
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include "Templates/TypeHash.h"

class FString;
struct FColor;

// Linear-space colour in floats.
struct CORE_API FLinearColor
{
	// Component indexes from the address of R, so these four must stay adjacent and in this order.
	float R = 0.f;
	float G = 0.f;
	float B = 0.f;
	float A = 0.f;

	static const FLinearColor White;
	static const FLinearColor Gray;
	static const FLinearColor Black;
	static const FLinearColor Transparent;
	static const FLinearColor Red;
	static const FLinearColor Green;
	static const FLinearColor Blue;
	static const FLinearColor Yellow;

	// Leaves alpha at 0, whereas the channel constructor below defaults it to 1.
	constexpr FLinearColor() = default;
	explicit constexpr FLinearColor(EForceInit) {}
	constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}
	// Converts from sRGB, as the engine does for FColor.
	FLinearColor(const FColor& Color);
	// A vector has no fourth part, so alpha is set to opaque.
	explicit FLinearColor(const FVector& Vector) : R(Vector.X), G(Vector.Y), B(Vector.Z), A(1.f) {}

	static FLinearColor FromSRGBColor(const FColor& Color);
	static FLinearColor FromPow22Color(const FColor& Color);
	// Quantises to bytes; with bSRGB the channels are gamma-encoded first.
	FColor ToFColor(const bool bSRGB) const;
	FColor ToFColorSRGB() const;
	FColor QuantizeRound() const;
	FColor Quantize() const;

	constexpr FLinearColor operator+(const FLinearColor& C) const { return FLinearColor(R + C.R, G + C.G, B + C.B, A + C.A); }
	constexpr FLinearColor operator-(const FLinearColor& C) const { return FLinearColor(R - C.R, G - C.G, B - C.B, A - C.A); }
	constexpr FLinearColor operator*(const FLinearColor& C) const { return FLinearColor(R * C.R, G * C.G, B * C.B, A * C.A); }
	constexpr FLinearColor operator*(float S) const { return FLinearColor(R * S, G * S, B * S, A * S); }
	constexpr FLinearColor operator/(float S) const { return FLinearColor(R / S, G / S, B / S, A / S); }
	FLinearColor& operator+=(const FLinearColor& C) { R += C.R; G += C.G; B += C.B; A += C.A; return *this; }
	FLinearColor& operator-=(const FLinearColor& C) { R -= C.R; G -= C.G; B -= C.B; A -= C.A; return *this; }
	FLinearColor& operator*=(const FLinearColor& C) { R *= C.R; G *= C.G; B *= C.B; A *= C.A; return *this; }
	FLinearColor& operator*=(float S) { R *= S; G *= S; B *= S; A *= S; return *this; }
	friend constexpr bool operator==(const FLinearColor& X, const FLinearColor& Y) { return X.R == Y.R && X.G == Y.G && X.B == Y.B && X.A == Y.A; }
	float& Component(int32 Index) { check(Index >= 0 && Index < 4); return (&R)[Index]; }
	float Component(int32 Index) const { check(Index >= 0 && Index < 4); return (&R)[Index]; }

	bool Equals(const FLinearColor& C, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(R - C.R) <= Tolerance && FMath::Abs(G - C.G) <= Tolerance && FMath::Abs(B - C.B) <= Tolerance && FMath::Abs(A - C.A) <= Tolerance;
	}
	FLinearColor GetClamped(float InMin = 0.0f, float InMax = 1.0f) const
	{
		return FLinearColor(FMath::Clamp(R, InMin, InMax), FMath::Clamp(G, InMin, InMax), FMath::Clamp(B, InMin, InMax), FMath::Clamp(A, InMin, InMax));
	}
	FLinearColor CopyWithNewOpacity(float NewOpacity) const { FLinearColor C(*this); C.A = NewOpacity; return C; }
	// The weights add up to 1, so a grey keeps its own value; alpha is left out.
	float GetLuminance() const { return R * 0.3f + G * 0.59f + B * 0.11f; }
	// Alpha counts too, so an opaque colour with channels at or below 1 returns 1.
	float GetMax() const { return FMath::Max(FMath::Max(FMath::Max(R, G), B), A); }
	// Alpha is not clamped: 0 gives X, 1 gives Y, and values outside that range extrapolate.
	static FLinearColor Lerp(const FLinearColor& X, const FLinearColor& Y, float Alpha) { return X + (Y - X) * Alpha; }
	static FLinearColor LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, float Progress);
	FLinearColor LinearRGBToHSV() const;
	FLinearColor HSVToLinearRGB() const;
	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

inline constexpr FLinearColor operator*(float S, const FLinearColor& C) { return C * S; }
inline uint32 GetTypeHash(const FLinearColor& C)
{
	return HashCombine(HashCombine(GetTypeHash(C.R), GetTypeHash(C.G)), HashCombine(GetTypeHash(C.B), GetTypeHash(C.A)));
}

// 8-bit sRGB colour; stored B, G, R, A as the engine does.
struct CORE_API FColor
{
	// On a little-endian machine this byte order matches the integer from ToPackedARGB, with B in
	// the lowest byte.
	uint8 B = 0;
	uint8 G = 0;
	uint8 R = 0;
	uint8 A = 0;

	static const FColor White;
	static const FColor Black;
	static const FColor Transparent;
	static const FColor Red;
	static const FColor Green;
	static const FColor Blue;
	static const FColor Yellow;
	static const FColor Cyan;
	static const FColor Magenta;
	static const FColor Orange;
	static const FColor Purple;
	static const FColor Turquoise;
	static const FColor Silver;
	static const FColor Emerald;

	constexpr FColor() = default;
	explicit constexpr FColor(EForceInit) {}
	// Arguments come in R, G, B order although the members are stored B first.
	constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}
	// Undoes ToPackedARGB: 0xFF112233 gives A 0xFF, R 0x11, G 0x22, B 0x33.
	explicit constexpr FColor(uint32 InColor)
		: B((uint8)(InColor & 0xFF)), G((uint8)((InColor >> 8) & 0xFF)), R((uint8)((InColor >> 16) & 0xFF)), A((uint8)(InColor >> 24)) {}

	// Each channel is widened before shifting, since a byte promoted to int could run into the
	// sign bit at 24 places.
	constexpr uint32 ToPackedARGB() const { return ((uint32)A << 24) | ((uint32)R << 16) | ((uint32)G << 8) | (uint32)B; }
	// Not the layout the uint32 constructor reads: passing 0x112233FF back there would make A
	// 0x11, R 0x22, G 0x33 and B 0xFF.
	constexpr uint32 ToPackedRGBA() const { return ((uint32)R << 24) | ((uint32)G << 16) | ((uint32)B << 8) | (uint32)A; }
	constexpr uint32 DWColor() const { return ToPackedARGB(); }
	friend constexpr bool operator==(const FColor& X, const FColor& Y) { return X.ToPackedARGB() == Y.ToPackedARGB(); }
	FColor WithAlpha(uint8 Alpha) const { return FColor(R, G, B, Alpha); }
	// Channels divided by 255 with no gamma conversion.
	FLinearColor ReinterpretAsLinear() const { return FLinearColor(R / 255.f, G / 255.f, B / 255.f, A / 255.f); }
	// "RRGGBBAA" in hex.
	FString ToHex() const;
	// Accepts "RRGGBB", "RRGGBBAA", with or without a leading '#'; anything else gives black-transparent.
	static FColor FromHex(const FString& HexString);
	FString ToString() const;
	bool InitFromString(const FString& InSourceString);

	// The packed value is unique for each colour, so equal hashes mean equal colours.
	friend uint32 GetTypeHash(const FColor& C) { return C.ToPackedARGB(); }
};
