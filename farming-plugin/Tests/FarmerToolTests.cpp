// Tool resolution: from an inventory by interface or by name, or the manual selection; the cache.

#include "FarmerTestKit.h"

#include <cmath>

using namespace FarmerTest;

namespace
{
	// The first five tags each select a tool in the cases below. The last only marks an item as
	// compostable and leaves the tool at Hands.
	const FName NAME_Hoe(TEXT("Tool.Hoe"));
	const FName NAME_Can(TEXT("Tool.WateringCan"));
	const FName NAME_Sickle(TEXT("Tool.Sickle"));
	const FName NAME_Fertilizer(TEXT("Farm.Fertilizer"));
	const FName NAME_Pesticide(TEXT("Farm.Pesticide"));
	const FName NAME_Compostable(TEXT("Farm.Compostable"));

	// Gives each test a fresh one-player game whose farm looks up seeds and produce among the two
	// crops made here, so the expected text does not depend on the plug-in's own crop data.
	class FarmerTools : public FarmerWorld
	{
	protected:
		void SetUp() override
		{
			// Has to come first: the controller, its pawn and the world that leads to the
			// subsystem exist only once the game has started.
			Start();
			Pawn = PC()->GetPawn();
			F = Farmer();
			// A database of our own: two crops share a seed, so list order shows.
			Database = NewObject<UVellmoraCropDatabase>();
			// The fixture is a plain C++ class whose pointers the garbage collector does not see,
			// so the root set holds the database until TearDown.
			Database->AddToRoot();
			First = MakeCrop(TEXT("CropA"), TEXT("SharedSeed"), TEXT("Apple"));
			Second = MakeCrop(TEXT("CropB"), TEXT("SharedSeed"), TEXT("Berry"));
			// The null entry stands for an empty slot that a lookup has to step over. CropA comes
			// before CropB, so SharedSeed must resolve to CropA.
			Database->Crops = {nullptr, First, Second};
			UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(World());
			Subsystem->CachedDatabase = Database;
			Subsystem->bDatabaseLoaded = true;
		}

		// The root set outlasts a single test, so without this every test would leave a database
		// behind.
		void TearDown() override { Database->RemoveFromRoot(); }

		UVellmoraCropDefinition* MakeCrop(const TCHAR* Id, const TCHAR* Seed, const TCHAR* Produce)
		{
			UVellmoraCropDefinition* Crop = NewObject<UVellmoraCropDefinition>(Database, FName(Id));
			Crop->CropId = FName(Id);
			Crop->SeedItemId = FName(Seed);
			FVellmoraCropYield SeedBack;
			SeedBack.ItemId = FName(Seed);
			FVellmoraCropYield Fruit;
			Fruit.ItemId = FName(Produce);
			// The seed is a yield as well as the fruit. Holding SharedSeed therefore also checks
			// that a seed does not count as compostable produce: it expects compost=0, where Berry
			// expects compost=1.
			Crop->Yields = {SeedBack, Fruit};
			return Crop;
		}

		// Puts the whole tool into one line, so a single comparison covers every field listed and
		// a failure shows them side by side. A missing seed crop reads "-", an unset item "None".
		static std::string Describe(const FVellmoraFarmToolInfo& Tool)
		{
			std::string Tags;
			for (const FName& Tag : Tool.Tags)
			{
				Tags += (Tags.empty() ? "" : ",") + Utf8(Tag.ToString());
			}
			char Buffer[256];
			// The strings made by Utf8 live until the end of this statement, which keeps their
			// c_str() pointers valid for the call. Text beyond 255 characters would be cut off.
			std::snprintf(Buffer, sizeof(Buffer), "%s item=%s seed=%s cap=%g r=%d fert=%g tags=%s compost=%d",
				Utf8(StaticEnum<EVellmoraFarmTool>()->GetNameStringByValue((int64)Tool.Tool)).c_str(), Utf8(Tool.ItemId.ToString()).c_str(),
				Tool.SeedCrop ? Utf8(Tool.SeedCrop->CropId.ToString()).c_str() : "-", Tool.WaterCapacity, Tool.Radius, Tool.Fertility, Tags.c_str(), Tool.bCompostable ? 1 : 0);
			return Buffer;
		}

		APawn* Pawn = nullptr;
		UVellmoraFarmerComponent* F = nullptr;
		UVellmoraCropDatabase* Database = nullptr;
		UVellmoraCropDefinition* First = nullptr;
		UVellmoraCropDefinition* Second = nullptr;
	};
}

TEST_F(FarmerTools, ResolvesTheHeldItemOrTheManualTool)
{
	// Where the pawn's inventory comes from: no component at all, one that implements
	// IVellmoraFarmInventory, or one whose functions are found by their names.
	enum class ESource
	{
		None,
		Interface,
		ByName,
	};
	struct FCase
	{
		const char* Name;
		ESource Source;
		bool bUseInventoryTool;
		const TCHAR* Item;
		TArray<FName> Tags;
		TMap<FName, float> Stats;
		EVellmoraFarmTool Manual;
		bool bManualSeed;
		const char* Expected;
	};
	// NaN fails every ordered comparison, so a plain range check can let it through. The cases
	// expect it to become radius 0, and an infinite capacity to fall back to 10.
	const float NaN = std::nanf("");
	const float Inf = INFINITY;
	const FName Till(TEXT("TillRadius"));
	const FName Radius(TEXT("WaterRadius"));
	const FName Capacity(TEXT("WaterCapacity"));
	const FName Fertility(TEXT("Fertility"));
	// Radii are rounded and held to 0 to 3: 1.4 gives 1, 2.5 gives 3, 7 gives 3 and -1 gives 0.
	// 3e9 is beyond the int32 maximum of 2147483647, so the limit has to apply before the
	// conversion to an integer. A capacity of 12 replaces the default of 10, while 0 and infinity
	// leave it. With several tool tags the kind of tool decides, not the list order: can then hoe
	// still gives Hoe.
	const FCase Cases[] = {
		{"hoe before can, whatever the list order", ESource::ByName, true, TEXT("Multi"), {NAME_Can, NAME_Hoe}, {{Till, 1.0f}}, EVellmoraFarmTool::Hands, false,
			"Hoe item=Multi seed=- cap=10 r=1 fert=0.4 tags=Tool.WateringCan,Tool.Hoe compost=0"},
		{"a radius of 2.5 rounds up", ESource::ByName, true, TEXT("Hoe"), {NAME_Hoe}, {{Till, 2.5f}}, EVellmoraFarmTool::Hands, false, "Hoe item=Hoe seed=- cap=10 r=3 fert=0.4 tags=Tool.Hoe compost=0"},
		{"a radius of 7 is 3", ESource::ByName, true, TEXT("Hoe"), {NAME_Hoe}, {{Till, 7.0f}}, EVellmoraFarmTool::Hands, false, "Hoe item=Hoe seed=- cap=10 r=3 fert=0.4 tags=Tool.Hoe compost=0"},
		{"a radius of -1 is 0", ESource::ByName, true, TEXT("Hoe"), {NAME_Hoe}, {{Till, -1.0f}}, EVellmoraFarmTool::Hands, false, "Hoe item=Hoe seed=- cap=10 r=0 fert=0.4 tags=Tool.Hoe compost=0"},
		{"a radius of 3e9 is 3, not an overflow", ESource::ByName, true, TEXT("Hoe"), {NAME_Hoe}, {{Till, 3e9f}}, EVellmoraFarmTool::Hands, false, "Hoe item=Hoe seed=- cap=10 r=3 fert=0.4 tags=Tool.Hoe compost=0"},
		{"a radius that is no number is 0", ESource::Interface, true, TEXT("Hoe"), {NAME_Hoe}, {{Till, NaN}}, EVellmoraFarmTool::Hands, false, "Hoe item=Hoe seed=- cap=10 r=0 fert=0.4 tags=Tool.Hoe compost=0"},
		{"a can with capacity 0 keeps the default", ESource::Interface, true, TEXT("Can"), {NAME_Can}, {{Capacity, 0.0f}, {Radius, 1.4f}}, EVellmoraFarmTool::Hands, false,
			"WateringCan item=Can seed=- cap=10 r=1 fert=0.4 tags=Tool.WateringCan compost=0"},
		{"a can with capacity 12", ESource::ByName, true, TEXT("Can"), {NAME_Can}, {{Capacity, 12.0f}}, EVellmoraFarmTool::Hands, false, "WateringCan item=Can seed=- cap=12 r=0 fert=0.4 tags=Tool.WateringCan compost=0"},
		{"an endless capacity is no capacity", ESource::ByName, true, TEXT("Can"), {NAME_Can}, {{Capacity, Inf}}, EVellmoraFarmTool::Hands, false, "WateringCan item=Can seed=- cap=10 r=0 fert=0.4 tags=Tool.WateringCan compost=0"},
		{"sickle", ESource::ByName, true, TEXT("Sickle"), {NAME_Sickle}, {}, EVellmoraFarmTool::Hands, false, "Sickle item=Sickle seed=- cap=10 r=0 fert=0.4 tags=Tool.Sickle compost=0"},
		{"fertilizer with its stat", ESource::Interface, true, TEXT("Manure"), {NAME_Fertilizer}, {{Fertility, 0.7f}}, EVellmoraFarmTool::Hands, false,
			"Fertilizer item=Manure seed=- cap=10 r=0 fert=0.7 tags=Farm.Fertilizer compost=0"},
		{"pesticide", ESource::ByName, true, TEXT("Spray"), {NAME_Pesticide}, {}, EVellmoraFarmTool::Hands, false, "Pesticide item=Spray seed=- cap=10 r=0 fert=0.4 tags=Farm.Pesticide compost=0"},
		{"a seed of two crops: the first in the list", ESource::ByName, true, TEXT("SharedSeed"), {}, {}, EVellmoraFarmTool::Hands, false, "Seeds item=SharedSeed seed=CropA cap=10 r=0 fert=0.4 tags= compost=0"},
		{"produce without tags: hands, but compostable", ESource::ByName, true, TEXT("Berry"), {}, {}, EVellmoraFarmTool::Hands, false, "Hands item=Berry seed=- cap=10 r=0 fert=0.4 tags= compost=1"},
		{"the compostable tag", ESource::Interface, true, TEXT("Leaves"), {NAME_Compostable}, {}, EVellmoraFarmTool::Hands, false, "Hands item=Leaves seed=- cap=10 r=0 fert=0.4 tags=Farm.Compostable compost=1"},
		{"an empty hand is no compost", ESource::ByName, true, TEXT(""), {NAME_Compostable}, {}, EVellmoraFarmTool::Hands, false, "Hands item=None seed=- cap=10 r=0 fert=0.4 tags=Farm.Compostable compost=0"},
		{"inventory tool off: the manual hoe", ESource::ByName, false, TEXT("Sickle"), {NAME_Sickle}, {{Till, 3.0f}}, EVellmoraFarmTool::Hoe, false, "Hoe item=None seed=- cap=10 r=0 fert=0.4 tags=Tool.Hoe compost=0"},
		{"no inventory: manual seeds", ESource::None, true, TEXT(""), {}, {}, EVellmoraFarmTool::Seeds, true, "Seeds item=SharedSeed seed=CropB cap=10 r=0 fert=0.4 tags= compost=0"},
		{"manual seeds without a crop", ESource::None, true, TEXT(""), {}, {}, EVellmoraFarmTool::Seeds, false, "Seeds item=None seed=- cap=10 r=0 fert=0.4 tags= compost=0"},
		{"manual fertilizer", ESource::None, true, TEXT(""), {}, {}, EVellmoraFarmTool::Fertilizer, false, "Fertilizer item=Fertilizer seed=- cap=10 r=0 fert=0.4 tags=Farm.Fertilizer compost=0"},
		{"manual pesticide", ESource::None, true, TEXT(""), {}, {}, EVellmoraFarmTool::Pesticide, false, "Pesticide item=Pesticide seed=- cap=10 r=0 fert=0.4 tags=Farm.Pesticide compost=0"},
		{"manual can", ESource::None, true, TEXT(""), {}, {}, EVellmoraFarmTool::WateringCan, false, "WateringCan item=None seed=- cap=10 r=0 fert=0.4 tags=Tool.WateringCan compost=0"},
		{"manual hands", ESource::None, true, TEXT(""), {}, {}, EVellmoraFarmTool::Hands, false, "Hands item=None seed=- cap=10 r=0 fert=0.4 tags= compost=0"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UActorComponent* Inventory = nullptr;
		if (Case.Source == ESource::ByName)
		{
			UFarmerTestInventory* ByName = NewObject<UFarmerTestInventory>(Pawn);
			ByName->Hold(FName(Case.Item), Case.Tags, Case.Stats);
			Inventory = ByName;
		}
		else if (Case.Source == ESource::Interface)
		{
			UFarmerTestInterfaceInventory* Native = NewObject<UFarmerTestInterfaceInventory>(Pawn);
			Native->ActiveId = FName(Case.Item);
			Native->ActiveTags = Case.Tags;
			Native->Stats = Case.Stats;
			Inventory = Native;
		}
		if (Inventory)
		{
			Inventory->RegisterComponent();
		}
		// With this off, a held item must leave no trace: the sickle with TillRadius 3 yields the
		// manual hoe with no item and radius 0.
		F->bUseInventoryTool = Case.bUseInventoryTool;
		// Set in every case, even where the inventory wins, so no manual tool carries over from
		// the case before. The manual crop is CropB because a lookup by seed would give CropA;
		// "seed=CropB" thus shows that the chosen crop itself is used.
		F->SetManualTool(Case.Manual, Case.bManualSeed ? Second : nullptr);
		EXPECT_EQ(Describe(F->ResolveTool()), Case.Expected);
		if (Inventory)
		{
			// Takes the component off the pawn. Left there, it could answer for the next case, and
			// the cases without an inventory would find one.
			Inventory->DestroyComponent();
		}
	}
}

TEST_F(FarmerTools, TheCacheLastsAFifthOfASecondAndAManualChangeClearsIt)
{
	UFarmerTestInventory* Inventory = NewObject<UFarmerTestInventory>(Pawn);
	Inventory->Hold(FName(TEXT("Hoe")), {NAME_Hoe});
	Inventory->RegisterComponent();
	EXPECT_EQ(F->GetCurrentTool().Tool, EVellmoraFarmTool::Hoe);
	// Changed behind the farmer's back: nothing tells it, so the sickle can show only once the
	// tool is resolved again.
	Inventory->ActiveTags = {NAME_Sickle};
	Tick(2);
	EXPECT_EQ(F->GetCurrentTool().Tool, EVellmoraFarmTool::Hoe) << "0.1 s later: still the cached hoe";
	// Three frames rather than two: 4 x 0.05 s would land on the 0.2 s limit itself, where
	// rounding decides, while five frames make 0.25 s.
	Tick(3);
	EXPECT_EQ(F->GetCurrentTool().Tool, EVellmoraFarmTool::Sickle) << "0.25 s after the resolution: resolved again";

	// The flag goes off before the manual change, so the resolution that follows no longer asks
	// the inventory, which still holds the sickle. No frame passes after the sickle was read, so
	// its cached answer is still fresh and only clearing the cache can bring up the can.
	F->bUseInventoryTool = false;
	F->SetManualTool(EVellmoraFarmTool::WateringCan, nullptr);
	EXPECT_EQ(F->GetCurrentTool().Tool, EVellmoraFarmTool::WateringCan) << "a manual change resolves at once";
}

// In a standalone game the farmer has authority, so the server call runs in place and its effect
// can be read on the next line.
TEST_F(FarmerTools, TheServerTakesOnlyToolsAndCropsTheGameHas)
{
	// Enum bytes travel as sent and replicate to every machine; crops must come from the database.
	F->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
	// Created inside the database object but not added to its Crops list: belonging to it as an
	// outer must not be enough to be accepted.
	UVellmoraCropDefinition* Stranger = NewObject<UVellmoraCropDefinition>(Database);
	struct FCase
	{
		const char* Name;
		EVellmoraFarmTool Tool;
		UVellmoraCropDefinition* Crop;
		EVellmoraFarmTool Expected;
		UVellmoraCropDefinition* ExpectedCrop;
	};
	// The order matters, as each case starts from what the last one left. The first three are
	// refused while the hoe is set and must change neither tool nor crop; the stranger crop also
	// turns down the valid Seeds tool sent with it. The last starts from CropB and shows that a
	// null crop is accepted and clears the selection.
	const FCase Cases[] = {
		{"a tool past the last", (EVellmoraFarmTool)7, nullptr, EVellmoraFarmTool::Hoe, nullptr},
		{"byte 255", (EVellmoraFarmTool)255, nullptr, EVellmoraFarmTool::Hoe, nullptr},
		{"a crop outside the database", EVellmoraFarmTool::Seeds, Stranger, EVellmoraFarmTool::Hoe, nullptr},
		{"seeds of a crop in the database", EVellmoraFarmTool::Seeds, Second, EVellmoraFarmTool::Seeds, Second},
		{"seeds without a crop", EVellmoraFarmTool::Seeds, nullptr, EVellmoraFarmTool::Seeds, nullptr},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Access::ServerSetManualTool(F, Case.Tool, Case.Crop);
		EXPECT_EQ(F->ManualTool, Case.Expected);
		EXPECT_EQ(F->ManualSeedCrop, Case.ExpectedCrop);
	}
}
