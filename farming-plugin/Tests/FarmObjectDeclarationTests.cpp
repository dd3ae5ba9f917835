/*
 * Compares the reflected properties of four farm components, two widgets and two records with a
 * table of expected names, default values and flags. ReadDeclaration walks a type's own properties
 * and writes each default as text, next to the flags left after masking; the test then compares
 * the resulting map as a whole with the table's. Classes are read from their default object,
 * records from a temporary instance set up in raw memory. A change to a name, default or checked
 * flag therefore needs the same change in the table.
 */
#include "farmer/VellmoraFarmCompostComponent.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"
#include "farmer/VellmoraFarmTarget.h"
#include "farmer/VellmoraFarmWaterSourceComponent.h"
#include "presentation/VellmoraFarmFeedbackComponent.h"
#include "presentation/VellmoraFarmHUDWidget.h"
#include "presentation/VellmoraFarmInspectWidget.h"

#include "Blueprint/UserWidget.h"
#include "Components/SceneComponent.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace
{
	std::string Utf8(const FString& S) { return S.ToUtf8(); }

	// The flags a declaration decides; everything else about a property is left out of the comparison.
	constexpr EPropertyFlags Checked = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_BlueprintAssignable |
		CPF_Net | CPF_RepNotify | CPF_Transient | CPF_Protected;
	constexpr EPropertyFlags EditRead = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
	constexpr EPropertyFlags EditWrite = CPF_Edit | CPF_BlueprintVisible;
	constexpr EPropertyFlags Read = CPF_BlueprintVisible | CPF_BlueprintReadOnly;
	// For reflected members with none of the checked flags; others they may carry are masked out
	// before comparing.
	constexpr EPropertyFlags NoFlags = EPropertyFlags(0);
	// A widget the HUD or the card finds in its tree.
	constexpr EPropertyFlags Bound = Read | CPF_Protected;

	using FExpected = std::map<std::string, std::pair<std::string, EPropertyFlags>>;

	struct FDeclarationCase
	{
		const UStruct* Type;
		const UClass* Base;  // null for records
		// Keyed by property name, with the default's exported text and the flags as the value. A
		// map sorts by name, so moving a property within its class changes nothing here.
		FExpected Properties;
	};

	// Defaults must point to a constructed instance of Type, because each property's value is
	// found by its offset from that address.
	FExpected ReadDeclaration(const UStruct* Type, const void* Defaults)
	{
		FExpected Actual;
		// Inherited properties are skipped, so a member moved up to a parent class disappears from
		// the result and fails the comparison.
		for (TFieldIterator<FProperty> It(Type, EFieldIteratorFlags::ExcludeSuper); It; ++It)
		{
			FString Text;
			It->ExportTextItem(Text, It->ContainerPtrToValuePtr<void>(Defaults), nullptr, nullptr, PPF_None);
			// Masking keeps the engine's other flags out. StoredWater, for instance, is expected
			// back as Net, RepNotify and Protected, the three its table row lists.
			Actual[Utf8(It->GetName())] = {Utf8(Text), It->GetPropertyFlags() & Checked};
		}
		return Actual;
	}

	// Localised text is exported with its namespace and key, so changing the key fails the test
	// even when the visible words stay the same.
	const std::string Well = "NSLOCTEXT(\"VellmoraFarming\", \"Well\", \"Well\")";
	const std::string NoText = "\"\"";
	// Export of a whole cell record as the target holds it by default. It is compared as one
	// string, so adding, renaming or reordering a field of that record means updating this text.
	const std::string EmptyCell = "(bValid=False,CellIndex=-1,Location=(X=0.000000,Y=0.000000,Z=0.000000),bTilled=False,Crop=None,"
		"State=Empty,StageIndex=0,StageCount=0,StageName=\"\",Growth=0.000000,HoursToRipe=-1.000000,Moisture=0.000000,"
		"bNeedsWater=False,Fertility=0.000000,Quality=Normal,Care=0.000000,bWeeds=False,bPests=False,bIrrigated=False,"
		"bOutOfSeason=False,bTooCold=False,bTooHot=False,Temperature=0.000000,HarvestCount=0)";
	const std::string Zero = "(X=0.000000,Y=0.000000,Z=0.000000)";
	std::string Color(const char* Rgba) { return std::string("(") + Rgba + ")"; }
}

// Other machines, saves, designers and by-name callers see these declarations: every reflected
// member is listed with its default and flags, so nothing can be added, renamed or dropped unseen.
TEST(FarmObjectDeclarations, ReflectWithTheirNamesDefaultsAndFlags)
{
	// A row reads name, exported default, flags. StoredWater is 0 although StartWater is 20, as
	// the default object is read and not a barrel in play. bRunning carries RepNotify and
	// bSupplied does not, so giving bSupplied a notify function would fail here.
	const FDeclarationCase Cases[] = {
		{UVellmoraFarmWaterSourceComponent::StaticClass(), USceneComponent::StaticClass(), {
			{"DisplayName", {Well, EditRead}},
			{"bInfinite", {"True", EditRead}},
			{"Capacity", {"40.000000", EditRead}},
			{"StartWater", {"20.000000", EditRead}},
			{"RainFillPerHour", {"12.000000", EditRead}},
			{"UseDistance", {"320.000000", EditRead}},
			{"SourceId", {"None", EditRead}},
			{"WaterLevelMesh", {"(ComponentProperty=\"None\",PathToComponent=\"\")", EditRead}},
			{"WaterLevelRange", {"(X=10.000000,Y=80.000000)", EditRead}},
			{"OnWaterChanged", {"()", CPF_BlueprintAssignable}},
			{"StoredWater", {"0.000000", CPF_Net | CPF_RepNotify | CPF_Protected}},
		}},
		{UVellmoraFarmSprinklerComponent::StaticClass(), USceneComponent::StaticClass(), {
			{"Radius", {"260.000000", EditRead}},
			{"MoistureLevel", {"0.700000", EditRead}},
			{"bRunning", {"True", EditRead | CPF_Net | CPF_RepNotify}},
			{"bNeedsWaterSupply", {"False", EditRead}},
			{"SupplyDistance", {"800.000000", EditRead}},
			{"WaterPerHour", {"1.000000", EditRead}},
			{"bShowSpray", {"True", EditRead}},
			{"SprayInterval", {"0.120000", EditRead}},
			{"SpinningHead", {"(ComponentProperty=\"None\",PathToComponent=\"\")", EditRead}},
			{"bSupplied", {"True", CPF_Net | CPF_Protected}},
		}},
		{UVellmoraFarmCompostComponent::StaticClass(), USceneComponent::StaticClass(), {
			{"CompostItemId", {"Compost", EditRead}},
			{"ItemsPerCompost", {"3", EditRead}},
			{"HoursPerCompost", {"12.000000", EditRead}},
			{"MaxStored", {"10", EditRead}},
			{"SourceId", {"None", EditRead}},
			{"CompostReady", {"0", CPF_Net | CPF_Protected}},
			{"ItemsInside", {"0", CPF_Net | CPF_Protected}},
			{"Progress", {"0.000000", CPF_Net | CPF_Protected}},
		}},
		{UVellmoraFarmFeedbackComponent::StaticClass(), USceneComponent::StaticClass(), {
			{"MaxPieces", {"600", EditWrite}},
			{"PoolComponents", {"()", CPF_Transient}},
			{"PopComponents", {"()", CPF_Transient}},
		}},
		{UVellmoraFarmHUDWidget::StaticClass(), UUserWidget::StaticClass(), {
			{"PanelColor", {Color("R=0.035000,G=0.038000,B=0.042000,A=0.780000"), EditWrite}},
			{"TextColor", {Color("R=0.950000,G=0.930000,B=0.880000,A=1.000000"), EditWrite}},
			{"WaterColor", {Color("R=0.250000,G=0.600000,B=1.000000,A=1.000000"), EditWrite}},
			{"HintColor", {Color("R=1.000000,G=0.720000,B=0.450000,A=1.000000"), EditWrite}},
			{"bShowClock", {"True", EditWrite}},
			{"PickupSeconds", {"2.600000", EditWrite}},
			{"ClockPanel", {"None", Bound}},
			{"ClockText", {"None", Bound}},
			{"CanPanel", {"None", Bound}},
			{"CanBar", {"None", Bound}},
			{"CanText", {"None", Bound}},
			{"Pickups", {"None", Bound}},
			{"HintText", {"None", Bound}},
		}},
		{UVellmoraFarmInspectWidget::StaticClass(), UUserWidget::StaticClass(), {
			{"PanelColor", {Color("R=0.035000,G=0.038000,B=0.042000,A=0.860000"), EditWrite}},
			{"TextColor", {Color("R=0.950000,G=0.930000,B=0.880000,A=1.000000"), EditWrite}},
			{"MutedColor", {Color("R=0.680000,G=0.680000,B=0.660000,A=1.000000"), EditWrite}},
			{"GrowthColor", {Color("R=0.420000,G=0.780000,B=0.250000,A=1.000000"), EditWrite}},
			{"RipeColor", {Color("R=1.000000,G=0.620000,B=0.200000,A=1.000000"), EditWrite}},
			{"WaterColor", {Color("R=0.250000,G=0.600000,B=1.000000,A=1.000000"), EditWrite}},
			{"WarningColor", {Color("R=1.000000,G=0.420000,B=0.300000,A=1.000000"), EditWrite}},
			{"AccentColor", {Color("R=1.000000,G=0.600000,B=0.220000,A=1.000000"), EditWrite}},
			{"Card", {"None", Bound}},
			{"CropIcon", {"None", Bound}},
			{"CropName", {"None", Bound}},
			{"StageText", {"None", Bound}},
			{"GrowthBar", {"None", Bound}},
			{"GrowthText", {"None", Bound}},
			{"MoistureBar", {"None", Bound}},
			{"MoistureText", {"None", Bound}},
			{"QualityText", {"None", Bound}},
			{"InfoText", {"None", Bound}},
			{"WarningText", {"None", Bound}},
			{"UsePrompt", {"None", Bound}},
			{"InteractPrompt", {"None", Bound}},
		}},
		{FVellmoraFarmTarget::StaticStruct(), nullptr, {
			{"Field", {"None", Read}},
			{"CellIndex", {"-1", Read}},
			{"bFreeGround", {"False", Read}},
			{"WaterSource", {"None", Read}},
			{"CompostBin", {"None", Read}},
			{"bWaterVolume", {"False", Read}},
			{"Sprinkler", {"None", Read}},
			{"Location", {Zero, Read}},
			{"UseAction", {"None", Read}},
			{"bCanUse", {"False", Read}},
			{"UsePrompt", {NoText, Read}},
			{"InteractAction", {"None", Read}},
			{"bCanInteract", {"False", Read}},
			{"InteractPrompt", {NoText, Read}},
			{"Cell", {EmptyCell, Read}},
		}},
		{FVellmoraFarmRequest::StaticStruct(), nullptr, {
			{"Field", {"None", NoFlags}},
			{"CellIndex", {"-1", NoFlags}},
			{"Other", {"None", NoFlags}},
			{"Location", {Zero, NoFlags}},
			{"Normal", {Zero, NoFlags}},
			{"bInteract", {"False", NoFlags}},
			{"bFreeGround", {"False", NoFlags}},
			{"bWaterVolume", {"False", NoFlags}},
		}},
	};

	for (const FDeclarationCase& Case : Cases)
	{
		const std::string Label = Utf8(Case.Type->GetName());
		// Classes and records are both UStructs; the cast gives null for a record and sends it to
		// the lower half of the loop.
		if (const UClass* Class = Cast<UClass>(Case.Type))
		{
			EXPECT_TRUE(Class->IsChildOf(Case.Base)) << Label;
			EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Abstract)) << Label;
			// Comparing whole maps catches a property missing on either side as well as a wrong
			// value. The default object holds what the constructor and member initialisers set.
			EXPECT_EQ(ReadDeclaration(Class, Class->GetDefaultObject()), Case.Properties) << Label;
			continue;
		}
		const UScriptStruct* Struct = CastChecked<UScriptStruct>(Case.Type);
		TArray<uint8> Memory;
		Memory.SetNumZeroed(Struct->GetStructureSize());
		// Zeroed bytes are not yet an instance: this runs the record's construction, which sets
		// defaults such as the CellIndex of -1.
		Struct->InitializeStruct(Memory.GetData());
		EXPECT_EQ(ReadDeclaration(Struct, Memory.GetData()), Case.Properties) << Label;
		// The array frees its bytes without knowing what lives in them, so the record's members,
		// texts among them, are destroyed by hand once the comparison is done.
		Struct->DestroyStruct(Memory.GetData());
	}
}
