#include "VellmoraFarmField.h"
#include "VellmoraFarmLand.h"
