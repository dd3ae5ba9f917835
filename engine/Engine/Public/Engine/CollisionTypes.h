#pragma once

#include "CoreTypes.h"

// Collision channels: the first eight are the built-in object types and trace
// channels; the rest are free for projects. Values match the engine's so that
// channel bit masks (ECC_TO_BITFIELD) mean the same everywhere.
enum ECollisionChannel : int
{
	ECC_WorldStatic = 0,
	ECC_WorldDynamic,
	ECC_Pawn,
	ECC_Visibility,
	ECC_Camera,
	ECC_PhysicsBody,
	ECC_Vehicle,
	ECC_Destructible,

	ECC_EngineTraceChannel1,
	ECC_EngineTraceChannel2,
	ECC_EngineTraceChannel3,
	ECC_EngineTraceChannel4,
	ECC_EngineTraceChannel5,
	ECC_EngineTraceChannel6,

	ECC_GameTraceChannel1,
	ECC_GameTraceChannel2,
	ECC_GameTraceChannel3,
	ECC_GameTraceChannel4,
	ECC_GameTraceChannel5,
	ECC_GameTraceChannel6,
	ECC_GameTraceChannel7,
	ECC_GameTraceChannel8,
	ECC_GameTraceChannel9,
	ECC_GameTraceChannel10,
	ECC_GameTraceChannel11,
	ECC_GameTraceChannel12,
	ECC_GameTraceChannel13,
	ECC_GameTraceChannel14,
	ECC_GameTraceChannel15,
	ECC_GameTraceChannel16,
	ECC_GameTraceChannel17,
	ECC_GameTraceChannel18,

	ECC_OverlapAll_Deprecated,
	ECC_MAX,
};

// Bit of a channel in an object-type query mask.
#define ECC_TO_BITFIELD(x) (1 << (x))

namespace ECollisionEnabled
{
	enum Type
	{
		NoCollision,
		// Traces and overlaps only.
		QueryOnly,
		// Physical simulation only: invisible to traces and overlaps.
		PhysicsOnly,
		QueryAndPhysics,
	};
}

inline bool CollisionEnabledHasQuery(ECollisionEnabled::Type Enabled)
{
	return Enabled == ECollisionEnabled::QueryOnly || Enabled == ECollisionEnabled::QueryAndPhysics;
}

inline bool CollisionEnabledHasPhysics(ECollisionEnabled::Type Enabled)
{
	return Enabled == ECollisionEnabled::PhysicsOnly || Enabled == ECollisionEnabled::QueryAndPhysics;
}

// Ordered: the response between two parties is the smaller of their responses.
enum ECollisionResponse : int
{
	ECR_Ignore = 0,
	ECR_Overlap,
	ECR_Block,
	ECR_MAX,
};

// Object types as Blueprint queries name them: ObjectTypeQuery1 is
// ECC_WorldStatic, 2 WorldDynamic, 3 Pawn, 4 PhysicsBody, 5 Vehicle,
// 6 Destructible (the trace channels Visibility and Camera are no object types).
enum EObjectTypeQuery : int
{
	ObjectTypeQuery1 = 0,
	ObjectTypeQuery2,
	ObjectTypeQuery3,
	ObjectTypeQuery4,
	ObjectTypeQuery5,
	ObjectTypeQuery6,
	ObjectTypeQuery7,
	ObjectTypeQuery8,
	ObjectTypeQuery_MAX = 32,
};

inline ECollisionChannel ConvertObjectTypeToCollisionChannel(EObjectTypeQuery ObjectType)
{
	static constexpr ECollisionChannel Map[] = {ECC_WorldStatic, ECC_WorldDynamic, ECC_Pawn, ECC_PhysicsBody, ECC_Vehicle, ECC_Destructible};
	const int Index = static_cast<int>(ObjectType);
	return Index >= 0 && Index < 6 ? Map[Index] : ECC_MAX;
}

inline EObjectTypeQuery ConvertCollisionChannelToObjectType(ECollisionChannel Channel)
{
	switch (Channel)
	{
	case ECC_WorldStatic: return ObjectTypeQuery1;
	case ECC_WorldDynamic: return ObjectTypeQuery2;
	case ECC_Pawn: return ObjectTypeQuery3;
	case ECC_PhysicsBody: return ObjectTypeQuery4;
	case ECC_Vehicle: return ObjectTypeQuery5;
	case ECC_Destructible: return ObjectTypeQuery6;
	default: return ObjectTypeQuery_MAX;
	}
}

// One response per channel (32 channels).
struct FCollisionResponseContainer
{
	static constexpr int32 NumChannels = 32;

	uint8 EnumArray[NumChannels];

	FCollisionResponseContainer() { SetAllChannels(ECR_Block); }
	explicit FCollisionResponseContainer(ECollisionResponse DefaultResponse) { SetAllChannels(DefaultResponse); }

	// Returns whether anything changed.
	bool SetResponse(ECollisionChannel Channel, ECollisionResponse NewResponse)
	{
		const int Index = static_cast<int>(Channel);
		if (Index < 0 || Index >= NumChannels)
		{
			return false;
		}
		const bool bChanged = EnumArray[Index] != static_cast<uint8>(NewResponse);
		EnumArray[Index] = static_cast<uint8>(NewResponse);
		return bChanged;
	}

	bool SetAllChannels(ECollisionResponse NewResponse)
	{
		bool bChanged = false;
		for (int32 i = 0; i < NumChannels; ++i)
		{
			bChanged |= EnumArray[i] != static_cast<uint8>(NewResponse);
			EnumArray[i] = static_cast<uint8>(NewResponse);
		}
		return bChanged;
	}

	// Channels outside the table answer Ignore.
	ECollisionResponse GetResponse(ECollisionChannel Channel) const
	{
		const int Index = static_cast<int>(Channel);
		return Index >= 0 && Index < NumChannels ? static_cast<ECollisionResponse>(EnumArray[Index]) : ECR_Ignore;
	}

	bool operator==(const FCollisionResponseContainer& Other) const
	{
		for (int32 i = 0; i < NumChannels; ++i)
		{
			if (EnumArray[i] != Other.EnumArray[i])
			{
				return false;
			}
		}
		return true;
	}
	bool operator!=(const FCollisionResponseContainer& Other) const { return !(*this == Other); }
};
