#pragma once

// The clock FDateTimeTesting may put behind FDateTime::UtcNow; empty when the real clock runs.

#include "Misc/DateTime.h"
#include "Templates/Function.h"

TFunction<FDateTime()>& VeUtcNowOverride();
