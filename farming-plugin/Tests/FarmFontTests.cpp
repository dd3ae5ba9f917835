#include "presentation/VellmoraFarmHUDWidget.h"

#include "Engine/Font.h"
#include "Testing/EngineContent.h"
#include "Testing/TestWorld.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

// A machine without the engine's font still writes, in the default font; once the font can be
// loaded, it is used, with the asked typeface and size and no outline.
TEST(FarmFont, UsesTheEngineFontWhenItLoadsAndTheDefaultFontWithout)
{
	FTestWorld World;
	if (FindObject<UFont>(nullptr, TEXT("/Engine/EngineFonts/Roboto.Roboto")))
	{
		GTEST_SKIP() << "the font is loaded already in this process; run this test alone (ctest does)";
	}
	FEngineContent::Unmount();
	const FSlateFontInfo Without = GetFarmFont(14, true);
	EXPECT_EQ(Without.FontObject, nullptr);
	EXPECT_EQ(Without.TypefaceFontName, FName(TEXT("Bold")));
	EXPECT_EQ(Without.Size, 14.0f);

	FEngineContent::Mount();
	const UFont* Font = LoadObject<UFont>(nullptr, TEXT("/Engine/EngineFonts/Roboto.Roboto"));
	ASSERT_NE(Font, nullptr);
	const struct
	{
		int32 Size;
		bool bBold;
		const TCHAR* Typeface;
	} Cases[] = {{12, true, TEXT("Bold")}, {10, false, TEXT("Regular")}};
	for (const auto& Case : Cases)
	{
		const FSlateFontInfo Info = GetFarmFont(Case.Size, Case.bBold);
		EXPECT_EQ(Info.FontObject, Font) << "loaded again once it can be";
		EXPECT_EQ(Info.TypefaceFontName, FName(Case.Typeface));
		EXPECT_EQ(Info.Size, (float)Case.Size);
		EXPECT_EQ(Info.OutlineSettings.OutlineSize, 0);
	}
}
