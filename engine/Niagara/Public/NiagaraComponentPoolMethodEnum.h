#pragma once

#include "CoreTypes.h"

// How a spawned Niagara component is reused.
enum class ENCPoolMethod : uint8
{
	None,
	AutoRelease,
	ManualRelease,
	ManualRelease_OnComplete,
	FreeInPool,
};
