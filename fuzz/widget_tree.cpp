// Widget classes with designer trees from arbitrary .vasset text: each class made from it that is a
// user widget is created for a local player (its tree copied and its properties bound), put on the
// screen, ticked, laid out, hit-tested, dumped and drawn.
#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/TextBlock.h"
#include "Content/TextAsset.h"
#include "Content/TextAssetLoader.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Testing/TestWorld.h"
#include "Testing/WidgetScreen.h"
#include "UObject/Package.h"
#include "UObject/RuntimeClass.h"
#include "UObject/UObjectGlobals.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	static FTestWorld* World = []
	{
		ProcessNewlyLoadedUObjects();
		// The native base the seeds derive from: a concrete user widget with a bound property.
		FRuntimeClassBuilder Builder(UUserWidget::StaticClass(), TEXT("/Temp/FuzzWidgetBase"), TEXT("FuzzWidget_C"));
		Builder.AddProperty<UTextBlock*>(TEXT("Title"));
		Builder.Finalize()->AddToRoot();
		FTestWorld* Test = new FTestWorld(EWorldType::Game);
		Test->CreateEmptyWorld();
		Test->AddLocalPlayer();
		Test->StartPlay();
		return Test;
	}();
	static int32 Runs = 0;

	const FString Text(std::string_view(reinterpret_cast<const char*>(Data), Size));
	FTextAssetDocument Document;
	FTextAssetError Error;
	if (!FTextAssetParser::Parse(Text, TEXT("Fuzz.vasset"), Document, Error)) return 0;
	UPackage* Package = CreatePackage(TEXT("/Temp/FuzzWidgets"));
	TArray<UObject*> Roots;
	FTextAssetLoader::InstantiateDocument(Package, Document, &Roots, false);
	APlayerController* Controller = World->GetFirstPlayerController();
	for (UObject* Root : Roots)
	{
		// A class block's object is its class's default object.
		UClass* Class = Root && Root->HasAnyFlags(RF_ClassDefaultObject) ? Root->GetClass() : nullptr;
		UUserWidget* Widget = Class && Class->IsChildOf(UUserWidget::StaticClass()) ? CreateWidget<UUserWidget>(Controller, Class) : nullptr;
		if (!Widget || !Widget->AddToPlayerScreen(1)) continue;
		World->Tick();
		const FWidgetScreen Screen(Controller->GetLocalPlayer());
		Screen.HitTest(FVector2D(960.0f, 540.0f));
		Screen.Dump();
		Screen.ToSvg();
		Screen.GetVisibleTexts(Widget);
		Widget->RemoveFromParent();
	}
	if (++Runs % 256 == 0) CollectGarbage(RF_NoFlags);
	return 0;
}
