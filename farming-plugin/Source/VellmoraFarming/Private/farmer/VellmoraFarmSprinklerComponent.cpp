#include "VellmoraFarmSprinklerComponent.h"
