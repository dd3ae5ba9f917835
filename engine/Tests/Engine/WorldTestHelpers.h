/*
 * Gives each fixture test its world and a clean log. SetUp mounts the content and clears the log,
 * StartEmpty or StartMap puts a new session in Test, and TearDown ends that session before
 * removing the mount.
 */
#pragma once

#include "CoreMinimal.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"
#include "WorldTestTypes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace VeWorldTest
{
	inline FString TestProjectDir()
	{
		return FString((std::string(VE_SOURCE_DIR) + "/engine/Tests/TestProject/").c_str());
	}

	// A game (or other) world run through an engine, with the test project's
	// content mounted as /Game/ and the probe log cleared.
	class FWorldTest : public ::testing::Test
	{
	protected:
		std::unique_ptr<FTestWorld> Test;

		void SetUp() override
		{
			FPackageName::RegisterMountPoint(TEXT("/Game/"), TestProjectDir() + TEXT("Content"));
			FWorldTestLog::Reset();
		}
		void TearDown() override
		{
			// Harmless if the test has already reset the session itself.
			Test.reset();
			FPackageName::UnRegisterMountPoint(TEXT("/Game/"), TestProjectDir() + TEXT("Content"));
		}

		UWorld* StartEmpty(EWorldType::Type Type = EWorldType::Game)
		{
			Test = std::make_unique<FTestWorld>(Type);
			UWorld* World = Test->CreateEmptyWorld();
			Test->StartPlay();
			// Drops the lines of the world's own start. StartMap keeps them.
			FWorldTestLog::Reset();
			return World;
		}

		UWorld* StartMap(const TCHAR* Map, EWorldType::Type Type = EWorldType::Game, int32 PIEInstance = -1)
		{
			Test = std::make_unique<FTestWorld>(Type, PIEInstance);
			FString Error;
			// A failed load marks the test as failed but does not stop it, so the caller still
			// gets the session's current world.
			EXPECT_TRUE(Test->LoadMap(Map, Error)) << Error.ToUtf8();
			return Test->GetWorld();
		}
	};

	inline std::string Join(const TArray<FString>& Lines)
	{
		std::string Out;
		for (const FString& Line : Lines)
		{
			Out += Line.ToUtf8() + "\n";
		}
		return Out;
	}
}
