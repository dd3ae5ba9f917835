#include "Kismet/GameplayStatics.h"
