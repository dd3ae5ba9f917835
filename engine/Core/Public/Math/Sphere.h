#pragma once

#include "Math/Box.h"
