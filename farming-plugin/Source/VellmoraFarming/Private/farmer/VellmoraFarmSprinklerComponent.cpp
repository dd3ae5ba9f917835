#include "farmer/VellmoraFarmSprinklerComponent.h"
