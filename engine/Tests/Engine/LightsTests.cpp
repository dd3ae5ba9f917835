/*
 * Spawns directional and sky lights in a bare game world, made and destroyed around each test. The
 * tests check that a light actor's root is its light component, and that setters raise the render
 * state's dirty count just when a value really changes.
 */
#include "Components/DirectionalLightComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/SkyLight.h"
#include "Engine/World.h"

#include <gtest/gtest.h>

namespace
{
	class LightsTest : public ::testing::Test
	{
	protected:
		UWorld* World = nullptr;
		void SetUp() override { World = UWorld::CreateWorld(EWorldType::Game, false); }
		void TearDown() override { World->DestroyWorld(false); }
	};

	TEST_F(LightsTest, LightActorsCarryTheirComponentAsRoot)
	{
		ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>();
		ASkyLight* Sky = World->SpawnActor<ASkyLight>();
		ASSERT_NE(Sun->GetLightComponent(), nullptr);
		EXPECT_EQ(Sun->GetRootComponent(), Sun->GetLightComponent());
		EXPECT_EQ(Sun->GetComponent(), Sun->GetLightComponent());
		ASSERT_NE(Sky->GetLightComponent(), nullptr);
		EXPECT_EQ(Sky->GetRootComponent(), Sky->GetLightComponent());
	}

	TEST_F(LightsTest, IntensityAndColourChangesRedrawOnlyWhenTheyChangeSomething)
	{
		ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>();
		ULightComponent* Light = Sun->GetLightComponent();
		// Spawning may already have marked the light dirty, so the test measures the rise from
		// here. Setting 4.5 twice must add one, not two.
		const int32 Before = Light->GetRenderStateDirtyCount();
		Light->SetIntensity(4.5f);
		Light->SetIntensity(4.5f);
		EXPECT_EQ(Light->Intensity, 4.5f);
		EXPECT_EQ(Light->GetRenderStateDirtyCount(), Before + 1);

		// Stored sRGB-encoded in 8 bits: read back within a step of quantisation.
		const FLinearColor Night(0.55f, 0.65f, 1.f, 1.f);
		Light->SetLightColor(Night, true);
		const FLinearColor Back = Light->GetLightColor();
		EXPECT_NEAR(Back.R, Night.R, 0.01f);
		EXPECT_NEAR(Back.G, Night.G, 0.01f);
		// Blue is held to a tighter tolerance because 1.0 encodes to 255 exactly and loses
		// nothing, unlike the other two channels.
		EXPECT_NEAR(Back.B, Night.B, 1e-6f);
		EXPECT_EQ(Light->LightColor, Night.ToFColor(true));

		USkyLightComponent* SkyLight = World->SpawnActor<ASkyLight>()->GetLightComponent();
		const int32 SkyBefore = SkyLight->GetRenderStateDirtyCount();
		// Setting the current value again must not count, which leaves one redraw for the change
		// to 0.35.
		SkyLight->SetIntensity(SkyLight->Intensity);
		SkyLight->SetIntensity(0.35f);
		EXPECT_EQ(SkyLight->Intensity, 0.35f);
		EXPECT_EQ(SkyLight->GetRenderStateDirtyCount(), SkyBefore + 1);
	}
}
