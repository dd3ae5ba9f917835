#pragma once

// Reflection of the reduced-precision vectors (declared in Core), so that replicated properties
// and remote-call parameters can use them. The header tool reads the declarations below; the
// compiler uses Core's types.

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Class.h"
#include "UObject/NoExportTypes.h"
#include "Math/VectorNetQuantize.h"
#include "NetQuantizeTypes.generated.h"

template <>
struct ENGINE_API TBaseStructure<FVector_NetQuantize>
{
	static UScriptStruct* Get();
};
template <>
struct ENGINE_API TBaseStructure<FVector_NetQuantize10>
{
	static UScriptStruct* Get();
};
template <>
struct ENGINE_API TBaseStructure<FVector_NetQuantize100>
{
	static UScriptStruct* Get();
};
template <>
struct ENGINE_API TBaseStructure<FVector_NetQuantizeNormal>
{
	static UScriptStruct* Get();
};

#if !CPP

USTRUCT(noexport)
struct FVector_NetQuantize : public FVector
{
};

USTRUCT(noexport)
struct FVector_NetQuantize10 : public FVector
{
};

USTRUCT(noexport)
struct FVector_NetQuantize100 : public FVector
{
};

USTRUCT(noexport)
struct FVector_NetQuantizeNormal : public FVector
{
};

#endif
