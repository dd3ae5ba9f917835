#pragma once

#include "CoreMinimal.h"
#include "LandscapeProxy.h"
#include "Landscape.generated.h"

// The landscape actor placed in a level.
UCLASS()
class LANDSCAPE_API ALandscape : public ALandscapeProxy
{
	GENERATED_BODY()
public:
	ALandscape();
};
