#pragma once

#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

// What the widget tests share: content of their own and a world with local players.
namespace VeWidgetTest
{
	// A content folder of the test's own, mounted as /VeWidgets/.
	struct FTempContent
	{
		std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("vellmora-umgtests-" + std::to_string(::getpid()));
		FTempContent()
		{
			std::filesystem::create_directories(Dir);
			FPackageName::RegisterMountPoint(TEXT("/VeWidgets/"), FString(Dir.string().c_str()));
		}
		~FTempContent()
		{
			FPackageName::UnRegisterMountPoint(TEXT("/VeWidgets/"), FString(Dir.string().c_str()));
			std::error_code Ec;
			std::filesystem::remove_all(Dir, Ec);
		}
		void Write(const char* File, const char* Text) const { std::ofstream(Dir / File) << Text; }
	};

	// A standalone world with local players, their controllers spawned at once.
	struct FPlayersWorld
	{
		std::unique_ptr<FTestWorld> Test = std::make_unique<FTestWorld>(EWorldType::Game);
		explicit FPlayersWorld(int32 Players = 1)
		{
			Test->CreateEmptyWorld();
			for (int32 I = 0; I < Players; ++I)
			{
				Test->AddLocalPlayer();
			}
			Test->StartPlay();
		}
		ULocalPlayer* Player(int32 I) const { return Test->GetGameInstance()->GetLocalPlayerByIndex(I); }
		APlayerController* PC(int32 I) const { return Player(I) ? Player(I)->PlayerController : nullptr; }
	};
}
