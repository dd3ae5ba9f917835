#pragma once

#include "CoreMinimal.h"

// The engine's own content (its fonts), mounted as "/Engine/" as the host mounts it. Test worlds and
// sessions mount it when they start; a test that wants a machine without it unmounts it.
struct TESTING_API FEngineContent
{
	static FString GetContentDir();
	static void Mount();
	static void Unmount();
};
