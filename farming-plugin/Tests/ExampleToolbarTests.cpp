/*
 * Checks the example tool bar from the player's side: what its slots show, where they land on the
 * screen and that clicks go through them. The fixture makes a world, a local player and the bar; a
 * test then calls SetTools before setting counts or a selection. Slot contents are read back by
 * walking the widget tree with ReadSlot, while positions and hit tests come from an FWidgetScreen
 * made after the bar has been filled. The last test repeats its checks on a Blueprint class loaded
 * from a content folder mounted for it.
 */
#include "presentation/VellmoraFarmExampleCharacter.h"
#include "presentation/VellmoraFarmExampleToolbar.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/Internationalization.h"
#include "Misc/PackageName.h"
#include "Testing/TestWorld.h"
#include "Testing/WidgetScreen.h"
#include "UObject/SoftObjectPtr.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	const FLinearColor Idle(0.035f, 0.038f, 0.042f, 0.82f);
	const FLinearColor Highlighted(1.0f, 0.55f, 0.18f, 0.9f);

	std::string Utf8(const FText& Text) { return Text.ToString().ToUtf8(); }

	// The demo's eight tools in key order; only the hoe has an icon.
	TArray<FVellmoraFarmExampleTool> EightTools(UTexture2D* HoeIcon)
	{
		// Kinds and Names are read by the same index, so they must keep the same order and length.
		// Three entries share the Seeds kind and differ only in name: index 2 is the carrot seeds
		// on key 3.
		const EVellmoraFarmTool Kinds[] = {EVellmoraFarmTool::Hoe, EVellmoraFarmTool::WateringCan, EVellmoraFarmTool::Seeds,
			EVellmoraFarmTool::Seeds, EVellmoraFarmTool::Seeds, EVellmoraFarmTool::Sickle, EVellmoraFarmTool::Fertilizer,
			EVellmoraFarmTool::Pesticide};
		const TCHAR* Names[] = {TEXT("Hoe"), TEXT("Watering can"), TEXT("Carrot seeds"), TEXT("Wheat seeds"), TEXT("Pumpkin seeds"),
			TEXT("Sickle"), TEXT("Fertilizer"), TEXT("Pesticide")};
		TArray<FVellmoraFarmExampleTool> Tools;
		for (int32 I = 0; I < 8; ++I)
		{
			FVellmoraFarmExampleTool& Tool = Tools.AddDefaulted_GetRef();
			Tool.Tool = Kinds[I];
			Tool.DisplayName = FText::FromString(Names[I]);
		}
		Tools[0].Icon = HoeIcon;
		return Tools;
	}

	// What one slot of the row shows, read from its widgets.
	struct FSlotView
	{
		UBorder* Border = nullptr;
		UImage* Icon = nullptr;
		UTextBlock* Key = nullptr;
		UTextBlock* Count = nullptr;
		int32 Layers = 0;
	};

	// Walks down from the row's child through border, size box and overlay. A level of another
	// class ends the walk early and leaves the remaining pointers null and Layers at 0. Apart from
	// Icon, a null pointer therefore means the slot is not built as expected.
	FSlotView ReadSlot(const UVellmoraFarmExampleToolbar& Bar, int32 Index)
	{
		FSlotView View;
		View.Border = Cast<UBorder>(Bar.Row->GetChildAt(Index));
		const USizeBox* Square = View.Border ? Cast<USizeBox>(View.Border->GetContent()) : nullptr;
		const UOverlay* Layers = Square ? Cast<UOverlay>(Square->GetContent()) : nullptr;
		if (!Layers)
		{
			return View;
		}
		View.Layers = Layers->GetChildrenCount();
		// The first layer tells the two layouts apart. With an image there, the key is layer 1 and
		// the count layer 2; without one the cast gives null and they move up to 0 and 1.
		View.Icon = Cast<UImage>(Layers->GetChildAt(0));
		View.Key = Cast<UTextBlock>(Layers->GetChildAt(View.Icon ? 1 : 0));
		View.Count = Cast<UTextBlock>(Layers->GetChildAt(View.Icon ? 2 : 1));
		return View;
	}

	// A player's world with the tool bar on its screen as the character puts it there.
	struct FToolbarFixture
	{
		// Declared first so that it is destroyed last, after the destructor has let go of the
		// icon.
		FTestWorld World{EWorldType::Game};
		ULocalPlayer* Player = nullptr;
		UTexture2D* HoeIcon = NewObject<UTexture2D>();
		UVellmoraFarmExampleToolbar* Bar = nullptr;

		explicit FToolbarFixture(TSubclassOf<UUserWidget> Class = UVellmoraFarmExampleToolbar::StaticClass())
		{
			// Number texts follow the culture; English is what turns 1234 into 1,234 in the count
			// test.
			FInternationalization::Get().SetCurrentCulture(TEXT("en"));
			World.CreateEmptyWorld();
			Player = World.AddLocalPlayer();
			World.StartPlay();
			// The fixture is not a UObject, so the garbage collector does not see its pointer; the
			// root set keeps the icon alive until the destructor removes it.
			HoeIcon->AddToRoot();
			Bar = CreateWidget<UVellmoraFarmExampleToolbar>(Player->PlayerController, Class);
			if (Bar)
			{
				Bar->AddToPlayerScreen(4);
			}
		}
		~FToolbarFixture() { HoeIcon->RemoveFromRoot(); }
	};

	const TCHAR* const DesignerContent = TEXT("/VeToolbarTests/");
	FString DesignerContentDir() { return FString(VE_SOURCE_DIR) + TEXT("/farming-plugin/Tests/ToolbarContent/"); }
}

TEST(ExampleToolbar, EightToolsGiveEightNumberedSlotsFromLeftToRightUnderTheNameAndPouchLine)
{
	FToolbarFixture F;
	ASSERT_NE(F.Bar, nullptr);
	ASSERT_TRUE(F.Bar->Row && F.Bar->NameText && F.Bar->PouchText);
	F.Bar->SetTools(EightTools(F.HoeIcon));
	F.Bar->PouchText->SetText(FText::FromString(TEXT("Harvest:  Carrot 3   (F to eat)")));
	ASSERT_EQ(F.Bar->Row->GetChildrenCount(), 8);

	const FWidgetScreen Screen(F.Player);
	// Lies left of the screen, so slot 0 passes the first comparison; from then on a slot must
	// start strictly right of the one before.
	float PreviousLeft = -1.0f;
	for (int32 I = 0; I < 8; ++I)
	{
		const FSlotView View = ReadSlot(*F.Bar, I);
		ASSERT_TRUE(View.Border && View.Key && View.Count) << I;
		EXPECT_EQ(Utf8(View.Key->GetText()), std::to_string(I + 1));
		EXPECT_TRUE(View.Count->GetText().IsEmpty()) << "no count until the character sets one";
		const FLaidOutWidget* Laid = Screen.Find(View.Border);
		ASSERT_NE(Laid, nullptr);
		EXPECT_FLOAT_EQ(Laid->Size.X, 68.0f) << "60 square inside 4 of padding";
		EXPECT_FLOAT_EQ(Laid->Position.Y + Laid->Size.Y, FWidgetScreen::Height - 28.0f) << "the row sits 28 above the bottom edge";
		EXPECT_GT(Laid->Position.X, PreviousLeft);
		PreviousLeft = Laid->Position.X;
	}

	// Centred: the row's middle is the screen's; the name and then the pouch line stand above it.
	const FLaidOutWidget* Row = Screen.Find(F.Bar->Row);
	const FLaidOutWidget* Name = Screen.Find(F.Bar->NameText);
	const FLaidOutWidget* Pouch = Screen.Find(F.Bar->PouchText);
	ASSERT_TRUE(Row && Name && Pouch);
	EXPECT_FLOAT_EQ(Row->Position.X + Row->Size.X / 2.0f, FWidgetScreen::Width / 2.0f);
	EXPECT_FLOAT_EQ(Name->Position.Y + Name->Size.Y + 6.0f, Row->Position.Y);
	EXPECT_FLOAT_EQ(Pouch->Position.Y + Pouch->Size.Y + 6.0f, Name->Position.Y);
	EXPECT_FLOAT_EQ(Pouch->Position.X + Pouch->Size.X / 2.0f, FWidgetScreen::Width / 2.0f);
}

TEST(ExampleToolbar, CountsShowNothingWhenNegativeAndTheDigitForZero)
{
	FToolbarFixture F;
	ASSERT_NE(F.Bar, nullptr);
	F.Bar->SetTools(EightTools(F.HoeIcon));
	struct FCase
	{
		int32 Count;
		const char* Shown;
	} const Cases[] = {{-1, ""}, {0, "0"}, {12, "12"}, {1234, "1,234"}, {-7, ""}};
	for (const FCase& Case : Cases)
	{
		// Writing 5 first means an empty result must come from the call under test: with -1 the
		// slot has to lose its 5, not merely stay blank.
		F.Bar->SetCount(2, 5);
		F.Bar->SetCount(2, Case.Count);
		EXPECT_EQ(Utf8(ReadSlot(*F.Bar, 2).Count->GetText()), Case.Shown) << Case.Count;
	}
	// Outside the slots nothing changes.
	F.Bar->SetCount(7, 9);
	// 8 is one past the last slot and -1 one before the first. The loop below also expects slot 2
	// to be empty, which holds because the last case above set it to -7.
	F.Bar->SetCount(8, 3);
	F.Bar->SetCount(-1, 3);
	for (int32 I = 0; I < 8; ++I)
	{
		EXPECT_EQ(Utf8(ReadSlot(*F.Bar, I).Count->GetText()), I == 7 ? "9" : "") << I;
	}
}

TEST(ExampleToolbar, SelectionHighlightsOneSlotAndNamesItsTool)
{
	FToolbarFixture F;
	ASSERT_NE(F.Bar, nullptr);
	const TArray<FVellmoraFarmExampleTool> Tools = EightTools(F.HoeIcon);
	F.Bar->SetTools(Tools);
	struct FCase
	{
		// An index outside 0 to 7 equals no slot, so the inner loop then expects eight idle
		// borders. Both such cases follow a valid one, for example 8 after 7, so the earlier
		// highlight and name have to be cleared.
		int32 Index;
		const char* Name;
	} const Cases[] = {{1, "Watering can"}, {-1, ""}, {7, "Pesticide"}, {8, ""}, {0, "Hoe"}};
	for (const FCase& Case : Cases)
	{
		F.Bar->SetSelected(Case.Index);
		EXPECT_EQ(Utf8(F.Bar->NameText->GetText()), Case.Name) << Case.Index;
		for (int32 I = 0; I < 8; ++I)
		{
			EXPECT_EQ(ReadSlot(*F.Bar, I).Border->BrushColor, I == Case.Index ? Highlighted : Idle) << Case.Index << " slot " << I;
		}
	}

	// A rebuild keeps the selection.
	F.Bar->SetSelected(5);
	F.Bar->SetTools(Tools);
	EXPECT_EQ(ReadSlot(*F.Bar, 5).Border->BrushColor, Highlighted);
	EXPECT_EQ(ReadSlot(*F.Bar, 4).Border->BrushColor, Idle);
	EXPECT_EQ(Utf8(F.Bar->NameText->GetText()), "Sickle");
}

TEST(ExampleToolbar, AToolWithoutIconShowsOnlyItsNumberAndCount)
{
	FToolbarFixture F;
	ASSERT_NE(F.Bar, nullptr);
	F.Bar->SetTools(EightTools(F.HoeIcon));
	F.Bar->SetCount(1, 4);

	const FSlotView WithIcon = ReadSlot(*F.Bar, 0);
	ASSERT_NE(WithIcon.Icon, nullptr);
	EXPECT_EQ(WithIcon.Layers, 3);
	EXPECT_EQ(WithIcon.Icon->Brush.GetResourceObject(), F.HoeIcon);
	const UOverlaySlot* IconSlot = Cast<UOverlaySlot>(WithIcon.Icon->Slot);
	ASSERT_NE(IconSlot, nullptr);
	EXPECT_EQ(IconSlot->HorizontalAlignment, HAlign_Fill);
	EXPECT_EQ(IconSlot->VerticalAlignment, VAlign_Fill);

	const FSlotView Plain = ReadSlot(*F.Bar, 1);
	EXPECT_EQ(Plain.Icon, nullptr);
	EXPECT_EQ(Plain.Layers, 2);
	ASSERT_TRUE(Plain.Key && Plain.Count);
	// The number in the top-left corner of the square, the count in the bottom-right one.
	const FWidgetScreen Screen(F.Player);
	// The border's content is the square inside the padding, so the corners are measured from
	// there and not from the border's outer edge.
	const FLaidOutWidget* Square = Screen.Find(Plain.Border->GetContent());
	const FLaidOutWidget* Key = Screen.Find(Plain.Key);
	const FLaidOutWidget* Count = Screen.Find(Plain.Count);
	ASSERT_TRUE(Square && Key && Count);
	EXPECT_EQ(Key->Position, Square->Position);
	EXPECT_EQ(Count->Position + Count->Size, Square->Position + Square->Size);
	EXPECT_EQ(Screen.GetVisibleTexts(Plain.Border), (TArray<FString>{TEXT("2"), TEXT("4")}));
}

// The bar never takes a click, whether it built its own tree or shows a designer's.
TEST(ExampleToolbar, ClicksPassThroughTheBarToTheGame)
{
	FPackageName::RegisterMountPoint(DesignerContent, DesignerContentDir());
	// Loading works only after the mount above, because the asset path is resolved through it. The
	// _C suffix names the class a Blueprint generates rather than the Blueprint asset.
	UClass* Designer = TSoftClassPtr<UVellmoraFarmExampleToolbar>(FSoftObjectPath(TEXT("/VeToolbarTests/WBP_DesignerToolbar.WBP_DesignerToolbar_C"))).LoadSynchronous();
	ASSERT_NE(Designer, nullptr);
	for (UClass* Class : {UVellmoraFarmExampleToolbar::StaticClass(), Designer})
	{
		const std::string Label = Class->GetName().ToUtf8();
		FToolbarFixture F(Class);
		ASSERT_NE(F.Bar, nullptr) << Label;
		ASSERT_NE(F.Bar->Row, nullptr) << Label;
		F.Bar->SetTools(EightTools(F.HoeIcon));
		F.Bar->SetSelected(3);
		F.Bar->SetCount(3, 12);
		EXPECT_EQ(F.Bar->GetVisibility(), ESlateVisibility::HitTestInvisible) << Label;

		const FWidgetScreen Screen(F.Player);
		for (int32 I = 0; I < 8; ++I)
		{
			const FLaidOutWidget* Laid = Screen.Find(ReadSlot(*F.Bar, I).Border);
			ASSERT_NE(Laid, nullptr) << Label;
			EXPECT_EQ(Screen.HitTest(Laid->Position + Laid->Size / 2.0f), nullptr) << Label << " slot " << I;
			// One unit in from the corner is still inside the built-in border's padding of 4, so
			// this probes the border itself and not what it holds.
			EXPECT_EQ(Screen.HitTest(Laid->Position + FVector2D(1.0f, 1.0f)), nullptr) << Label << " slot " << I << "'s edge";
		}
		EXPECT_EQ(Utf8(F.Bar->NameText->GetText()), "Wheat seeds") << Label;
	}

	// The designer's widgets are the ones the bar works on; what it leaves out stays out.
	FToolbarFixture F(Designer);
	ASSERT_NE(F.Bar, nullptr);
	EXPECT_EQ(F.Bar->Row, F.Bar->WidgetTree->FindWidget(TEXT("Row")));
	// PouchText may be absent from a designer's tree and is then null, so code that writes the
	// pouch line has to check it first.
	EXPECT_EQ(F.Bar->PouchText, nullptr);
	EXPECT_EQ(F.Bar->WidgetTree->FindWidget(TEXT("Column")), nullptr) << "no built-in tree beside the designer's";
	FPackageName::UnRegisterMountPoint(DesignerContent, DesignerContentDir());
}
