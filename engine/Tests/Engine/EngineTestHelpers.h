/*
 * Gives the tests paths to their data, text conversion, a temp folder and a scope that switches
 * the project. The two scope types act in the constructor and clean up in the destructor, so they
 * have to outlive the code that uses the folder or the project.
 */
#pragma once

#include "CoreMinimal.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace VeTest
{
	inline FString DataDir(const char* Sub)
	{
		return FString((std::string(VE_SOURCE_DIR) + "/engine/Tests/Engine/Data/" + Sub).c_str());
	}

	inline std::string ToStd(const FString& S) { return S.ToUtf8(); }

	inline void WriteFile(const std::filesystem::path& Path, const std::string& Text)
	{
		std::filesystem::create_directories(Path.parent_path());
		std::ofstream(Path, std::ios::binary) << Text;
	}

	// A fresh folder under the system temp folder, removed at the end.
	struct FTempDir
	{
		std::filesystem::path Path;
		FTempDir()
		{
			static int Counter = 0;
			// The process id separates test runs in parallel and the counter separates folders
			// within one run.
			Path = std::filesystem::temp_directory_path() /
				("vellmora-enginetests-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter));
			std::filesystem::remove_all(Path);
			std::filesystem::create_directories(Path);
		}
		~FTempDir()
		{
			// The error_code overload does not throw on a file error, which would be fatal in a
			// destructor.
			std::error_code Ec;
			std::filesystem::remove_all(Path, Ec);
		}
		FString Str() const { return FString(Path.string().c_str()); }
	};

	// Points the project (config, /Game/ content, saves) at a folder for one test.
	struct FScopedProject
	{
		FString Previous;
		explicit FScopedProject(const FString& ProjectDir)
		{
			Previous = FPaths::ProjectDir();
			FPaths::SetProjectDir(ProjectDir);
			// ProjectContentDir follows the project folder, so the mount comes after
			// SetProjectDir.
			FPackageName::RegisterMountPoint(TEXT("/Game/"), FPaths::ProjectContentDir());
			GConfig->ReloadFromProject();
			GConfig->ClearImportErrors();
		}
		~FScopedProject()
		{
			FPaths::SetProjectDir(Previous);
			FPackageName::UnRegisterMountPoint(TEXT("/Game/"), FString());
			GConfig->ReloadFromProject();
		}
	};
}
