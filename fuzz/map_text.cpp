// Map files as the host loads them: the input is a .vmap file in the project's
// content, loaded by the engine into the game world of a game instance with one
// local player (every actor spawned, play begun), then run for a few frames.
// The project has the demo's config and the test project's content, and the
// farming plug-in's content is mounted, so seeds from the project's maps load whole.
#include "FuzzFiles.h"
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace
{
	namespace fs = std::filesystem;

	FString ToF(const fs::path& Path) { return FString::FromUtf8(Path.string().c_str()); }

	struct FHarness
	{
		fs::path Root;
		fs::path MapFile;
		UEngine* Engine = nullptr;
		UGameInstance* GameInstance = nullptr;
		int32 Inputs = 0;
	};

	FHarness& Harness()
	{
		static FHarness* H = [] {
			FHarness* Made = new FHarness();
			const fs::path Source(VE_SOURCE_DIR);
			Made->Root = VeFuzz::ScratchDir("map_text");
			Made->MapFile = Made->Root / "Content" / "Maps" / "FuzzInput.vmap";
			std::error_code Ec;
			fs::create_directories(Made->MapFile.parent_path(), Ec);
			fs::create_directories(Made->Root / "Config", Ec);
			// Copies, not the folders themselves: whatever a map saves stays in the temporary project.
			const auto Options = fs::copy_options::recursive | fs::copy_options::skip_existing;
			fs::copy(Source / "engine" / "Tests" / "TestProject" / "Content", Made->Root / "Content", Options, Ec);
			fs::copy(Source / "demo-game" / "Config", Made->Root / "Config", Options, Ec);

			FPaths::SetProjectDir(ToF(Made->Root) + TEXT("/"));
			FPackageName::RegisterMountPoint(TEXT("/Game/"), ToF(Made->Root / "Content"));
			FPackageName::RegisterMountPoint(TEXT("/VellmoraFarming/"), ToF(Source / "farming-plugin" / "Content"));
			FConfigCacheIni::InitializeConfigSystem();
			ProcessNewlyLoadedUObjects();

			Made->Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
			Made->Engine->AddToRoot();
			Made->Engine->Init();
			GEngine = Made->Engine;
			Made->GameInstance = NewObject<UGameInstance>(Made->Engine, UGameInstance::StaticClass());
			Made->GameInstance->InitializeStandalone();
			FString Error;
			if (!Made->GameInstance->CreateLocalPlayer(0, Error, false))
			{
				std::abort();
			}
			return Made;
		}();
		return *H;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FHarness& H = Harness();
	VeFuzz::WriteInput(H.MapFile, Data, Size);
	FString Error;
	if (H.Engine->LoadMap(*H.GameInstance->GetWorldContext(), TEXT("/Game/Maps/FuzzInput"), Error))
	{
		for (int32 Frame = 0; Frame < 3; ++Frame)
		{
			H.Engine->Tick(1.0f / 60.0f);
		}
	}
	if (++H.Inputs % 64 == 0)
	{
		CollectGarbage(RF_NoFlags);
	}
	return 0;
}
