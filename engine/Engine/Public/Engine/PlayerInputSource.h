#pragma once

#include "CoreMinimal.h"

class APlayerController;

// Stand-in: a source of a local player's key and axis events (a script in tests
// and in the host program). FeedInput runs once per world frame before the tick
// groups and calls the controller's InputKey / InputAxis.
class ENGINE_API IPlayerInputSource
{
public:
	virtual ~IPlayerInputSource() = default;
	virtual void FeedInput(APlayerController& PlayerController, float DeltaSeconds) = 0;
};
