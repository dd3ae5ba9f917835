#pragma once

#include "CoreTypes.h"

// Shape of a volume fade.
enum class EAudioFaderCurve : uint8
{
	Linear,
	Logarithmic,
	SCurve,
	Sin,
};
