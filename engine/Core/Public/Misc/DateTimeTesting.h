#pragma once

// Test and host support only: replaces the clock behind FDateTime::UtcNow. Game code never calls this.
#include "HAL/Platform.h"
#include "Misc/DateTime.h"
#include "Templates/Function.h"

struct CORE_API FDateTimeTesting
{
	static void SetUtcNowOverride(TFunction<FDateTime()> Override);
	static void ClearUtcNowOverride();
	static bool HasUtcNowOverride();
};
