#include "Kismet/BlueprintFunctionLibrary.h"
