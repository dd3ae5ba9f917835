#include "LightingExampleTestKit.h"

#include "Engine/SkyLight.h"
#include "presentation/VellmoraFarmDayNightExample.h"

using namespace LightingTest;

namespace
{
	const FLinearColor Night(0.55f, 0.65f, 1.0f, 1.f);
	const FLinearColor Day(1.0f, 0.93f, 0.82f, 1.f);

	class DayNightExample : public LightingWorld
	{
	protected:
		void SetUp() override
		{
			LightingWorld::SetUp();
			Manager = MakeManager();
		}

		// Lights placed in the level, found by the example at begin play.
		void PlaceLights(float SunIntensity, float SkyIntensity)
		{
			Sun = SpawnSun(World(), SunIntensity);
			Sky = World()->SpawnActor<ASkyLight>();
			Sky->GetLightComponent()->SetIntensity(SkyIntensity);
			Example = World()->SpawnActor<AVellmoraFarmDayNightExample>();
		}

		void ShowHour(float Hour, float Rain = 0.f)
		{
			SetHourOfDay(Manager, Hour);
			Manager->SetRainIntensity(Rain);
			Test.Tick(1.f / 60.f);
		}

		AVellmoraFarmManager* Manager = nullptr;
		ADirectionalLight* Sun = nullptr;
		ASkyLight* Sky = nullptr;
		AVellmoraFarmDayNightExample* Example = nullptr;
	};
}

TEST_F(DayNightExample, TheSunFollowsTheHourOfDay)
{
	PlaceLights(10.f, 2.f);
	ASSERT_EQ(Example->Sun, Sun);
	ASSERT_EQ(Example->Sky, Sky);
	struct FRow
	{
		float Hour;
		float Pitch;
		float YawFromNoon;
		float ToDay; // of the way from the night colour to the day colour
		float Light;
	};
	const FRow Rows[] = {
		{12.f, -58.f, 0.f, 1.f, 1.f},
		// Sunrise: the sun held at its lowest elevation, d = 0.216.
		{6.f, -12.f, -54.f, 0.15625f, 0.32f + 0.68f * 0.216f},
		{0.f, -12.f, -108.f, 0.f, 0.32f},
		{18.f, -12.f, 54.f, 0.15625f, 0.32f + 0.68f * 0.216f},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Hour);
		ShowHour(Row.Hour);
		ASSERT_NEAR(Manager->GetHourOfDay(), Row.Hour, 1e-3f);
		const FRotator Turn = Sun->GetActorRotation();
		EXPECT_NEAR(Turn.Pitch, Row.Pitch, 0.05f);
		EXPECT_NEAR(FRotator::NormalizeAxis(Turn.Yaw - (140.f + Row.YawFromNoon)), 0.f, 0.05f);
		EXPECT_NEAR(Turn.Roll, 0.f, 0.05f);
		const FLinearColor Colour = Sun->GetLightComponent()->GetLightColor();
		const FLinearColor Expected = FLinearColor::Lerp(Night, Day, Row.ToDay);
		EXPECT_NEAR(Colour.R, Expected.R, 0.01f);
		EXPECT_NEAR(Colour.G, Expected.G, 0.01f);
		EXPECT_NEAR(Colour.B, Expected.B, 0.01f);
		EXPECT_NEAR(Sun->GetLightComponent()->Intensity, 10.f * Row.Light, 0.02f);
		EXPECT_NEAR(Sky->GetLightComponent()->Intensity, 2.f * (0.35f + 0.65f * Row.Light), 0.01f);
	}
}

TEST_F(DayNightExample, FullRainAtNoonHalvesTheSunAndKeepsThreeQuartersOfTheSky)
{
	PlaceLights(10.f, 2.f);
	ShowHour(12.f, 1.f);
	EXPECT_NEAR(Sun->GetLightComponent()->Intensity, 5.f, 1e-4f);
	EXPECT_NEAR(Sky->GetLightComponent()->Intensity, 1.5f, 1e-4f);
	// The lighting is a function of the hour and the rain alone.
	ShowHour(12.f, 0.f);
	EXPECT_NEAR(Sun->GetLightComponent()->Intensity, 10.f, 1e-4f);
	EXPECT_NEAR(Sky->GetLightComponent()->Intensity, 2.f, 1e-4f);
}

TEST_F(DayNightExample, IntensitiesCapturedAtBeginPlayBoundWhatChanges)
{
	// No lights at begin play: a sun given later is turned, its intensity left alone.
	AVellmoraFarmDayNightExample* Alone = World()->SpawnActor<AVellmoraFarmDayNightExample>();
	ADirectionalLight* LateSun = SpawnSun(World(), 7.f);
	Alone->Sun = LateSun;
	ShowHour(0.f);
	EXPECT_EQ(LateSun->GetLightComponent()->Intensity, 7.f);
	EXPECT_NEAR(LateSun->GetActorRotation().Pitch, -12.f, 0.05f);

	// A sun at 0 stays at 0 while its sky light still follows the night.
	ADirectionalLight* DarkSun = SpawnSun(World(), 0.f);
	ASkyLight* DimSky = World()->SpawnActor<ASkyLight>();
	DimSky->GetLightComponent()->SetIntensity(3.f);
	SpawnPlaced<AVellmoraFarmDayNightExample>(World(), [&](AVellmoraFarmDayNightExample& Example) {
		Example.Sun = DarkSun;
		Example.Sky = DimSky;
	});
	ShowHour(0.f);
	EXPECT_EQ(DarkSun->GetLightComponent()->Intensity, 0.f);
	EXPECT_NEAR(DimSky->GetLightComponent()->Intensity, 3.f * (0.35f + 0.65f * 0.32f), 1e-4f);
}

TEST_F(LightingWorld, DayNightChangesNothingWithoutAManagerOrASun)
{
	ADirectionalLight* Sun = SpawnSun(World(), 10.f);
	Sun->SetActorRotation(FRotator(-30.f, 10.f, 0.f));
	ASkyLight* Sky = World()->SpawnActor<ASkyLight>();
	Sky->GetLightComponent()->SetIntensity(2.f);
	AVellmoraFarmDayNightExample* Example = World()->SpawnActor<AVellmoraFarmDayNightExample>();
	Test.Tick(1.f / 60.f, 3);
	EXPECT_EQ(Sun->GetLightComponent()->Intensity, 10.f);
	EXPECT_NEAR(Sun->GetActorRotation().Pitch, -30.f, 1e-3f);
	EXPECT_EQ(UVellmoraFarmSubsystem::Get(World())->GetManager(false), nullptr) << "the example spawns no manager";

	// A manager but no sun at all: the sky light is left alone too.
	ASSERT_EQ(Example->Sky, Sky);
	Example->Sun = nullptr;
	MakeManager();
	Test.Tick(1.f / 60.f, 3);
	EXPECT_EQ(Sky->GetLightComponent()->Intensity, 2.f);
}
