#pragma once

#include "HAL/Platform.h"
#include "Logging/LogMacros.h"
#include "Misc/OutputDevice.h"

// Frames run so far; the host's loop advances it once per frame.
extern CORE_API uint64 GFrameCounter;
