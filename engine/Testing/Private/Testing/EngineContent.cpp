/*
 * Mounts the engine's content under /Engine/ and unmounts it with the same path.
 */
#include "Testing/EngineContent.h"

#include "Misc/PackageName.h"

FString FEngineContent::GetContentDir()
{
	return FString(VE_ENGINE_DIR "/Content");
}

void FEngineContent::Mount()
{
	FPackageName::RegisterMountPoint(TEXT("/Engine/"), GetContentDir());
}

void FEngineContent::Unmount()
{
	FPackageName::UnRegisterMountPoint(TEXT("/Engine/"), GetContentDir());
}
