// Supplies: items through an inventory or the pouch, the watering can, eating and item names.

#include "FarmerTestKit.h"

using namespace FarmerTest;

namespace
{
	const FName NAME_Fertilizer(TEXT("Fertilizer"));
	const FName NAME_Seeds(TEXT("Seeds"));
	const FName NAME_Carrot(TEXT("Carrot"));

	class FarmerSupplies : public FarmerWorld
	{
	protected:
		void SetUp() override
		{
			// The world has to be started first; the pawn and its farmer come out of it.
			Start();
			Pawn = PC()->GetPawn();
			F = Farmer();
		}

		// Writes the pouch in its own order, for example "Fertilizer=7 Seeds=2", so one comparison
		// covers ids, counts and order.
		std::string PouchText() const
		{
			std::string Out;
			for (const FVellmoraFarmItemAmount& Entry : F->GetPouch())
			{
				Out += (Out.empty() ? "" : " ") + Utf8(Entry.ItemId.ToString()) + "=" + std::to_string(Entry.Count);
			}
			return Out;
		}

		APawn* Pawn = nullptr;
		UVellmoraFarmerComponent* F = nullptr;
	};

	class FarmerEatingNet : public FarmerNet
	{
	};
}

TEST_F(FarmerSupplies, ItemsGoToAnInventoryWhenOneAnswersElseToThePouch)
{
	// No inventory: the pouch, one entry per id, in order of arrival.
	EXPECT_EQ(F->AddItem(NAME_Fertilizer, 5), 5);
	EXPECT_EQ(F->AddItem(NAME_Fertilizer, 2), 2);
	EXPECT_EQ(F->AddItem(NAME_Seeds, 2), 2);
	EXPECT_EQ(F->AddItem(NAME_Carrot, 1), 1);
	EXPECT_EQ(PouchText(), "Fertilizer=7 Seeds=2 Carrot=1");
	// Three are asked for and two are there: the return value is what was really taken, and an
	// entry that reaches zero is removed.
	EXPECT_EQ(F->RemoveItem(NAME_Seeds, 3), 2) << "takes what there is";
	EXPECT_EQ(PouchText(), "Fertilizer=7 Carrot=1") << "the entry goes, the others keep their order";
	EXPECT_EQ(F->GetItemCount(NAME_Fertilizer), 7);
	// A negative count must not turn an add into a removal or the other way round.
	for (const int32 Count : {0, -3})
	{
		EXPECT_EQ(F->AddItem(NAME_Carrot, Count), 0);
		EXPECT_EQ(F->RemoveItem(NAME_Carrot, Count), 0);
	}
	EXPECT_EQ(F->AddItem(NAME_None, 4), 0);

	// Counts saturate instead of wrapping round; the pouch reports what fitted.
	Access::Pouch(F)[0].Count = MAX_int32 - 1;
	// One below the maximum leaves room for a single item, so 1 of the 5 is reported as added.
	EXPECT_EQ(F->AddItem(NAME_Fertilizer, 5), 1);
	EXPECT_EQ(F->GetPouchCount(NAME_Fertilizer), MAX_int32);

	// The pouch switched off and no inventory: nothing goes anywhere.
	F->bUsePouch = false;
	EXPECT_EQ(F->AddItem(NAME_Carrot, 3), 0);
	EXPECT_EQ(F->GetItemCount(NAME_Carrot), 0);
	EXPECT_EQ(F->GetPouchCount(NAME_Carrot), 1) << "the pouch's own count whatever the switch says";
	F->bUsePouch = true;

	// Through the interface: answers clamp to 0..Count, a negative one never falls through.
	UFarmerTestInterfaceInventory* Native = NewObject<UFarmerTestInterfaceInventory>(Pawn);
	Native->RegisterComponent();
	struct FCase
	{
		// Answer is what the test inventory returns to all three calls; Expected is what adding or
		// removing 5 must then report.
		int32 Answer;
		int32 Expected;
	};
	// 7 is cut to the 5 asked for, -1 becomes 0 and 3 passes unchanged.
	for (const FCase& Case : {FCase{7, 5}, FCase{-1, 0}, FCase{3, 3}})
	{
		Native->AddAnswer = Native->RemoveAnswer = Native->CountAnswer = Case.Answer;
		EXPECT_EQ(F->AddItem(NAME_Seeds, 5), Case.Expected) << Case.Answer;
		EXPECT_EQ(F->RemoveItem(NAME_Seeds, 5), Case.Expected) << Case.Answer;
		// A count has no request to be cut to, so 7 stays 7 and only the lower limit applies.
		EXPECT_EQ(F->GetItemCount(NAME_Seeds), FMath::Max(Case.Answer, 0)) << "a negative count reads 0";
	}
	// With the answer 3, two of the five seeds found no place. That remainder must not slip into
	// the pouch either.
	EXPECT_EQ(F->GetPouchCount(NAME_Seeds), 0) << "nothing went to the pouch";
	EXPECT_TRUE(F->HasInventory());
	// Removed before the next inventory is added, so that only one can answer at a time.
	Native->DestroyComponent();

	// By name.
	UFarmerTestInventory* ByName = NewObject<UFarmerTestInventory>(Pawn);
	ByName->FreeSpace = 4;
	ByName->RegisterComponent();
	// Six are offered to four free places, and the farmer passes on the inventory's own answer.
	EXPECT_EQ(F->AddItem(NAME_Seeds, 6), 4);
	EXPECT_EQ(F->GetItemCount(NAME_Seeds), 4);
	EXPECT_EQ(F->RemoveItem(NAME_Seeds, 1), 1);
	EXPECT_TRUE(F->HasInventory());
	ByName->DestroyComponent();
	// The pouch is switched on again at this point, so it does not count as an inventory.
	EXPECT_FALSE(F->HasInventory());
}

TEST_F(FarmerSupplies, TheCanTakesWaterUpToTheLargerOfItsCapacityAndTheDefault)
{
	UFarmerTestInventory* Inventory = NewObject<UFarmerTestInventory>(Pawn);
	Inventory->Hold(FName(TEXT("BigCan")), {FName(TEXT("Tool.WateringCan"))}, {{FName(TEXT("WaterCapacity")), 12.0f}});
	Inventory->RegisterComponent();
	UFarmerTestLog* Log = NewObject<UFarmerTestLog>();
	// Only a local pointer refers to the log, which garbage collection does not see. Rooting keeps
	// it alive until RemoveFromRoot at the end.
	Log->AddToRoot();
	Log->Bind(F);
	struct FCase
	{
		bool bHoldsCan;
		float NewWater;
		float Expected;
	};
	// The held can takes 12 and the default is 10. So 25 is cut to 12 with the can and to 10
	// without it, although the capacity then reads 0.
	for (const FCase& Case : {FCase{true, 25.0f, 12.0f}, FCase{true, -3.0f, 0.0f}, FCase{true, 7.5f, 7.5f}, FCase{false, 25.0f, 10.0f}})
	{
		Inventory->ActiveTags = Case.bHoldsCan ? TArray<FName>{FName(TEXT("Tool.WateringCan"))} : TArray<FName>{};
		// Gives the farmer some frames with the new tool before the limit is tested.
		Tick(5);
		F->SetWater(Case.NewWater);
		EXPECT_EQ(F->GetWater(), Case.Expected) << Case.NewWater;
		EXPECT_EQ(F->GetWaterCapacity(), Case.bHoldsCan ? 12.0f : 0.0f);
	}
	// The cases are ordered so that each one changes the water: from 10 to 12, 0, 7.5 and back to
	// 10. Two equal values in a row would upset this count.
	EXPECT_EQ(Log->Count(TEXT("Water ")), 4) << "every change is announced";
	EXPECT_EQ(Log->Lines.Last(), TEXT("Water 10 0"));
	Log->RemoveFromRoot();
}

TEST_F(FarmerSupplies, ItemsAreNamedByTheFirstCropThatKnowsThem)
{
	UVellmoraCropDatabase* Database = NewObject<UVellmoraCropDatabase>();
	Database->AddToRoot();
	UVellmoraCropDefinition* Bean = NewObject<UVellmoraCropDefinition>(Database);
	Bean->SeedItemId = FName(TEXT("Bean"));
	Bean->SeedDisplayName = FText::FromString(TEXT("Bean Seeds"));
	UVellmoraCropDefinition* Sprout = NewObject<UVellmoraCropDefinition>(Database);
	Sprout->DisplayName = FText::FromString(TEXT("Sprout"));
	Sprout->Yields.AddDefaulted();
	Sprout->Yields[0].ItemId = FName(TEXT("Bean"));
	Sprout->FoodEffects.Add(FName(TEXT("Hunger")), 5.0f);
	// The order matters: Bean is the seed of the first crop and the produce of the second, so both
	// crops know the id.
	Database->Crops = {Bean, Sprout};
	UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(World());
	// Set together with the loaded flag, so that the subsystem answers from these two crops.
	Subsystem->CachedDatabase = Database;
	Subsystem->bDatabaseLoaded = true;

	UTexture2D* Icon = nullptr;
	EXPECT_EQ(Utf8(F->GetItemDisplay(FName(TEXT("Bean")), Icon)), "Bean Seeds") << "the seed of the first crop before the produce of a later one";
	// An item no crop knows is shown by its id.
	EXPECT_EQ(Utf8(F->GetItemDisplay(FName(TEXT("Rock")), Icon)), "Rock");
	// Unlike the name, this search passes over the crop that has Bean as its seed and finds the
	// one that yields it.
	EXPECT_EQ(F->FindCropForItem(FName(TEXT("Bean"))), Sprout);
	Database->RemoveFromRoot();
}

TEST_F(FarmerEatingNet, EatingIsTheServersCallAndARefusalReachesTheClient)
{
	Start(1);
	UVellmoraFarmerComponent* OnServer = ServerFarmerOf(0);
	UVellmoraFarmerComponent* Own = ClientFarmer(0);
	UFarmerTestHUD* HUD = Cast<UFarmerTestHUD>(Own->GetHUDWidget());
	ASSERT_NE(HUD, nullptr);
	UFarmerTestLog* Log = LogOf(Own);
	// The eater exists on the server's pawn only, so the client cannot know the answer in advance.
	UFarmerTestEater* Eater = NewObject<UFarmerTestEater>(OnServer->GetOwner());
	Eater->RegisterComponent();
	OnServer->AddItem(NAME_Carrot, 2);
	OnServer->AddItem(FName(TEXT("CarrotSeed")), 3);
	StepSeconds(0.2f);
	// The client guesses from its own copy of the pouch, so the carrots must have arrived before
	// it tries to eat.
	ASSERT_EQ(Own->GetPouchCount(NAME_Carrot), 2);

	// The hunger system says no: the client guessed yes, then hears the refusal; the carrot stays.
	Eater->bHungry = false;
	// True means only that the request was made; the server's decision comes back during the steps
	// that follow.
	EXPECT_TRUE(Own->EatAnything());
	StepSeconds(0.2f);
	EXPECT_EQ(OnServer->GetPouchCount(NAME_Carrot), 2);
	EXPECT_EQ(Log->Count(TEXT("Failed You can't eat that now")), 1);
	EXPECT_EQ(HUD->Hints.Last(), TEXT("You can't eat that now"));

	// A flood of refused meals gets one answer per use interval.
	for (int32 I = 0; I < 50; ++I)
	{
		Own->EatFromPouch(NAME_Carrot);
	}
	StepSeconds(0.2f);
	EXPECT_EQ(Log->Count(TEXT("Failed You can't eat that now")), 1) << "within the interval of the last answer";
	// Lets the interval since the last answer run out, so the next fifty requests earn exactly one
	// more.
	StepSeconds(0.5f);
	for (int32 I = 0; I < 50; ++I)
	{
		Own->EatFromPouch(NAME_Carrot);
	}
	StepSeconds(0.2f);
	EXPECT_EQ(Log->Count(TEXT("Failed You can't eat that now")), 2);

	// Allowed: the hunger system gets the effects, the pouch loses one, the client hears it.
	Eater->bHungry = true;
	EXPECT_TRUE(Own->EatAnything());
	StepSeconds(0.2f);
	EXPECT_EQ(OnServer->GetPouchCount(NAME_Carrot), 1);
	EXPECT_EQ(Own->GetPouchCount(NAME_Carrot), 1);
	// A single entry also shows that the refused meals before it applied no effects.
	EXPECT_EQ(Eater->Applied, TArray<FName>{NAME_Carrot});
	EXPECT_EQ(Log->Count(TEXT("Ate Carrot 1")), 1);
	EXPECT_EQ(HUD->Hints.Last(), TEXT("You ate: Carrot"));

	// Only food from the pouch: seeds, unknown items and food held elsewhere are not eaten.
	for (const TCHAR* Item : {TEXT("CarrotSeed"), TEXT("Rock"), TEXT("None")})
	{
		Own->EatFromPouch(FName(Item));
	}
	StepSeconds(0.2f);
	// The one line is from the allowed meal above; none of these three requests added another.
	EXPECT_EQ(Log->Count(TEXT("Ate ")), 1);
	EXPECT_EQ(OnServer->GetPouchCount(FName(TEXT("CarrotSeed"))), 3);
	UFarmerTestInventory* Inventory = NewObject<UFarmerTestInventory>(OnServer->GetOwner());
	Inventory->ItemCounts.Add(NAME_Carrot, 4);
	Inventory->RegisterComponent();
	// With the pouch empty the only carrots left are the four in the inventory, and they must not
	// be eaten from there.
	Access::Pouch(OnServer).Reset();
	EXPECT_FALSE(OnServer->EatFromPouch(NAME_Carrot));
	EXPECT_EQ(Inventory->ItemCounts[NAME_Carrot], 4);

	// Nothing left to eat: a hint, no call.
	Access::Pouch(Own).Reset();
	EXPECT_FALSE(Own->EatAnything());
	EXPECT_EQ(HUD->Hints.Last(), TEXT("Nothing to eat: harvest something first"));
}
