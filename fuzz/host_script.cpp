// Scripted-player files as the host reads them: the input is a script file, read
// as the host's -Script= reads it and, when it reads, played for a few frames by
// the player of a running world whose controller binds some keys and axes.
#include "FuzzFiles.h"
#include "CoreMinimal.h"
#include "Components/InputComponent.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Testing/ScriptedInput.h"
#include "Testing/TestWorld.h"
#include "UObject/UObjectGlobals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace
{
	namespace fs = std::filesystem;

	struct FHarness
	{
		fs::path File;
		FTestWorld* Test = nullptr;
		ULocalPlayer* Player = nullptr;
		int32 Handled = 0;
	};

	FHarness& Harness()
	{
		static FHarness* H = [] {
			ProcessNewlyLoadedUObjects();
			FHarness* Made = new FHarness();
			Made->File = VeFuzz::ScratchDir("host_script") / "Script.txt";
			Made->Test = new FTestWorld();
			Made->Test->CreateEmptyWorld();
			Made->Player = Made->Test->AddLocalPlayer();
			Made->Test->StartPlay();
			APlayerController* Controller = Made->Test->GetFirstPlayerController();
			if (!Made->Player || !Controller || !Controller->InputComponent)
			{
				std::abort();
			}
			UInputComponent* Input = Controller->InputComponent;
			for (const FKey& Key : {EKeys::E, EKeys::SpaceBar, EKeys::LeftMouseButton, EKeys::MouseScrollDown, EKeys::Gamepad_FaceButton_Bottom})
			{
				Input->BindKey(Key, IE_Pressed, Controller, [Made] { ++Made->Handled; });
				Input->BindKey(Key, IE_Released, Controller, [Made] { --Made->Handled; });
			}
			for (const FKey& Key : {EKeys::MouseX, EKeys::MouseY, EKeys::Gamepad_LeftY})
			{
				Input->BindAxisKey(Key);
			}
			return Made;
		}();
		return *H;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FHarness& H = Harness();
	VeFuzz::WriteInput(H.File, Data, Size);
	TSharedPtr<FScriptedInput> Script = MakeShared<FScriptedInput>();
	FString Error;
	if (!FScriptedInput::ParseFile(FString::FromUtf8(H.File.string().c_str()), *Script, Error))
	{
		return 0;
	}
	H.Player->SetInputSource(Script);
	for (int32 Frame = 0; Frame < 16 && !Script->IsFinished(); ++Frame)
	{
		H.Test->Tick();
	}
	H.Player->SetInputSource(nullptr);
	return 0;
}
