/*
 * Pins down the reflected side of the farm types: enum value names, struct defaults, property
 * flags and delegate signatures. Most checks compare a table of expected names with what the
 * reflection system reports, so renaming, reordering or inserting a value fails here even though
 * the C++ still compiles. No world is needed, because the tests work on class data and on records
 * built in place.
 */
#include "farmer/VellmoraFarmTarget.h"
#include "core/VellmoraFarmTypes.h"

#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// The position of a name in Names is the value it must have, so the order of the list is part
	// of the expectation.
	struct FEnumCase
	{
		const char* Label;
		UEnum* Enum;
		std::vector<std::string> Names;
	};

	std::string Utf8(const FString& S) { return S.ToUtf8(); }
}

// The names are contract: config, save games and the demo tour's counter keys use them.
TEST(FarmTypes, EnumValueNamesAreExactAndDense)
{
	// A new value must be added here at its exact position. For Season, Spring to Winter are 0 to
	// 3, and putting a value in front of Summer would shift the meaning of stored numbers as well
	// as fail this table.
	const FEnumCase Cases[] = {
		{"Action", StaticEnum<EVellmoraFarmAction>(),
			{"None", "Till", "Plant", "Water", "Fertilize", "Harvest", "ClearWeeds", "CurePests", "Clear", "Refill", "Compost", "Toggle"}},
		{"Tool", StaticEnum<EVellmoraFarmTool>(), {"Hands", "Hoe", "WateringCan", "Seeds", "Fertilizer", "Sickle", "Pesticide"}},
		{"Feedback", StaticEnum<EVellmoraFarmFeedback>(), {"Till", "Plant", "Water", "Fertilize", "Harvest", "Clear", "Refill", "Failed"}},
		{"Season", StaticEnum<EVellmoraFarmSeason>(), {"Spring", "Summer", "Autumn", "Winter"}},
		{"TimeMode", StaticEnum<EVellmoraFarmTimeMode>(), {"GameClock", "RealTime", "External"}},
		{"CropState", StaticEnum<EVellmoraCropState>(), {"Empty", "Growing", "Ripe", "Withered", "Rotten"}},
		{"Quality", StaticEnum<EVellmoraCropQuality>(), {"Normal", "Silver", "Gold"}},
		{"Kind", StaticEnum<EVellmoraCropKind>(), {"Crop", "Bush", "Tree"}},
		{"Burst", StaticEnum<EVellmoraFarmBurst>(), {"Soil", "Water", "Leaves", "Sparkle"}},
		{"Instancing", StaticEnum<EVellmoraFarmInstancing>(), {"Automatic", "Instanced", "Hierarchical"}},
	};
	for (const FEnumCase& Case : Cases)
	{
		ASSERT_NE(Case.Enum, nullptr) << Case.Label;
		// Checked in both directions, since a value may print correctly while its name does not
		// read back. The count after the loop catches a value missing from the table: the four
		// Season names need five entries, the fifth being _MAX.
		for (size_t Value = 0; Value < Case.Names.size(); ++Value)
		{
			EXPECT_EQ(Utf8(Case.Enum->GetNameStringByValue((int64)Value)), Case.Names[Value]) << Case.Label << " value " << Value;
			EXPECT_EQ(Case.Enum->GetValueByNameString(FString(Case.Names[Value].c_str())), (int64)Value) << Case.Label;
		}
		// Every value is named; the one extra entry is the generated _MAX.
		EXPECT_EQ(Case.Enum->NumEnums(), (int32)Case.Names.size() + 1) << Case.Label;
	}
}

TEST(FarmTypes, EmptySnapshotsAndEntriesMeanNothing)
{
	const FVellmoraFarmCellInfo Info;
	// An untouched snapshot has to read as no cell at all. The index and the hours use -1, because
	// 0 would look like the first cell and like a crop that is due now.
	EXPECT_FALSE(Info.bValid);
	EXPECT_EQ(Info.CellIndex, -1);
	EXPECT_EQ(Info.HoursToRipe, -1.0f);
	EXPECT_EQ(Info.Crop, nullptr);
	EXPECT_EQ(Info.State, EVellmoraCropState::Empty);
	EXPECT_TRUE(Info.StageName.IsEmpty());

	const FVellmoraFarmStartingCrop Start;
	EXPECT_EQ(Start.Crop, nullptr);
	EXPECT_EQ(Start.CellIndex, -1);
	// Unlike most defaults here this one is on, so a starting crop has water unless its entry says
	// otherwise.
	EXPECT_TRUE(Start.bWatered);

	const FVellmoraSeasonMask Mask;
	// Without any setup a crop grows in three seasons, with winter left out. Changing a default
	// changes every record that never set the field.
	EXPECT_TRUE(Mask.bSpring && Mask.bSummer && Mask.bAutumn);
	EXPECT_FALSE(Mask.bWinter);

	const FVellmoraFarmFeatures Features;
	EXPECT_TRUE(Features.bSeasons && Features.bWateringNeeded && Features.bWitherAndRot && Features.bWeedsAndPests &&
		Features.bQuality && Features.bInspectCard && Features.bHUD);

	const FVellmoraFarmHazards Hazards;
	// Both hazards are off, yet their rates already hold usable numbers, so switching one on needs
	// no further values.
	EXPECT_FALSE(Hazards.bWeeds || Hazards.bPests);
	EXPECT_FLOAT_EQ(Hazards.WeedChancePerDay, 0.12f);
	EXPECT_FLOAT_EQ(Hazards.WeedGrowthMultiplier, 0.5f);
	EXPECT_FLOAT_EQ(Hazards.PestChancePerDay, 0.06f);
	EXPECT_FLOAT_EQ(Hazards.PestKillHours, 36.0f);

	const FVellmoraFarmToolInfo Tool;
	EXPECT_EQ(Tool.Tool, EVellmoraFarmTool::Hands);
	EXPECT_TRUE(Tool.ItemId.IsNone());
	EXPECT_EQ(Tool.Radius, 0);
}

// Records built by reflection (save games, config, network) must start from the same defaults as C++.
TEST(FarmTypes, ReflectedRecordsKeepTheirNamesAndDefaults)
{
	UScriptStruct* Struct = FVellmoraFarmCellInfo::StaticStruct();
	EXPECT_EQ(Utf8(Struct->GetName()), "VellmoraFarmCellInfo");
	TArray<uint8> Memory;
	// Zeroed on purpose: before InitializeStruct the index would read 0, so the -1 checked below
	// can only have come from the struct's own defaults.
	Memory.SetNumZeroed(Struct->GetStructureSize());
	Struct->InitializeStruct(Memory.GetData());
	// This view is valid only between InitializeStruct and DestroyStruct, and only while Memory is
	// not resized.
	const FVellmoraFarmCellInfo& Info = *reinterpret_cast<const FVellmoraFarmCellInfo*>(Memory.GetData());
	EXPECT_EQ(Info.CellIndex, -1);
	EXPECT_EQ(Info.HoursToRipe, -1.0f);
	// The array knows only bytes and would free them without running destructors, so members such
	// as the stage name text have to be destroyed here.
	Struct->DestroyStruct(Memory.GetData());

	EXPECT_EQ(Utf8(FVellmoraFarmToolInfo::StaticStruct()->GetName()), "VellmoraFarmToolInfo");
	EXPECT_EQ(Utf8(FVellmoraSeasonMask::StaticStruct()->GetName()), "VellmoraSeasonMask");

	// Pouch entries travel in save games; feedback assets are read from config.
	for (const TCHAR* Name : {TEXT("ItemId"), TEXT("Count")})
	{
		// Looks the property up by name, so a renamed member gives null and stops at the assertion
		// before its flags are read.
		const FProperty* Property = FindFProperty<FProperty>(FVellmoraFarmItemAmount::StaticStruct(), Name);
		ASSERT_NE(Property, nullptr);
		EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_SaveGame)) << Utf8(FString(Name));
	}
	for (const TCHAR* Name : {TEXT("Sound"), TEXT("Effect")})
	{
		// Only members marked as config are read from config files; without the flag the assets
		// would silently stay unset.
		const FProperty* Property = FindFProperty<FProperty>(FVellmoraFarmFeedbackAssets::StaticStruct(), Name);
		ASSERT_NE(Property, nullptr);
		EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_Config)) << Utf8(FString(Name));
	}
}

// Handlers bound through reflection depend on a delegate's name and on its parameters, so both are
// held fixed here, including the order of the parameters.
TEST(FarmTypes, EventSignaturesHaveTheirReflectedNamesAndParameters)
{
	struct FCase
	{
		UFunction* Signature;
		const char* Name;
		std::vector<std::string> Params;
	};
	const FCase Cases[] = {
		{FVellmoraFarmerActionSignature::GetSignatureFunction(), "VellmoraFarmerActionSignature", {"Action", "Field", "CellIndex"}},
		{FVellmoraFarmerToolUsedSignature::GetSignatureFunction(), "VellmoraFarmerToolUsedSignature", {"Action"}},
		{FVellmoraFarmerItemsSignature::GetSignatureFunction(), "VellmoraFarmerItemsSignature", {"ItemId", "Count", "Received"}},
		{FVellmoraFarmerLocalItemsSignature::GetSignatureFunction(), "VellmoraFarmerLocalItemsSignature", {"ItemId", "Count"}},
		{FVellmoraFarmerFailedSignature::GetSignatureFunction(), "VellmoraFarmerFailedSignature", {"Reason"}},
		{FVellmoraFarmerFocusSignature::GetSignatureFunction(), "VellmoraFarmerFocusSignature", {"Target"}},
		{FVellmoraFarmerWaterSignature::GetSignatureFunction(), "VellmoraFarmerWaterSignature", {"Water", "Capacity"}},
		{FVellmoraFarmCellSignature::GetSignatureFunction(), "VellmoraFarmCellSignature", {"Field", "CellIndex"}},
		{FVellmoraFarmPlantedSignature::GetSignatureFunction(), "VellmoraFarmPlantedSignature", {"Field", "CellIndex", "Crop", "Planter"}},
		{FVellmoraFarmHarvestedSignature::GetSignatureFunction(), "VellmoraFarmHarvestedSignature",
			{"Field", "CellIndex", "Crop", "Harvester", "Quality"}},
		{FVellmoraFarmCropSignature::GetSignatureFunction(), "VellmoraFarmCropSignature", {"Field", "CellIndex", "Crop"}},
		{FVellmoraFarmHourSignature::GetSignatureFunction(), "VellmoraFarmHourSignature", {"HourOfDay"}},
		{FVellmoraFarmDaySignature::GetSignatureFunction(), "VellmoraFarmDaySignature", {"Day"}},
		{FVellmoraFarmSeasonSignature::GetSignatureFunction(), "VellmoraFarmSeasonSignature", {"Season"}},
		{FVellmoraFarmRainSignature::GetSignatureFunction(), "VellmoraFarmRainSignature", {"Intensity"}},
		{FVellmoraFarmWaterSourceSignature::GetSignatureFunction(), "VellmoraFarmWaterSourceSignature", {"Source", "StoredWater"}},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_NE(Case.Signature, nullptr) << Case.Name;
		// The header tool adds this suffix to the function generated for each delegate, so the
		// table lists the names without it.
		EXPECT_EQ(Utf8(Case.Signature->GetName()), std::string(Case.Name) + "__DelegateSignature");
		std::vector<std::string> Params;
		for (TFieldIterator<FProperty> It(Case.Signature); It; ++It)
		{
			// A function's property list may hold more than parameters, so only those flagged as
			// such are collected.
			if (It->HasAnyPropertyFlags(CPF_Parm))
			{
				Params.push_back(Utf8(It->GetName()));
			}
		}
		// Comparing whole vectors covers the number, names and order of the parameters in a single
		// check.
		EXPECT_EQ(Params, Case.Params) << Case.Name;
	}
}
