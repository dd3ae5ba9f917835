/*
 * Gives the farm widget tests a small playing world, direct reach into the HUD and the inspect
 * card, and helpers that turn what they show into plain strings. A test makes an FWidgetWorld,
 * which fixes the settings and the language, starts play with a local player and creates widgets
 * for that player's controller. The test then ticks a widget or the world, fetches a bound widget
 * through Access and compares the string from Shown. Settings, culture and mount points are shared
 * by the whole process, so scoped types change them on construction and undo their own changes on
 * destruction.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "FarmTestKit.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/WorldSettings.h"
#include "Internationalization/Internationalization.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"
#include "Testing/WidgetScreen.h"
#include "Components/TextBlock.h"
#include "core/VellmoraFarmManager.h"
#include "presentation/VellmoraFarmHUDWidget.h"
#include "presentation/VellmoraFarmInspectWidget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// What the widget tests reach inside the HUD and the inspect card: their bound widgets, timers and
// native hooks.
class FVellmoraFarmWidgetsTestAccess
{
public:
	// Calls the native hook directly with an empty geometry, so a test can advance one widget by a
	// chosen DeltaTime without ticking the world.
	static void Tick(UVellmoraFarmHUDWidget* Hud, float DeltaTime) { Hud->NativeTick(FGeometry(), DeltaTime); }
	static void Tick(UVellmoraFarmInspectWidget* Card, float DeltaTime) { Card->NativeTick(FGeometry(), DeltaTime); }

	static UBorder* ClockPanel(const UVellmoraFarmHUDWidget* Hud) { return Hud->ClockPanel; }
	static UTextBlock* ClockText(const UVellmoraFarmHUDWidget* Hud) { return Hud->ClockText; }
	static UBorder* CanPanel(const UVellmoraFarmHUDWidget* Hud) { return Hud->CanPanel; }
	static UProgressBar* CanBar(const UVellmoraFarmHUDWidget* Hud) { return Hud->CanBar; }
	static UTextBlock* CanText(const UVellmoraFarmHUDWidget* Hud) { return Hud->CanText; }
	static UVerticalBox* Pickups(const UVellmoraFarmHUDWidget* Hud) { return Hud->Pickups; }
	static UTextBlock* HintText(const UVellmoraFarmHUDWidget* Hud) { return Hud->HintText; }
	// A reference to the HUD's own array, not a copy: after a tick it shows the lines as they are
	// then.
	static const TArray<FVellmoraFarmPickupLine>& Lines(const UVellmoraFarmHUDWidget* Hud) { return Hud->PickupLines; }

	static UBorder* Card(const UVellmoraFarmInspectWidget* W) { return W->Card; }
	static UImage* CropIcon(const UVellmoraFarmInspectWidget* W) { return W->CropIcon; }
	static UTextBlock* CropName(const UVellmoraFarmInspectWidget* W) { return W->CropName; }
	static UTextBlock* StageText(const UVellmoraFarmInspectWidget* W) { return W->StageText; }
	static UProgressBar* GrowthBar(const UVellmoraFarmInspectWidget* W) { return W->GrowthBar; }
	static UTextBlock* GrowthText(const UVellmoraFarmInspectWidget* W) { return W->GrowthText; }
	static UProgressBar* MoistureBar(const UVellmoraFarmInspectWidget* W) { return W->MoistureBar; }
	static UTextBlock* MoistureText(const UVellmoraFarmInspectWidget* W) { return W->MoistureText; }
	static UTextBlock* QualityText(const UVellmoraFarmInspectWidget* W) { return W->QualityText; }
	static UTextBlock* InfoText(const UVellmoraFarmInspectWidget* W) { return W->InfoText; }
	static UTextBlock* WarningText(const UVellmoraFarmInspectWidget* W) { return W->WarningText; }
	static UTextBlock* UsePrompt(const UVellmoraFarmInspectWidget* W) { return W->UsePrompt; }
	static UTextBlock* InteractPrompt(const UVellmoraFarmInspectWidget* W) { return W->InteractPrompt; }
	static float CardAlpha(const UVellmoraFarmInspectWidget* W) { return W->CardAlpha; }
	static bool CardVisible(const UVellmoraFarmInspectWidget* W) { return W->bCardVisible; }
	static FText GetKeyLabel(const FKey& Key) { return UVellmoraFarmInspectWidget::GetKeyLabel(Key); }
};

namespace FarmWidgetTest
{
	using Access = FVellmoraFarmWidgetsTestAccess;

	inline std::string Utf8(const FText& Text) { return Text.ToString().ToUtf8(); }
	inline std::string Utf8(const FString& Text) { return Text.ToUtf8(); }

	// Numbers on the widgets follow the culture; the tests read them in English.
	struct FScopedEnglish
	{
		// The initializer runs before the constructor's body, so Before holds the culture from
		// before the switch to English. Reading it in the body after the switch would make the
		// destructor restore "en".
		FString Before = FInternationalization::Get().GetCurrentCulture()->GetName();
		FScopedEnglish() { FInternationalization::Get().SetCurrentCulture(TEXT("en")); }
		~FScopedEnglish() { FInternationalization::Get().SetCurrentCulture(Before); }
	};

	// Content of the test's own, mounted as /VeFarmWidgets/, for designer classes.
	struct FTempContent
	{
		// The process id keeps test processes that run at once out of each other's directory. Two
		// instances in one process would share both directory and mount point, and the first to go
		// would remove them for the other.
		std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("vellmora-farmwidgets-" + std::to_string(::getpid()));
		FTempContent()
		{
			std::filesystem::create_directories(Dir);
			FPackageName::RegisterMountPoint(TEXT("/VeFarmWidgets/"), FString(Dir.string().c_str()));
		}
		~FTempContent()
		{
			// Unmounted with the same root and path as it was mounted, and before the directory
			// goes, so no mount point is left leading to deleted files.
			FPackageName::UnRegisterMountPoint(TEXT("/VeFarmWidgets/"), FString(Dir.string().c_str()));
			std::error_code Ec;
			// The overload with an error code reports a failure instead of throwing, which matters
			// in a destructor, where an escaping exception ends the process.
			std::filesystem::remove_all(Dir, Ec);
		}
		// The temporary stream closes at the end of the statement, so the text is flushed when
		// Write returns. A file of the same name is overwritten.
		void Write(const char* File, const char* Text) const { std::ofstream(Dir / File) << Text; }
	};

	// A playing standalone world with one local player (its controller at once), the farm content
	// mounted, settings restored afterwards, and optionally a manager whose clock stands still.
	struct FWidgetWorld
	{
		// Members are destroyed in reverse order: the world goes first, while English and the
		// test's settings still hold, and the settings are restored last.
		FScopedFarmSettings Settings;
		FScopedEnglish English;
		FTestWorld Test;
		AVellmoraFarmManager* Manager = nullptr;

		// With a game mode, its pawn joins the player.
		explicit FWidgetWorld(bool bWithManager = true, UClass* GameMode = nullptr)
		{
			MountFarmContent();
			Settings->StartHourOfDay = 0.0f;
			Settings->DaysPerSeason = 7;
			Settings->StartSeason = EVellmoraFarmSeason::Spring;
			Test.CreateEmptyWorld();
			if (GameMode)
			{
				// Written before the player is added and play starts, since the world's game mode
				// is chosen from these world settings.
				Test.GetWorld()->GetWorldSettings()->DefaultGameMode = GameMode;
			}
			Test.AddLocalPlayer();
			Test.StartPlay();
			if (bWithManager)
			{
				// Without bWithManager the pointer stays null, so such a test must not go through
				// Manager.
				Manager = Test.GetWorld()->SpawnActor<AVellmoraFarmManager>();
				Manager->SetClockPaused(true);
			}
		}

		APlayerController* PC() const { return Test.GetFirstPlayerController(); }

		template <typename WidgetT>
		WidgetT* Create(TSubclassOf<UUserWidget> Class = WidgetT::StaticClass())
		{
			// The controller owns the new widget. A class passed in, such as a designer class, has
			// to derive from WidgetT, as the result is returned as that type.
			return CreateWidget<WidgetT>(PC(), Class);
		}
	};

	// Sets a reflected member that only the server or a load writes.
	template <typename T>
	void SetReflected(UObject* Object, const TCHAR* Name, const T& Value)
	{
		// Writes straight into the member's memory, so no setter or notification runs. A failed
		// ASSERT leaves this function alone, and the calling test goes on. The size check stops a
		// write of the wrong width, but a float and an int32 are both 4 bytes, so T must still be
		// the member's real type.
		const FProperty* Property = Object->GetClass()->FindPropertyByName(FName(Name));
		ASSERT_NE(Property, nullptr) << Utf8(FString(Name));
		ASSERT_EQ(Property->GetSize(), (int32)sizeof(T));
		*Property->ContainerPtrToValuePtr<T>(Object) = Value;
	}

	// What a text block shows, or "(collapsed)" / "(missing)".
	inline std::string Shown(const UTextBlock* Text)
	{
		// Null is tested before the visibility is read. Just the block's own Collapsed state
		// counts: a Hidden block, or one inside a collapsed panel, still gives its text.
		if (!Text) return "(missing)";
		if (Text->GetVisibility() == ESlateVisibility::Collapsed) return "(collapsed)";
		return Utf8(Text->GetText());
	}
}
