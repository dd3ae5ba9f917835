/*
 * Checks what an inspect card shows for the thing a farmer aims at. Each test hands ShowTarget
 * targets built by hand and reads the card's widgets back, mostly as one line of text made by
 * Describe or Prompts. The cell data comes from the target itself, while blocked or steep ground
 * comes from codes set in the fixture's field. One card serves all the cases of a test, and the
 * big table also changes the shared barrel, bin and sprinkler as it goes, so its order counts.
 * Fades run on ticks given by hand until the card is on a player's screen.
 */
#include "FarmWidgetTestKit.h"
#include "FieldTestKit.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Image.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "InputCoreTypes.h"
#include "core/VellmoraCropDefinition.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"

#include <gtest/gtest.h>

#include <functional>

using namespace FarmWidgetTest;

namespace
{
	// Matches exactly and takes the first hit, so if two of the card's colours were equal the
	// earlier name would be given. The last three entries are fixed values, not properties of the
	// card: a change to those colours in the widget makes the name "other" here.
	std::string ColourName(const UVellmoraFarmInspectWidget* Card, const FLinearColor& Colour)
	{
		const std::pair<FLinearColor, const char*> Known[] = {
			{Card->TextColor, "text"}, {Card->MutedColor, "muted"}, {Card->GrowthColor, "growth"}, {Card->RipeColor, "ripe"},
			{Card->WaterColor, "water"}, {Card->WarningColor, "warning"}, {Card->AccentColor, "accent"},
			{FLinearColor(1.0f, 0.78f, 0.25f, 1.0f), "gold"}, {FLinearColor(0.78f, 0.82f, 0.88f, 1.0f), "silver"},
			{FLinearColor(0.85f, 0.55f, 0.25f, 1.0f), "dry"},
		};
		for (const auto& Each : Known)
		{
			if (Each.first == Colour) return Each.second;
		}
		return "other";
	}

	// Only a collapsed line becomes "-". A line that is visible but empty stays an empty string,
	// so a text block that takes up room without words fails against an expected "-".
	std::string Line(const UTextBlock* Text)
	{
		const std::string S = Shown(Text);
		return S == "(collapsed)" ? "-" : S;
	}

	// Bars and the icon are judged by the box around them, one level up; their own visibility is
	// not looked at. A widget without a parent counts as not shown.
	bool ParentShown(const UWidget* Widget)
	{
		return Widget->GetParent() && Widget->GetParent()->GetVisibility() != ESlateVisibility::Collapsed;
	}

	// Three decimals hide float noise but still tell 0.379 from 0.380. The colour is left out for
	// a hidden bar, where it would mean nothing.
	std::string Bar(const UVellmoraFarmInspectWidget* Card, const UProgressBar* Bar)
	{
		if (!ParentShown(Bar)) return "-";
		return Utf8(FString::Printf(TEXT("%.3f "), Bar->GetPercent())) + ColourName(Card, Bar->FillColorAndOpacity);
	}

	// The card as a player reads it: [icon] title | stage | quality | growth bar, text | moisture
	// bar, text | info | warning; "-" where a line or bar takes no room.
	std::string Describe(const UVellmoraFarmInspectWidget* Card)
	{
		const UTextBlock* Quality = Access::QualityText(Card);
		std::string Out = ParentShown(Access::CropIcon(Card)) ? "[icon] " : "";
		Out += Line(Access::CropName(Card)) + " | " + Line(Access::StageText(Card)) + " | " + Line(Quality);
		if (Line(Quality) != "-") Out += " (" + ColourName(Card, Quality->ColorAndOpacity.GetSpecifiedColor()) + ")";
		// Bar and text are read separately, so a row with neither gives "- -", and a bar left
		// showing without its text would be noticed.
		Out += " | " + Bar(Card, Access::GrowthBar(Card)) + " " + Line(Access::GrowthText(Card));
		Out += " | " + Bar(Card, Access::MoistureBar(Card)) + " " + Line(Access::MoistureText(Card));
		return Out + " | " + Line(Access::InfoText(Card)) + " | " + Line(Access::WarningText(Card));
	}

	// Unlike Describe, this names the colour even of a collapsed prompt, which is why the expected
	// strings hold entries such as "- (accent)".
	std::string Prompts(const UVellmoraFarmInspectWidget* Card)
	{
		const UTextBlock* Use = Access::UsePrompt(Card);
		const UTextBlock* Interact = Access::InteractPrompt(Card);
		return Line(Use) + " (" + ColourName(Card, Use->ColorAndOpacity.GetSpecifiedColor()) + ") / " + Line(Interact) + " (" +
			ColourName(Card, Interact->ColorAndOpacity.GetSpecifiedColor()) + ")";
	}

	// A card on a player's screen, a field of 4 x 2 cells at farm hour 0 (spring) with a stone on
	// cell 6 and a slope at cell 7, a crop with an icon, and a well, a barrel, a bin and a sprinkler.
	class InspectCard : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			World.Settings->Features.bSeasons = true;
			// 4 x 2 cells give the indices 0 to 7, so cells 6 and 7 below are the last two and the
			// other cells stay free for the targets.
			Field = FieldTest::SpawnField(World.Test.GetWorld(), [](UVellmoraFarmFieldComponent* F) {
				F->Columns = 4;
				F->Rows = 2;
			})->Field;
			// The codes are written straight into the field; no stone or slope exists in the
			// world. A target's cell info says nothing about them, so the card can learn of them
			// only through the target's field and cell index.
			FieldTest::Access::Blockers(Field)[6] = VellmoraGroundCodes::Blocked;
			FieldTest::Access::Blockers(Field)[7] = VellmoraGroundCodes::TooSteep;
			Crop = NewObject<UVellmoraCropDefinition>();
			// The fixture is no UObject and holds the crop by a plain pointer, which the garbage
			// collector does not see. Rooting keeps the crop alive through the test, and TearDown
			// has to undo it.
			Crop->AddToRoot();
			Crop->DisplayName = FText::FromString(TEXT("Carrot"));
			Crop->Icon = NewObject<UTexture2D>(Crop);
			Card = World.Create<UVellmoraFarmInspectWidget>();
			ASSERT_NE(Card, nullptr);
			// One actor is the outer of all four components. They are not registered here, so the
			// cases set their state by hand.
			AActor* Objects = World.Test.GetWorld()->SpawnActor<AActor>();
			Well = NewObject<UVellmoraFarmWaterSourceComponent>(Objects);
			Barrel = NewObject<UVellmoraFarmWaterSourceComponent>(Objects);
			Bin = NewObject<UVellmoraFarmCompostComponent>(Objects);
			Sprinkler = NewObject<UVellmoraFarmSprinklerComponent>(Objects);
		}
		// gtest calls this even when the assertion on the card ends SetUp early; the crop is
		// already created and rooted by then.
		void TearDown() override { Crop->RemoveFromRoot(); }

		// Builds the cell info by hand instead of asking the field for it. Shape runs last, so a
		// case can override whatever is filled in before it.
		FVellmoraFarmTarget CellTarget(int32 CellIndex, TFunctionRef<void(FVellmoraFarmCellInfo&)> Shape) const
		{
			FVellmoraFarmTarget Target;
			Target.Field = Field;
			Target.CellIndex = CellIndex;
			Target.Cell.bValid = true;
			Target.Cell.CellIndex = CellIndex;
			// Shown rounded to the nearest degree, so 11.6 reads "12 °C" in the info line.
			Target.Cell.Temperature = 11.6f;
			Shape(Target.Cell);
			return Target;
		}

		// A healthy growing crop on cell 1, which has no blocker code. The case's Shape runs after
		// these values and states only what differs from them.
		FVellmoraFarmTarget CropTarget(TFunctionRef<void(FVellmoraFarmCellInfo&)> Shape) const
		{
			return CellTarget(1, [&](FVellmoraFarmCellInfo& Cell) {
				Cell.bTilled = true;
				Cell.Crop = Crop;
				Cell.State = EVellmoraCropState::Growing;
				Cell.StageName = FText::FromString(TEXT("Sprout"));
				// Counts from zero, while the card counts from one: index 1 of 4 reads "stage 2 /
				// 4".
				Cell.StageIndex = 1;
				Cell.StageCount = 4;
				// The text rounds growth down, so 0.379 reads 37% while the bar keeps the full
				// value. With normal rounding, a crop at 0.996 would read 100% before it is ripe.
				Cell.Growth = 0.379f;
				// Five hours read "5 h 0 min"; a negative value reads "not growing" instead of a
				// time.
				Cell.HoursToRipe = 5.0f;
				Cell.Moisture = 0.6f;
				Cell.Fertility = 0.3f;
				Shape(Cell);
			});
		}

		FWidgetWorld World;
		UVellmoraFarmFieldComponent* Field = nullptr;
		UVellmoraCropDefinition* Crop = nullptr;
		UVellmoraFarmInspectWidget* Card = nullptr;
		UVellmoraFarmWaterSourceComponent* Well = nullptr;
		UVellmoraFarmWaterSourceComponent* Barrel = nullptr;
		UVellmoraFarmCompostComponent* Bin = nullptr;
		UVellmoraFarmSprinklerComponent* Sprinkler = nullptr;
	};

	// Targets other than cells get the card only while they have a prompt, so those cases need
	// one. The text itself does not matter there, as Describe leaves prompts out. The target is
	// taken by value, so the caller's copy stays without a prompt.
	FVellmoraFarmTarget WithPrompt(FVellmoraFarmTarget Target)
	{
		Target.InteractPrompt = FText::FromString(TEXT("Fill the watering can (3/10)"));
		return Target;
	}
}

// Each kind of target against what the card shows: texts, bars with their fill colours, the
// quality colour and the icon.
TEST_F(InspectCard, ShowsEachKindOfTargetWithItsLinesBarsAndColours)
{
	// The warning line holds one trouble, and the order matters: withered hides the need for
	// water, and dryness hides pests and weeds. A ripe crop fills its bar to 1.000 whatever its
	// growth value, and the harvest number is HarvestCount + 1, shown only once there has been a
	// harvest. With no stage name or count the card falls back to "Growing" and "stage 1 / 1".
	const struct
	{
		const char* Label;
		// A function and not a ready target, because some cases change a shared object first and
		// that must happen just before their own check. Later cases build on earlier ones: the
		// nearly dry barrel keeps the capacity of 20 and the name set before it, and the half-done
		// bin keeps its 2 ready compost. Moving or removing a case can break the next one.
		std::function<FVellmoraFarmTarget()> Target;
		// Rounding differs by value: fertility 0.255 reads 26%, but 7.9 units of water read 7,
		// while the bar shows 7.9 / 20 = 0.395. The bar turns to the dry colour below 0.25 for
		// soil, so 0.24 is dry and 0.25 is not; the barrel at 4 / 20 = 0.2 is dry too. A bin with
		// nothing inside shows neither bar nor text, even with compost ready.
		std::string Expected;
	} Cases[] = {
		{"untilled usable ground", [&] { return CellTarget(2, [](FVellmoraFarmCellInfo&) {}); },
			"Ground | - | - | - - | - - | 12 °C  ·  Spring | -"},
		{"a stone in the way", [&] { return CellTarget(6, [](FVellmoraFarmCellInfo&) {}); },
			"Ground | - | - | - - | - - | 12 °C  ·  Spring | Something is in the way"},
		{"too steep", [&] { return CellTarget(7, [](FVellmoraFarmCellInfo&) {}); },
			"Ground | - | - | - - | - - | 12 °C  ·  Spring | Too steep to farm"},
		{"tilled, weedy, under a sprinkler", [&] { return CellTarget(3, [](FVellmoraFarmCellInfo& C) { C.bTilled = true; C.bWeeds = true; C.Moisture = 0.5f; C.Fertility = 0.255f; C.bIrrigated = true; }); },
			"Tilled soil | Ready for seeds | - | - - | 0.500 water Soil moisture 50%  ·  fertility 26% | 12 °C  ·  Spring  ·  sprinkler | Weeds: pull them before planting"},
		{"growing, 37.9 %, 5 h to ripe", [&] { return CropTarget([](FVellmoraFarmCellInfo&) {}); },
			"[icon] Carrot | Sprout  ·  stage 2 / 4 | Normal (muted) | 0.379 growth 37%  ·  ripe in 5 h 0 min | 0.600 water Soil moisture 60%  ·  fertility 30% | 12 °C  ·  Spring | -"},
		{"not growing, no stage name or count", [&] { return CropTarget([](FVellmoraFarmCellInfo& C) { C.HoursToRipe = -1.0f; C.StageName = FText(); C.StageIndex = 0; C.StageCount = 0; C.bOutOfSeason = true; }); },
			"[icon] Carrot | Growing  ·  stage 1 / 1 | Normal (muted) | 0.379 growth 37%  ·  not growing | 0.600 water Soil moisture 60%  ·  fertility 30% | 12 °C  ·  Spring | Out of season: not growing"},
		{"ripe, never harvested, gold", [&] { return CropTarget([](FVellmoraFarmCellInfo& C) { C.State = EVellmoraCropState::Ripe; C.Quality = EVellmoraCropQuality::Gold; }); },
			"[icon] Carrot | Ripe | Gold (gold) | 1.000 ripe Ready to harvest | 0.600 water Soil moisture 60%  ·  fertility 30% | 12 °C  ·  Spring | -"},
		{"ripe again after a harvest, silver", [&] { return CropTarget([](FVellmoraFarmCellInfo& C) { C.State = EVellmoraCropState::Ripe; C.HarvestCount = 1; C.Quality = EVellmoraCropQuality::Silver; }); },
			"[icon] Carrot | Ripe  ·  harvest 2 | Silver (silver) | 1.000 ripe Ready to harvest | 0.600 water Soil moisture 60%  ·  fertility 30% | 12 °C  ·  Spring | -"},
		{"withered", [&] { return CropTarget([](FVellmoraFarmCellInfo& C) { C.State = EVellmoraCropState::Withered; C.bNeedsWater = true; }); },
			"[icon] Carrot | Withered | - | - - | 0.600 water Soil moisture 60%  ·  fertility 30% | 12 °C  ·  Spring | It died. Clear it to plant again."},
		{"rotten", [&] { return CropTarget([](FVellmoraFarmCellInfo& C) { C.State = EVellmoraCropState::Rotten; }); },
			"[icon] Carrot | Rotten | - | - - | 0.600 water Soil moisture 60%  ·  fertility 30% | 12 °C  ·  Spring | Left too long after it was ripe."},
		{"dry and pests: the first trouble", [&] { return CropTarget([](FVellmoraFarmCellInfo& C) { C.bNeedsWater = true; C.bPests = true; C.bWeeds = true; C.Moisture = 0.24f; }); },
			"[icon] Carrot | Sprout  ·  stage 2 / 4 | Normal (muted) | 0.379 growth 37%  ·  ripe in 5 h 0 min | 0.240 dry Soil moisture 24%  ·  fertility 30% | 12 °C  ·  Spring | Too dry: water it!"},
		{"moist enough at 0.25", [&] { return CropTarget([](FVellmoraFarmCellInfo& C) { C.Moisture = 0.25f; C.bTooCold = true; }); },
			"[icon] Carrot | Sprout  ·  stage 2 / 4 | Normal (muted) | 0.379 growth 37%  ·  ripe in 5 h 0 min | 0.250 water Soil moisture 25%  ·  fertility 30% | 12 °C  ·  Spring | Too cold to grow"},
		{"an infinite well", [&] { FVellmoraFarmTarget T; T.WaterSource = Well; return WithPrompt(T); },
			"Well | - | - | - - | - - | - | -"},
		{"a barrel of 20 holding 7.9", [&] { Barrel->bInfinite = false; Barrel->Capacity = 20.0f; Barrel->DisplayName = FText::FromString(TEXT("Rain barrel")); SetReflected(Barrel, TEXT("StoredWater"), 7.9f); FVellmoraFarmTarget T; T.WaterSource = Barrel; return WithPrompt(T); },
			"Rain barrel | - | - | - - | 0.395 water Water 7 / 20 | - | -"},
		{"a barrel nearly dry", [&] { SetReflected(Barrel, TEXT("StoredWater"), 4.0f); FVellmoraFarmTarget T; T.WaterSource = Barrel; return WithPrompt(T); },
			"Rain barrel | - | - | - - | 0.200 dry Water 4 / 20 | - | -"},
		{"a bin with nothing inside, compost ready", [&] { SetReflected(Bin, TEXT("CompostReady"), 2); FVellmoraFarmTarget T; T.CompostBin = Bin; return WithPrompt(T); },
			"Compost bin | - | - | - - | - - | - | -"},
		{"a bin half done", [&] { SetReflected(Bin, TEXT("ItemsInside"), 3); SetReflected(Bin, TEXT("Progress"), 0.5f); FVellmoraFarmTarget T; T.CompostBin = Bin; return WithPrompt(T); },
			"Compost bin | - | - | 0.500 growth 2 ready  ·  3 inside | - - | - | -"},
		{"a sprinkler turned off", [&] { Sprinkler->bRunning = false; FVellmoraFarmTarget T; T.Sprinkler = Sprinkler; return WithPrompt(T); },
			"Sprinkler | Off | - | - - | - - | - | -"},
		{"a sprinkler without supply", [&] { Sprinkler->bRunning = true; SetReflected(Sprinkler, TEXT("bSupplied"), false); FVellmoraFarmTarget T; T.Sprinkler = Sprinkler; return WithPrompt(T); },
			"Sprinkler | No water supply | - | - - | - - | - | -"},
		{"a sprinkler watering", [&] { SetReflected(Sprinkler, TEXT("bSupplied"), true); FVellmoraFarmTarget T; T.Sprinkler = Sprinkler; return WithPrompt(T); },
			"Sprinkler | Watering | - | - - | - - | - | -"},
		{"free ground", [&] { FVellmoraFarmTarget T; T.bFreeGround = true; return WithPrompt(T); },
			"Ground | - | - | - - | - - | - | -"},
		{"a body of water", [&] { FVellmoraFarmTarget T; T.bWaterVolume = true; return WithPrompt(T); },
			"Water | - | - | - - | - - | - | -"},
	};
	for (const auto& Case : Cases)
	{
		// The same card takes one target after another, so whatever a case fails to clear shows up
		// in the next: the well follows a crop and must lose the icon, the stage and both bars.
		Card->ShowTarget(Case.Target(), FVellmoraFarmToolInfo());
		EXPECT_TRUE(Access::CardVisible(Card)) << Case.Label;
		EXPECT_EQ(Describe(Card), Case.Expected) << Case.Label;
	}
}

// A field cell always asks for the card; every other target only while it has a prompt.
TEST_F(InspectCard, WantsTheCardForACellAlwaysAndForOtherTargetsOnlyWithAPrompt)
{
	// A prompt is needed for targets other than cells but is not enough alone: the last case has
	// one with nothing to aim at and gets no card.
	const struct
	{
		const char* Label;
		std::function<FVellmoraFarmTarget()> Target;
		bool bWanted;
	} Cases[] = {
		{"a cell without prompts", [&] { return CellTarget(2, [](FVellmoraFarmCellInfo&) {}); }, true},
		{"nothing", [] { return FVellmoraFarmTarget(); }, false},
		{"free ground without a prompt", [] { FVellmoraFarmTarget T; T.bFreeGround = true; return T; }, false},
		{"free ground with a use prompt", [] { FVellmoraFarmTarget T; T.bFreeGround = true; T.UsePrompt = FText::FromString(TEXT("Till the ground")); return T; }, true},
		{"a well without a prompt", [&] { FVellmoraFarmTarget T; T.WaterSource = Well; return T; }, false},
		{"a bin with an interact prompt", [&] { FVellmoraFarmTarget T; T.CompostBin = Bin; return WithPrompt(T); }, true},
		{"a sprinkler without a prompt", [&] { FVellmoraFarmTarget T; T.Sprinkler = Sprinkler; return T; }, false},
		{"water without a prompt", [] { FVellmoraFarmTarget T; T.bWaterVolume = true; return T; }, false},
		{"a prompt without a target", [] { return WithPrompt(FVellmoraFarmTarget()); }, false},
	};
	for (const auto& Case : Cases)
	{
		// Showing a cell first makes the card visible, so an expected false proves that the next
		// target hides it, not merely that it was never shown.
		Card->ShowTarget(CellTarget(1, [](FVellmoraFarmCellInfo&) {}), FVellmoraFarmToolInfo());
		Card->ShowTarget(Case.Target(), FVellmoraFarmToolInfo());
		EXPECT_EQ(Access::CardVisible(Card), Case.bWanted) << Case.Label;
	}
}

// The card fades in over 1/7 s while it slides 12 units to the right, and out the same way with
// its last content when the target goes.
TEST_F(InspectCard, FadesAndSlidesInAndOut)
{
	UBorder* Border = Access::Card(Card);
	EXPECT_EQ(Border->GetRenderOpacity(), 0.0f);
	Card->ShowTarget(CropTarget([](FVellmoraFarmCellInfo&) {}), FVellmoraFarmToolInfo());
	// Opacity moves by 7 a second, so 1/14 s gives one half and a second such tick completes it.
	// The third tick is far longer than needed and shows that the value stops at 1.
	const struct
	{
		float Tick;
		float Alpha;
	} Steps[] = {{1.0f / 14, 0.5f}, {1.0f / 14, 1.0f}, {0.5f, 1.0f}};
	for (const auto& Step : Steps)
	{
		Access::Tick(Card, Step.Tick);
		EXPECT_NEAR(Border->GetRenderOpacity(), Step.Alpha, 1e-5f);
		// The offset follows the opacity: -12 when hidden, -6 halfway and 0 when fully shown.
		EXPECT_NEAR(Border->GetRenderTransform().Translation.X, -12.0f * (1.0f - Step.Alpha), 1e-4f);
	}
	// An empty target only starts the way out; the texts must stay until the fade is over.
	Card->ShowTarget(FVellmoraFarmTarget(), FVellmoraFarmToolInfo());
	Access::Tick(Card, 1.0f / 14);
	EXPECT_NEAR(Border->GetRenderOpacity(), 0.5f, 1e-5f);
	EXPECT_NEAR(Border->GetRenderTransform().Translation.X, -6.0f, 1e-4f);
	EXPECT_EQ(Shown(Access::CropName(Card)), "Carrot") << "fades out with its last content";
	// A full second is seven times the fade, so this also shows that opacity stops at 0.
	Access::Tick(Card, 1.0f);
	EXPECT_EQ(Border->GetRenderOpacity(), 0.0f);

	// On the screen it ticks by itself and lets clicks through.
	ASSERT_TRUE(Card->AddToPlayerScreen(6));
	Card->ShowTarget(CropTarget([](FVellmoraFarmCellInfo&) {}), FVellmoraFarmToolInfo());
	// No tick is given to the card directly here. The world's tick has to reach it, and half a
	// second is more than the fade needs.
	World.Test.Tick(0.5f);
	EXPECT_EQ(Border->GetRenderOpacity(), 1.0f);
	const FWidgetScreen Screen(World.Test.GetGameInstance()->GetLocalPlayerByIndex(0));
	const FLaidOutWidget* Laid = Screen.Find(Border);
	ASSERT_NE(Laid, nullptr);
	// The slide is over by now, so its offset does not enter into the position: the left edge lies
	// 64 units right of the middle of the screen.
	EXPECT_EQ(Laid->Position.X, FWidgetScreen::Width / 2 + 64);
	EXPECT_EQ(Screen.HitTest(Laid->Position + Laid->Size / 2), nullptr);
}

// Prompts carry the settings' keys, LMB and RMB for the mouse buttons, dimmed when the action is not
// possible; an interact prompt that repeats the use prompt for the same action is left out.
TEST_F(InspectCard, PromptsShowTheSettingsKeysAndAreNotRepeated)
{
	// Only the mouse buttons get short labels; another key keeps its display name, as the space
	// bar shows.
	EXPECT_EQ(Utf8(Access::GetKeyLabel(EKeys::LeftMouseButton)), "LMB");
	EXPECT_EQ(Utf8(Access::GetKeyLabel(EKeys::RightMouseButton)), "RMB");
	EXPECT_EQ(Utf8(Access::GetKeyLabel(EKeys::SpaceBar)), "Space Bar");

	// Starts from a growing crop, so the target is a cell and gets the card with or without
	// prompts. The cases then differ only in their prompts.
	const auto Target = [&](EVellmoraFarmAction Use, const TCHAR* UseText, bool bCanUse, EVellmoraFarmAction Interact, const TCHAR* InteractText, bool bCanInteract) {
		FVellmoraFarmTarget T = CropTarget([](FVellmoraFarmCellInfo&) {});
		T.UseAction = Use;
		T.UsePrompt = FText::FromString(UseText);
		T.bCanUse = bCanUse;
		T.InteractAction = Interact;
		T.InteractPrompt = FText::FromString(InteractText);
		T.bCanInteract = bCanInteract;
		return T;
	};
	using EA = EVellmoraFarmAction;
	// The interact prompt is dropped only when both action and text repeat the use prompt. The
	// first case shares the action but not the text, and the third the text but not the action, so
	// both keep two prompts. A possible use prompt has the text colour and a possible interact
	// prompt the accent colour; either is muted otherwise.
	const struct
	{
		const char* UseKey;
		const char* InteractKey;
		FVellmoraFarmTarget Target;
		const char* Expected;
	} Cases[] = {
		{"LeftMouseButton", "E", Target(EA::ClearWeeds, TEXT("Hoe the weeds"), true, EA::ClearWeeds, TEXT("Pull weeds"), true),
			"[LMB]  Hoe the weeds (text) / [E]  Pull weeds (accent)"},
		{"LeftMouseButton", "E", Target(EA::Harvest, TEXT("Harvest Carrot"), true, EA::Harvest, TEXT("Harvest Carrot"), true),
			"[LMB]  Harvest Carrot (text) / - (accent)"},
		{"LeftMouseButton", "E", Target(EA::Till, TEXT("Harvest Carrot"), false, EA::Harvest, TEXT("Harvest Carrot"), false),
			"[LMB]  Harvest Carrot (muted) / [E]  Harvest Carrot (muted)"},
		{"RightMouseButton", "SpaceBar", Target(EA::None, TEXT("Carrot is not ripe yet"), false, EA::None, TEXT(""), false),
			"[RMB]  Carrot is not ripe yet (muted) / - (muted)"},
		{"F", "E", Target(EA::None, TEXT(""), false, EA::CurePests, TEXT("Pick off pests"), true), "- (muted) / [E]  Pick off pests (accent)"},
	};
	for (const auto& Case : Cases)
	{
		// The keys are changed before ShowTarget on a card that already exists, so the labels must
		// come from the settings at each call and not from when the card was made.
		World.Settings->UseKey = FKey(FName(Case.UseKey));
		World.Settings->InteractKey = FKey(FName(Case.InteractKey));
		Card->ShowTarget(Case.Target, FVellmoraFarmToolInfo());
		EXPECT_EQ(Prompts(Card), Case.Expected) << Case.UseKey;
	}
}
