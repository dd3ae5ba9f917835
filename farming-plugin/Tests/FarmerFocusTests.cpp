// Aiming: what the focus trace finds, every row of the target evaluation, and the focus report.

#include "Components/BoxComponent.h"
#include "Components/BrushComponent.h"
#include "FarmerTestKit.h"
#include "GameFramework/PhysicsVolume.h"
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"

using namespace FarmerTest;

namespace
{
	const FName NAME_Hoe(TEXT("Tool.Hoe"));
	const FName NAME_Sickle(TEXT("Tool.Sickle"));
	// Serves as the crop's seed item, the seed tool's item and the pouch's key. The three must
	// agree for the seed count to be found.
	const FName NAME_BeanSeed(TEXT("BeanSeed"));

	// Holds one pawn, its farmer, a field and a crop for the aiming tests. One test fills targets
	// by hand and checks the evaluation alone; the other places real objects and checks what the
	// trace finds.
	class FarmerFocus : public FarmerWorld
	{
	protected:
		void SetUp() override
		{
			// Comes first, because the controller, its pawn and the world used below exist once
			// the world has started.
			Start();
			Pawn = PC()->GetPawn();
			F = Farmer();
			Field = FieldTest::SpawnField(World(), [](UVellmoraFarmFieldComponent*) {})->Field;
			Bean = NewObject<UVellmoraCropDefinition>();
			// The fixture is no UObject, so garbage collection does not see its Bean pointer.
			// Rooting keeps the crop alive until TearDown takes it off the root set again.
			Bean->AddToRoot();
			Bean->DisplayName = FText::FromString(TEXT("Bean"));
			Bean->SeedItemId = NAME_BeanSeed;
			Bean->GrowthHours = 10.0f;
			// A range this wide keeps the temperature of the test world from having a say in the
			// rows.
			Bean->MinTemperature = -100.0f;
			Bean->MaxTemperature = 100.0f;
		}

		void TearDown() override { Bean->RemoveFromRoot(); }

		// A cell in the state a row needs: flags of VellmoraCellFlags, with or without the crop.
		int32 MakeCell(uint8 Flags, bool bCrop, float Moisture = 0.5f, float Fertility = 0.3f, float Growth = 0.5f)
		{
			// Each call takes the next unused index, so the rows never share a cell and none
			// inherits flags or a crop from an earlier one. The total has to stay below the
			// field's cell count.
			const int32 Cell = NextCell++;
			FVellmoraFarmCell& Entry = Field->AddCellEntry(Cell);
			Entry.Flags = Flags;
			// Slot 0 stands for no crop.
			Entry.CropSlot = bCrop ? Field->AcquireCropSlot(Bean) : 0;
			Entry.Moisture = Moisture;
			Entry.Fertility = Fertility;
			// A ripe cell is fully grown whatever Growth was passed: the Ripe flag with the
			// default 0.5 still gives 1.0.
			Entry.Growth = (Flags & VellmoraCellFlags::Ripe) ? 1.0f : Growth;
			return Cell;
		}

		// An actor with a box that blocks the view and, when given, a farm object component.
		template <class T>
		T* AddObject(const FVector& Centre, const FVector& Extent)
		{
			AActor* Actor = World()->SpawnActor<AActor>();
			UBoxComponent* Box = NewObject<UBoxComponent>(Actor);
			Actor->SetRootComponent(Box);
			Box->SetWorldLocation(Centre);
			Box->SetBoxExtent(Extent);
			Box->SetCollisionProfileName(TEXT("BlockAll"));
			// Registered after its place, size and collision profile are set, so it enters the
			// scene ready to be hit by a trace.
			Box->RegisterComponent();
			// Has to be decided at compile time: with a plain if, returning the box would not
			// compile when T is another component type.
			if constexpr (std::is_same_v<T, UBoxComponent>)
			{
				return Box;
			}
			else
			{
				T* Object = NewObject<T>(Actor);
				// Attached before it is registered, so the farm object starts at the box's place,
				// which is also what the trace hits.
				Object->SetupAttachment(Box);
				Object->RegisterComponent();
				return Object;
			}
		}

		FVellmoraFarmTarget Trace()
		{
			// A fresh target on each call, so a field or well found by an earlier trace cannot
			// linger in the result.
			FVellmoraFarmTarget Target;
			F->TraceForTarget(Target);
			return Target;
		}

		APawn* Pawn = nullptr;
		UVellmoraFarmerComponent* F = nullptr;
		UVellmoraFarmFieldComponent* Field = nullptr;
		UVellmoraCropDefinition* Bean = nullptr;
		// The fixture is built anew for each test, so numbering starts again at 0.
		int32 NextCell = 0;
	};

	template <class T>
	void SetProperty(UObject* Object, const TCHAR* Name, T Value)
	{
		// Looks the member up by its reflected name and writes its memory directly. Nothing
		// compares sizes here, so T must be the member's exact type; that is why the calls spell
		// out float or int32.
		const FProperty* Property = Object->GetClass()->FindPropertyByName(FName(Name));
		ASSERT_NE(Property, nullptr) << Utf8(FString(Name));
		*Property->ContainerPtrToValuePtr<T>(Object) = Value;
	}

	// Every tool gets a capacity of 10, whatever its kind, which is where the "/10" in the
	// expected watering prompts comes from.
	FVellmoraFarmToolInfo MakeTool(EVellmoraFarmTool Kind, TArray<FName> Tags = {}, UVellmoraCropDefinition* Seed = nullptr, FName ItemId = NAME_None, int32 Radius = 0)
	{
		FVellmoraFarmToolInfo Tool;
		Tool.Tool = Kind;
		Tool.Tags = Tags;
		Tool.SeedCrop = Seed;
		Tool.ItemId = ItemId;
		Tool.Radius = Radius;
		Tool.WaterCapacity = 10.0f;
		Tool.Fertility = 0.4f;
		return Tool;
	}

	// Packs both buttons into one string, so a single comparison covers action, permission and
	// prompt. A plus means allowed, a minus refused: Till with bCanUse false and its reason gives:
	// use Till- "Already tilled".
	std::string Describe(const FVellmoraFarmTarget& Target)
	{
		auto Name = [](EVellmoraFarmAction Action) { return Utf8(StaticEnum<EVellmoraFarmAction>()->GetNameStringByValue((int64)Action)); };
		return "use " + Name(Target.UseAction) + (Target.bCanUse ? "+" : "-") + " \"" + Utf8(Target.UsePrompt) + "\" interact " + Name(Target.InteractAction) +
			(Target.bCanInteract ? "+" : "-") + " \"" + Utf8(Target.InteractPrompt) + "\"";
	}
}

// Runs a table through EvaluateTarget with targets filled by hand, so neither the aim nor the
// range plays a part. Each row sets the farmer's water, pouch and endless seeds, makes its target
// and compares the text from Describe.
TEST_F(FarmerFocus, EvaluatesEveryKindOfTargetForEveryTool)
{
	using namespace VellmoraCellFlags;
	// Bean is passed as the outer object, not as a template, so Picky takes none of Bean's values.
	// Its harvest tag equals the tag of the Sickle tool below, and that match is what lets the
	// sickle harvest where bare hands are refused.
	UVellmoraCropDefinition* Picky = NewObject<UVellmoraCropDefinition>(Bean);
	Picky->DisplayName = FText::FromString(TEXT("Reed"));
	Picky->HarvestToolTag = NAME_Sickle;

	UVellmoraFarmWaterSourceComponent* Well = AddObject<UVellmoraFarmWaterSourceComponent>(FVector(0.0, 900.0, 50.0), FVector(50.0));
	UVellmoraFarmWaterSourceComponent* Barrel = AddObject<UVellmoraFarmWaterSourceComponent>(FVector(0.0, 1100.0, 50.0), FVector(50.0));
	Barrel->DisplayName = FText::FromString(TEXT("Barrel"));
	Barrel->bInfinite = false;
	// Not quite zero on purpose: a finite source holding 0.4 units is still expected to read as
	// empty.
	SetProperty<float>(Barrel, TEXT("StoredWater"), 0.4f);
	UVellmoraFarmCompostComponent* Bin = AddObject<UVellmoraFarmCompostComponent>(FVector(0.0, 1300.0, 50.0), FVector(50.0));
	UVellmoraFarmCompostComponent* FullBin = AddObject<UVellmoraFarmCompostComponent>(FVector(0.0, 1500.0, 50.0), FVector(50.0));
	// Two items at progress 0.5 give "Compost: 2 inside, 50% done", while the other bin's three
	// finished units give "Take compost (3)".
	SetProperty<int32>(Bin, TEXT("ItemsInside"), 2);
	SetProperty<float>(Bin, TEXT("Progress"), 0.5f);
	SetProperty<int32>(FullBin, TEXT("CompostReady"), 3);
	UVellmoraFarmSprinklerComponent* Sprinkler = AddObject<UVellmoraFarmSprinklerComponent>(FVector(0.0, 1700.0, 50.0), FVector(50.0));

	const FVellmoraFarmToolInfo Hands = MakeTool(EVellmoraFarmTool::Hands);
	const FVellmoraFarmToolInfo Hoe = MakeTool(EVellmoraFarmTool::Hoe, {NAME_Hoe});
	const FVellmoraFarmToolInfo Can = MakeTool(EVellmoraFarmTool::WateringCan);
	// Differs from Can by its radius of 1 alone. On soil at moisture 0.98 the plain can is refused
	// as "Already watered", but the wide one may still water.
	const FVellmoraFarmToolInfo WideCan = MakeTool(EVellmoraFarmTool::WateringCan, {}, nullptr, NAME_None, 1);
	const FVellmoraFarmToolInfo Sickle = MakeTool(EVellmoraFarmTool::Sickle, {NAME_Sickle});
	const FVellmoraFarmToolInfo Seeds = MakeTool(EVellmoraFarmTool::Seeds, {}, Bean, NAME_BeanSeed);
	const FVellmoraFarmToolInfo NoSeed = MakeTool(EVellmoraFarmTool::Seeds);
	const FVellmoraFarmToolInfo Manure = MakeTool(EVellmoraFarmTool::Fertilizer, {}, nullptr, FName(TEXT("Fertilizer")));
	// Has no item id, so there is nothing to count: it may fertilize with an empty pouch, where
	// Manure is refused with "No fertilizer left".
	const FVellmoraFarmToolInfo Loose = MakeTool(EVellmoraFarmTool::Fertilizer);
	const FVellmoraFarmToolInfo Spray = MakeTool(EVellmoraFarmTool::Pesticide, {}, nullptr, FName(TEXT("Pesticide")));
	// Still a Hands tool; the item id and the compostable flag are what turn its use at a bin into
	// Compost.
	FVellmoraFarmToolInfo Peel = Hands;
	Peel.ItemId = FName(TEXT("Peel"));
	Peel.bCompostable = true;

	enum class EKind
	{
		Cell,
		Outside,
		Source,
		Volume,
		Bin,
		Sprinkler,
		Ground,
	};
	// One row of the table. Water and bEndless go to the farmer as they stand, and Expected is the
	// text Describe must give.
	struct FCase
	{
		const char* Name;
		EKind Kind;
		// Called in the loop, not while the table is built. Its result is a cell index for Cell, 0
		// or 1 to pick the well or barrel, or the working or full bin, and 1 for a running
		// sprinkler. Outside, Volume and Ground ignore it.
		TFunction<int32()> Make;
		FVellmoraFarmToolInfo Tool;
		float Water;
		// Stocks both the bean seeds and the fertilizer in the pouch, so fertilizer rows use it as
		// well.
		int32 Seeds;
		bool bEndless;
		const char* Expected;
	};
	// Returns a maker that runs later, so it copies the arguments: references to them would dangle
	// once this lambda has returned.
	auto Cell = [this](uint8 Flags, bool bCrop, float Moisture = 0.5f, float Fertility = 0.3f) {
		return [=, this]() { return MakeCell(Flags, bCrop, Moisture, Fertility); };
	};
	auto PickyRipe = [this, Picky]() {
		// MakeCell can plant nothing but Bean, so the cell is made without a crop, though already
		// ripe, and the slot is then filled with Picky.
		const int32 Index = MakeCell(Tilled | Ripe, false);
		Field->FindCellEntry(Index)->CropSlot = Field->AcquireCropSlot(Picky);
		return Index;
	};
	auto None = []() { return -1; };
	// The rows also pin which check wins and how amounts round. With pests and weeds on one cell,
	// bare hands deal with the pests first. Water 0.9 is less than one unit and counts as empty,
	// 7.5 is shown as 7, and 9.99 of 10 counts as full. Fertility 0.3 is shown as 30%, while 0.97
	// is refused as already rich.
	const FCase Cases[] = {
		{"hoe on ground", EKind::Cell, Cell(0, false), Hoe, 10, 0, false, "use Till+ \"Till the soil\" interact None- \"\""},
		{"hoe on tilled soil", EKind::Cell, Cell(Tilled, false), Hoe, 10, 0, false, "use Till- \"Already tilled\" interact None- \"\""},
		{"hoe on a dead crop", EKind::Cell, Cell(Tilled | Withered, true), Hoe, 10, 0, false, "use Clear+ \"Clear dead Bean\" interact Clear+ \"Clear dead Bean\""},
		{"hoe on weeds", EKind::Cell, Cell(Tilled | Weeds, false), Hoe, 10, 0, false, "use ClearWeeds+ \"Hoe the weeds\" interact ClearWeeds+ \"Pull weeds\""},
		{"hoe on a ripe crop", EKind::Cell, Cell(Ripe, true), Hoe, 10, 0, false, "use Till- \"Something grows here\" interact Harvest+ \"Harvest Bean\""},
		{"hands on a crop that needs a sickle", EKind::Cell, PickyRipe, Hands, 10, 0, false, "use Harvest- \"Needs a Sickle\" interact Harvest- \"Needs a Sickle\""},
		{"sickle on it", EKind::Cell, PickyRipe, Sickle, 10, 0, false, "use Harvest+ \"Harvest Reed\" interact Harvest+ \"Harvest Reed\""},
		{"hands on pests", EKind::Cell, Cell(Tilled | Pests | Weeds, true), Hands, 10, 0, false, "use CurePests+ \"Pick off pests\" interact CurePests+ \"Pick off pests\""},
		{"hands on a growing crop", EKind::Cell, Cell(Tilled, true), Hands, 10, 0, false, "use None- \"Bean is not ripe yet\" interact None- \"\""},
		{"hands on plain ground", EKind::Cell, Cell(0, false), Hands, 10, 0, false, "use None- \"\" interact None- \"\""},
		{"can on ground", EKind::Cell, Cell(0, false), Can, 10, 0, false, "use Water- \"Till the soil first\" interact None- \"\""},
		{"can with less than one unit", EKind::Cell, Cell(Tilled, false), Can, 0.9f, 0, false, "use Water- \"The watering can is empty: fill it at a well\" interact None- \"\""},
		{"can on wet soil", EKind::Cell, Cell(Tilled, false, 0.98f), Can, 10, 0, false, "use Water- \"Already watered\" interact None- \"\""},
		{"a wide can on wet soil", EKind::Cell, Cell(Tilled, false, 0.98f), WideCan, 10, 0, false, "use Water+ \"Water (10/10)\" interact None- \"\""},
		{"can on a wild crop", EKind::Cell, Cell(0, true), Can, 7.5f, 0, false, "use Water+ \"Water (7/10)\" interact None- \"\""},
		{"seeds of no crop", EKind::Cell, Cell(Tilled, false), NoSeed, 10, 5, false, "use None- \"\" interact None- \"\""},
		{"seeds, none left", EKind::Cell, Cell(Tilled, false), Seeds, 10, 0, false, "use Plant- \"No seeds left\" interact None- \"\""},
		{"seeds on ground", EKind::Cell, Cell(0, false), Seeds, 10, 3, false, "use Plant- \"Till the soil first\" interact None- \"\""},
		{"endless seeds", EKind::Cell, Cell(Tilled, false), Seeds, 10, 0, true, "use Plant+ \"Plant Bean\" interact None- \"\""},
		{"seeds with three", EKind::Cell, Cell(Tilled, false), Seeds, 10, 3, false, "use Plant+ \"Plant Bean (3)\" interact None- \"\""},
		{"fertilizer", EKind::Cell, Cell(Tilled, false), Manure, 10, 2, false, "use Fertilize+ \"Fertilize (soil 30%)\" interact None- \"\""},
		{"fertilizer, none left", EKind::Cell, Cell(Tilled, false), Manure, 10, 0, false, "use Fertilize- \"No fertilizer left\" interact None- \"\""},
		{"fertilizer on ground", EKind::Cell, Cell(0, false), Manure, 10, 2, false, "use Fertilize- \"Till the soil first\" interact None- \"\""},
		{"fertilizer that is no item needs none", EKind::Cell, Cell(Tilled, false), Loose, 10, 0, false, "use Fertilize+ \"Fertilize (soil 30%)\" interact None- \"\""},
		{"fertilizer on rich soil", EKind::Cell, Cell(Tilled, false, 0.5f, 0.97f), Manure, 10, 2, false, "use Fertilize- \"The soil is already rich\" interact None- \"\""},
		{"spray on pests", EKind::Cell, Cell(Tilled | Pests, true), Spray, 10, 0, false, "use CurePests+ \"Spray the pests\" interact CurePests+ \"Pick off pests\""},
		{"spray without pests", EKind::Cell, Cell(Tilled, true), Spray, 10, 0, false, "use CurePests- \"No pests here\" interact None- \"\""},
		{"a cell outside the field", EKind::Outside, None, Hoe, 10, 0, false, "use None- \"\" interact None- \"\""},
		{"can at the well", EKind::Source, [] { return 0; }, Can, 5, 0, false, "use Refill+ \"Fill the watering can (5/10)\" interact Refill+ \"Fill the watering can (5/10)\""},
		{"can at a dry barrel", EKind::Source, [] { return 1; }, Can, 5, 0, false, "use Refill- \"Barrel is empty\" interact Refill- \"Barrel is empty\""},
		{"a full can at the well", EKind::Source, [] { return 0; }, Can, 9.99f, 0, false, "use Refill- \"The watering can is full\" interact Refill- \"The watering can is full\""},
		{"hoe at the well", EKind::Source, [] { return 0; }, Hoe, 5, 0, false, "use None- \"Hold the watering can to fill it at the Well\" interact None- \"\""},
		{"can in water", EKind::Volume, None, Can, 2, 0, false, "use Refill+ \"Fill the watering can (2/10)\" interact Refill+ \"Fill the watering can (2/10)\""},
		{"hoe in water", EKind::Volume, None, Hoe, 2, 0, false, "use None- \"\" interact None- \"\""},
		{"peel at a bin that works", EKind::Bin, [] { return 0; }, Peel, 10, 0, false, "use Compost+ \"Put it in the compost\" interact None- \"Compost: 2 inside, 50% done\""},
		{"hands at a bin with compost", EKind::Bin, [] { return 1; }, Hands, 10, 0, false, "use None- \"\" interact Compost+ \"Take compost (3)\""},
		{"a running sprinkler", EKind::Sprinkler, [] { return 1; }, Hands, 10, 0, false, "use None- \"\" interact Toggle+ \"Turn the sprinkler off\""},
		{"a sprinkler that stands", EKind::Sprinkler, [] { return 0; }, Hoe, 10, 0, false, "use None- \"\" interact Toggle+ \"Turn the sprinkler on\""},
		{"hoe on open ground", EKind::Ground, None, Hoe, 10, 0, false, "use Till+ \"Till the ground\" interact None- \"\""},
		{"seeds on open ground", EKind::Ground, None, Seeds, 10, 3, false, "use None- \"Till the ground with a hoe first\" interact None- \"\""},
		{"can on open ground", EKind::Ground, None, Can, 10, 0, false, "use None- \"\" interact None- \"\""},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The accessors give references into the farmer, so these lines replace its state
		// directly. All three values are set for every row, which keeps a row from depending on
		// the one before.
		Access::Water(F) = Case.Water;
		Access::Pouch(F) = {{NAME_BeanSeed, Case.Seeds}, {FName(TEXT("Fertilizer")), Case.Seeds}};
		F->bEndlessSeedsWithoutInventory = Case.bEndless;
		FVellmoraFarmTarget Target;
		// Must run before the switch: the Cell case reads the cell's info, which has to show the
		// state just written.
		const int32 Made = Case.Make();
		switch (Case.Kind)
		{
		case EKind::Cell:
			Target.Field = Field;
			Target.CellIndex = Made;
			Target.Cell = Field->GetCellInfo(Made);
			break;
		case EKind::Outside:
			Target.Field = Field;
			// Valid indices run from 0 to the count minus one, so this is the first one past the
			// end. Target.Cell keeps its defaults, and the evaluation must offer no action and no
			// prompt.
			Target.CellIndex = Field->GetCellCount();
			break;
		case EKind::Source:
			Target.WaterSource = Made == 0 ? Well : Barrel;
			break;
		case EKind::Volume:
			// Water volumes are marked by this flag alone; no object goes with it.
			Target.bWaterVolume = true;
			break;
		case EKind::Bin:
			Target.CompostBin = Made == 0 ? Bin : FullBin;
			break;
		case EKind::Sprinkler:
			// Both sprinkler rows share one component, so its state is set each time: running
			// offers to turn it off, standing offers to turn it on.
			Sprinkler->bRunning = Made == 1;
			Target.Sprinkler = Sprinkler;
			break;
		case EKind::Ground:
			Target.bFreeGround = true;
			break;
		}
		F->EvaluateTarget(Target, Case.Tool);
		EXPECT_EQ(Describe(Target), Case.Expected);
	}
}

// Goes through several scenes in one world. Between them the pawn moves or the old obstacle is
// destroyed, because a box left in the line of sight would change what the next trace hits.
TEST_F(FarmerFocus, TheTraceTakesTheNearestUsableThingWithinReach)
{
	// The distances below are chosen around this reach: 200 lies within it, 400 beyond.
	F->FarmRange = 320.0f;
	Bean->Stages.Reset();
	// From x = -300 in row 3 of the field at the origin, looking down the row at the ripe crop of
	// column 3, whose top the ray passes before it meets a well.
	Pawn->SetActorLocation(FVector(-300.0, 50.0, 0.0));
	const int32 RipeCell = Field->GetCellIndex(3, 3);
	FVellmoraFarmCell& Ripe = Field->AddCellEntry(RipeCell);
	Ripe.Flags = VellmoraCellFlags::Tilled | VellmoraCellFlags::Ripe;
	Ripe.CropSlot = Field->AcquireCropSlot(Bean);
	Ripe.Growth = 1.0f;
	// The box reaches from x = 0 to 80, so its near face stands just past the point at x = -50
	// that the pawn aims at.
	UVellmoraFarmWaterSourceComponent* Well = AddObject<UVellmoraFarmWaterSourceComponent>(FVector(40.0, 50.0, 50.0), FVector(40.0, 40.0, 50.0));
	// Far more than the distance here, so the order along the ray decides between crop and well,
	// not the well's reach.
	Well->UseDistance = 500.0f;
	PC()->SetControlRotation(LookAt(Pawn, FVector(-50.0, 50.0, 20.0)));

	FVellmoraFarmTarget Target = Trace();
	EXPECT_EQ(Target.Field, Field) << "the ripe crop stands in front of the well";
	EXPECT_EQ(Target.CellIndex, RipeCell);
	EXPECT_TRUE(Target.Cell.bValid);
	EXPECT_EQ(Target.WaterSource, nullptr);

	// The aim stays the same; taking the crop away is the one change between the two traces.
	Field->RemoveCellEntry(RipeCell);
	Target = Trace();
	EXPECT_EQ(Target.WaterSource, Well) << "without the crop the well is hit first and the soil behind it is farther";
	EXPECT_EQ(Target.Field, nullptr);
	Well->GetOwner()->Destroy();

	// A cell 50 units behind a blocking hit is taken (a crop mesh in front of its soil); 61 is not.
	Pawn->SetActorLocation(FVector(-250.0, 50.0, 0.0));
	PC()->SetControlRotation(LookAt(Pawn, FVector(25.0, 50.0, 0.0)));
	FVector View;
	FRotator Rotation;
	PC()->GetPlayerViewPoint(View, Rotation);
	const FVector Dir = Rotation.Vector();
	// Starts the ray 30 units short of the point level with the pawn, but never behind the view. A
	// camera 200 behind the pawn along the ray starts at 170; one 20 behind would give -10 and
	// starts at the view itself.
	const FVector Start = View + Dir * FMath::Max(FVector::DotProduct(Pawn->GetActorLocation() - View, Dir) - 30.0, 0.0);
	int32 Cell = -1;
	FVector Point;
	// Finds the soil cell without regard to obstacles, with 150 units beyond the farm range, as
	// the reference for the wall checks below.
	ASSERT_TRUE(Field->FindCellAlongRay(Start, Dir, F->FarmRange + 150.0f, Cell, Point));
	const double S = FVector::Dist(Start, Point);
	for (const double Behind : {50.0, 61.0})
	{
		// Puts Face the given distance in front of the soil point. With S at 280, for example, the
		// faces lie 230 and 219 along the ray.
		const FVector Face = Start + Dir * (S - Behind);
		// The wall is 10 thick and its centre lies 5 past Face, so its near side passes through
		// Face and the ray meets it there.
		UBoxComponent* Wall = AddObject<UBoxComponent>(Face + FVector(5.0, 0.0, 0.0), FVector(5.0, 200.0, 200.0));
		Target = Trace();
		// With 50 the cell behind the wall is still taken; with 61 the index stays at -1, for no
		// cell.
		EXPECT_EQ(Target.CellIndex, Behind <= 60.0 ? Cell : -1) << Behind;
		Wall->GetOwner()->Destroy();
	}

	// Reach: a well at 400 with a use distance of 500 is in reach, a bin at 400 is not; an actor
	// with a well and a sprinkler is only a well.
	Pawn->SetActorLocation(FVector(0.0, -1500.0, 0.0));
	PC()->SetControlRotation(FRotator::ZeroRotator);
	// Centre 450 less half-size 50 puts the near face at 400: beyond the farm range of 320, but
	// within the use distance of 500 set next.
	UVellmoraFarmWaterSourceComponent* Far = AddObject<UVellmoraFarmWaterSourceComponent>(FVector(450.0, -1500.0, 64.0), FVector(50.0));
	Far->UseDistance = 500.0f;
	EXPECT_EQ(Trace().WaterSource, Far);
	Far->GetOwner()->Destroy();
	// Takes the very place of the destroyed well. A bin has no use distance set here, so the farm
	// range of 320 applies and the face at 400 is too far.
	AddObject<UVellmoraFarmCompostComponent>(FVector(450.0, -1500.0, 64.0), FVector(50.0));
	EXPECT_TRUE(Trace().CompostBin == nullptr);
	// The bin is left standing, so the pawn moves 300 aside, where the next box lies clear of it.
	Pawn->SetActorLocation(FVector(0.0, -1800.0, 0.0));
	UVellmoraFarmWaterSourceComponent* Both = AddObject<UVellmoraFarmWaterSourceComponent>(FVector(300.0, -1800.0, 64.0), FVector(50.0));
	// Belongs to the same actor as the well but is not attached to its box. The trace hits that
	// box and must report just one of the two components.
	UVellmoraFarmSprinklerComponent* Extra = NewObject<UVellmoraFarmSprinklerComponent>(Both->GetOwner());
	Extra->RegisterComponent();
	Target = Trace();
	EXPECT_EQ(Target.WaterSource, Both);
	EXPECT_EQ(Target.Sprinkler, nullptr);

	// Open grass, with free tilling allowed: free ground. Inside a placed field's space: not.
	Pawn->SetActorLocation(FVector(-1200.0, 1200.0, 0.0));
	// Aims at the ground 200 units ahead, within the farm range, so the target's location should
	// come out near x = -1000.
	PC()->SetControlRotation(LookAt(Pawn, FVector(-1000.0, 1200.0, 0.0)));
	Target = Trace();
	EXPECT_TRUE(Target.bFreeGround);
	EXPECT_NEAR(Target.Location.X, -1000.0, 1.0);

	// Standing in water, looking at the sky.
	APhysicsVolume* Pond = World()->SpawnActor<APhysicsVolume>(FVector(-1200.0, 1200.0, 0.0), FRotator::ZeroRotator);
	Pond->bWaterVolume = true;
	// Reaches 100 units each way from the pond's centre, which is the pawn's own position, so the
	// pawn stands inside it.
	Pond->GetBrushComponent()->BoxExtent = FVector(100.0);
	// Pitched 60 degrees up, the ray meets no ground. The water is found from where the pawn
	// stands, so the target takes the pawn's location instead of a hit point.
	PC()->SetControlRotation(FRotator(60.0, 0.0, 0.0));
	Target = Trace();
	EXPECT_TRUE(Target.bWaterVolume);
	EXPECT_EQ(Target.Location, Pawn->GetActorLocation());
}

namespace
{
	// Adds nothing to FarmerNet; it gives the focus tests a suite name of their own on the same
	// network set-up.
	class FarmerFocusNet : public FarmerNet
	{
	};
}

// Watches both ends of the report: the field and cell the server's copy of the farmer holds, and
// the focus changes logged for the client's own copy.
TEST_F(FarmerFocusNet, AClientReportsEachNewFocusCellOnce)
{
	Start(1);
	UVellmoraFarmFieldComponent* Field = SpawnField([](UVellmoraFarmFieldComponent*) {});
	// Own and OnServer are the same player's farmer on two machines. The client moves its focus on
	// the first, and the report arrives at the second.
	UVellmoraFarmerComponent* Own = ClientFarmer(0);
	UVellmoraFarmerComponent* OnServer = ServerFarmerOf(0);
	UFarmerTestLog* Log = LogOf(Own);
	const int32 A = Field->GetCellIndex(1, 2);
	const int32 B = Field->GetCellIndex(2, 2);
	// The client stands at the cell's own Y and looks along the X axis at it. The steps that
	// follow give the focus time to change and the report time to cross the network.
	PlaceClient(0, FVector(-500.0, Field->GetCellLocation(A).Y, 0.0), Field->GetCellLocation(A));
	StepSeconds(0.3f);
	EXPECT_EQ(Access::ReportedField(OnServer), Field);
	EXPECT_EQ(Access::ReportedCell(OnServer), A);

	// Staying on the cell sends nothing more: a value planted on the server stays.
	Access::ReportedCell(OnServer) = 99;
	StepSeconds(0.5f);
	// A repeated report would have overwritten the 99 with A.
	EXPECT_EQ(Access::ReportedCell(OnServer), 99);

	// Counted before the move, so the check below sees the lines this move adds: one for B,
	// however many ticks the 0.3 seconds hold.
	const int32 Changes = Log->Count(TEXT("Focus "));
	PlaceClient(0, FVector(-500.0, Field->GetCellLocation(B).Y, 0.0), Field->GetCellLocation(B));
	StepSeconds(0.3f);
	EXPECT_EQ(Access::ReportedCell(OnServer), B);
	EXPECT_EQ(Log->Count(TEXT("Focus ")), Changes + 1);
	EXPECT_EQ(Log->Lines.Last(), FString::Printf(TEXT("Focus %d"), B));
}
