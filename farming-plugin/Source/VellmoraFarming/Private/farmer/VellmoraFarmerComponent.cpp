// The farmer as a whole: defaults, replication, start and end of play, the tick, the input
// functions and the local player's keys and widgets.

#include "farmer/VellmoraFarmerComponent.h"

#include "Blueprint/UserWidget.h"
#include "Components/InputComponent.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Net/UnrealNetwork.h"
#include "UObject/UObjectGlobals.h"
#include "core/VellmoraFarmSettings.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmerComponentInternal.h"
#include "presentation/VellmoraFarmHUDWidget.h"
#include "presentation/VellmoraFarmInspectWidget.h"

namespace
{
	const FName NAME_VellmoraFarmKeys(TEXT("VellmoraFarmKeys"));

	// The component's class when it is a T, else the settings' class when that loads as a T, else
	// T itself, whose native tree needs no designer.
	template <class T>
	UClass* ChooseWidgetClass(const TSubclassOf<T>& Own, const FSoftClassPath& FromSettings)
	{
		if (UClass* Class = Own.Get())
		{
			return Class;
		}
		if (!FromSettings.IsNull())
		{
			if (UClass* Loaded = FromSettings.TryLoadClass<T>())
			{
				return Loaded;
			}
		}
		return T::StaticClass();
	}

	// Puts a widget back on its player's screen when something else took it off.
	void KeepOnScreen(UUserWidget* Widget, int32 ZOrder)
	{
		// The parent is checked as well, because a widget placed inside another one is not in the
		// viewport itself and must not be pulled out of its place.
		if (Widget && !Widget->IsInViewport() && !Widget->GetParent())
		{
			Widget->AddToPlayerScreen(ZOrder);
		}
	}
}

UVellmoraFarmerComponent::UVellmoraFarmerComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickGroup = TG_PostPhysics;
	SetIsReplicatedByDefault(true);
}

UVellmoraFarmerComponent::~UVellmoraFarmerComponent() = default;

void UVellmoraFarmerComponent::PostInitProperties()
{
	Super::PostInitProperties();
}

void UVellmoraFarmerComponent::Serialize(FArchive& Ar)
{
	Super::Serialize(Ar);
}

void UVellmoraFarmerComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(UVellmoraFarmerComponent, ManualTool);
	DOREPLIFETIME(UVellmoraFarmerComponent, ManualSeedCrop);
	// Water and pouch go to the owning player only, while the tool and seed choice above go to
	// everyone. Other clients' copies of this farmer therefore do not receive its water or pouch.
	DOREPLIFETIME_CONDITION(UVellmoraFarmerComponent, Water, COND_OwnerOnly);
	DOREPLIFETIME_CONDITION(UVellmoraFarmerComponent, Pouch, COND_OwnerOnly);
}

void UVellmoraFarmerComponent::BeginPlay()
{
	Super::BeginPlay();
	const AActor* Owner = GetOwner();
	if (Owner && Owner->HasAuthority())
	{
		// Filled with authority only; the owning client gets the result by replication.
		Pouch.Reset();
		for (const FVellmoraFarmItemAmount& Entry : StartingPouch)
		{
			// An entry that names nothing or counts nothing would sit in the pouch as a phantom.
			if (!Entry.ItemId.IsNone() && Entry.Count >= 1)
			{
				Pouch.Add(Entry);
			}
		}
		// A negative StartWater stands for a full default can, while 0 really starts empty.
		Water = StartWater >= 0.0f ? StartWater : DefaultCanCapacity;
		if (UVellmoraFarmSubsystem* Subsystem = UVellmoraFarmSubsystem::Get(this))
		{
			Subsystem->GetManager(true);
		}
	}
	// A pawn may not have its controller yet at this point. The tick compares controllers and does
	// the set-up once one appears.
	if (APlayerController* Controller = GetLocalPlayerController())
	{
		SetupLocalPlayer(Controller);
	}
}

void UVellmoraFarmerComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	TeardownLocalPlayer();
	Super::EndPlay(EndPlayReason);
}

// Keeps the local set-up in step with the controller, then repeats a held use and refreshes the
// focus. For a farmer without a local player it ends at the controller check, so the use and focus
// steps run only where the player sits.
void UVellmoraFarmerComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);

	APlayerController* Controller = GetLocalPlayerController();
	// A controller that went away since the set-up reads null like no controller; what it left
	// behind is torn down all the same.
	const bool bLeftovers = !Controller && (KeyInputComponent || HUDWidget || InspectWidget);
	if (Controller == LocalController.Get() && !bLeftovers)
	{
		if (!Controller)
		{
			return;
		}
		KeepOnScreen(InspectWidget, WidgetZOrder);
		KeepOnScreen(HUDWidget, WidgetZOrder);
	}
	else
	{
		// Also reached when one controller replaces another: the old keys and widgets go first,
		// because the set-up skips whatever still exists.
		TeardownLocalPlayer();
		if (!Controller)
		{
			return;
		}
		SetupLocalPlayer(Controller);
	}

	if (bUseHeld && bRepeatWhileHeld && GetWorldSeconds() - LastUseTime >= UseInterval)
	{
		Use();
	}

	FocusTimer += DeltaTime;
	if (FocusTimer >= FocusUpdateInterval)
	{
		// Reset to 0 instead of reduced by the interval, so a long frame causes one update and not
		// several. With an interval of 0.1 and frames of 0.06, it fires at 0.12 and starts over.
		FocusTimer = 0.0f;
		UpdateFocus();
	}
}

bool UVellmoraFarmerComponent::Use()
{
	// Key presses and held repeats both pass this check, so tapping fast is no quicker than
	// holding. Interact goes to DoUse without it.
	if (GetWorldSeconds() - LastUseTime >= UseInterval)
	{
		return DoUse(false);
	}
	return false;
}

void UVellmoraFarmerComponent::StartUsing()
{
	// The first use happens on the press itself; the flag lets the tick carry on until StopUsing
	// clears it.
	bUseHeld = true;
	Use();
}

void UVellmoraFarmerComponent::StopUsing()
{
	bUseHeld = false;
}

bool UVellmoraFarmerComponent::Interact()
{
	return DoUse(true);
}

// The component may sit on the pawn or on its controller. The given actor is searched first, then
// its counterpart, so either one finds the same farmer; null when neither has it.
UVellmoraFarmerComponent* UVellmoraFarmerComponent::FindFarmer(AActor* Actor)
{
	if (!Actor)
	{
		return nullptr;
	}
	if (UVellmoraFarmerComponent* Own = Actor->FindComponentByClass<UVellmoraFarmerComponent>())
	{
		return Own;
	}
	AActor* Other = nullptr;
	if (const APawn* Pawn = Cast<APawn>(Actor))
	{
		Other = Pawn->GetController();
	}
	else if (const AController* Controller = Cast<AController>(Actor))
	{
		Other = Controller->GetPawn();
	}
	return Other ? Other->FindComponentByClass<UVellmoraFarmerComponent>() : nullptr;
}

APawn* UVellmoraFarmerComponent::GetFarmerPawn() const
{
	AActor* Owner = GetOwner();
	APawn* Pawn = Cast<APawn>(Owner);
	if (!Pawn)
	{
		if (const AController* Controller = Cast<AController>(Owner))
		{
			Pawn = Controller->GetPawn();
		}
	}
	// A pawn being destroyed must not act or be acted on any more.
	return Pawn && !Pawn->IsPendingKillPending() ? Pawn : nullptr;
}

APlayerController* UVellmoraFarmerComponent::GetLocalPlayerController() const
{
	AActor* Owner = GetOwner();
	APlayerController* Controller = Cast<APlayerController>(Owner);
	if (!Controller)
	{
		if (const APawn* Pawn = Cast<APawn>(Owner))
		{
			Controller = Cast<APlayerController>(Pawn->GetController());
		}
	}
	// The controller of a remote player fails these tests on the server, so no keys or widgets are
	// made there for it.
	return Controller && Controller->IsLocalController() && Controller->GetLocalPlayer() ? Controller : nullptr;
}

FVellmoraFarmTarget UVellmoraFarmerComponent::GetFocus() const
{
	return Focus;
}

double UVellmoraFarmerComponent::GetWorldSeconds() const
{
	const UWorld* World = GetWorld();
	return World ? (double)World->GetTimeSeconds() : 0.0;
}

// Creates the widgets and key bindings for one local player. Each part is made only while its
// pointer is null, and the widgets also depend on the component's switch and the settings'
// features.
void UVellmoraFarmerComponent::SetupLocalPlayer(APlayerController* Controller)
{
	// The tick compares against this. Left unset, it would see a change on every frame and rebuild
	// everything.
	LocalController = Controller;
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();

	if (bCreateWidgets)
	{
		if (!InspectWidget && Settings->Features.bInspectCard)
		{
			UClass* Class = ChooseWidgetClass(InspectWidgetClass, Settings->InspectWidgetClass);
			UUserWidget* Widget = CreateWidget<UUserWidget>(Controller, Class);
			InspectWidget = Cast<UVellmoraFarmInspectWidget>(Widget);
			if (Widget)
			{
				Widget->AddToPlayerScreen(WidgetZOrder);
			}
		}
		if (!HUDWidget && Settings->Features.bHUD)
		{
			UClass* Class = ChooseWidgetClass(HUDWidgetClass, Settings->HUDWidgetClass);
			UUserWidget* Widget = CreateWidget<UUserWidget>(Controller, Class);
			HUDWidget = Cast<UVellmoraFarmHUDWidget>(Widget);
			if (HUDWidget)
			{
				// The HUD gets its farmer before it goes on screen.
				HUDWidget->OwningFarmer = this;
				HUDWidget->bShowClock = bShowClock;
			}
			if (Widget)
			{
				Widget->AddToPlayerScreen(WidgetZOrder);
			}
		}
	}

	if (bBindDefaultKeys && !KeyInputComponent)
	{
		UInputComponent* Keys = NewObject<UInputComponent>(Controller, UInputComponent::StaticClass(),
			MakeUniqueObjectName(Controller, UInputComponent::StaticClass(), NAME_VellmoraFarmKeys));
		// Among the input components pushed on the controller, this one sits below those with the
		// default priority of 0, which get the keys first.
		Keys->Priority = -10;
		// Components further down the stack keep receiving input.
		Keys->bBlockInput = false;
		// The game's own bindings of the same keys still fire: no binding consumes its key.
		for (const FKey& Key : {UseKey.IsValid() ? UseKey : Settings->UseKey, UseGamepadKey.IsValid() ? UseGamepadKey : Settings->UseGamepadKey})
		{
			if (Key.IsValid())
			{
				Keys->BindKey(Key, IE_Pressed, this, &UVellmoraFarmerComponent::StartUsing).bConsumeInput = false;
				Keys->BindKey(Key, IE_Released, this, &UVellmoraFarmerComponent::StopUsing).bConsumeInput = false;
			}
		}
		// As with the use keys, a valid key on the component wins over the settings' key, and a
		// pair that yields no valid key binds nothing. Interact fires once per press, with no
		// repeat while held.
		for (const FKey& Key : {InteractKey.IsValid() ? InteractKey : Settings->InteractKey, InteractGamepadKey.IsValid() ? InteractGamepadKey : Settings->InteractGamepadKey})
		{
			if (Key.IsValid())
			{
				Keys->BindKey(Key, IE_Pressed, this, [this]() { Interact(); }).bConsumeInput = false;
			}
		}
		Controller->PushInputComponent(Keys);
		KeyInputComponent = Keys;
	}
}

// Undoes the set-up and can be called when nothing was set up, as each part is tested first.
void UVellmoraFarmerComponent::TeardownLocalPlayer()
{
	if (InspectWidget)
	{
		InspectWidget->RemoveFromParent();
		InspectWidget = nullptr;
	}
	if (HUDWidget)
	{
		// The HUD lets go of its farmer before it is removed, so a widget that something else
		// still holds does not point at this component.
		HUDWidget->OwningFarmer = nullptr;
		HUDWidget->RemoveFromParent();
		HUDWidget = nullptr;
	}
	if (KeyInputComponent)
	{
		// The weak pointer is null when the controller is already gone; there is no input stack
		// left to pop from, and only the reference is dropped. This has to come before
		// LocalController is cleared below.
		if (APlayerController* Controller = LocalController.Get())
		{
			Controller->PopInputComponent(KeyInputComponent);
		}
		KeyInputComponent = nullptr;
	}
	LocalController = nullptr;
	// With the bindings gone, the key's release can no longer arrive. A use still held would
	// otherwise go on repeating after the next set-up.
	bUseHeld = false;
	Focus = FVellmoraFarmTarget();
}
