#pragma once

#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "FarmTestKit.h"
#include "FarmerTestTypes.h"
#include "FieldTestKit.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/WorldSettings.h"
#include "Landscape.h"
#include "LandscapeHeightfieldCollisionComponent.h"
#include "Testing/NetSession.h"
#include "Testing/TestWorld.h"
#include "core/VellmoraCropDatabase.h"
#include "core/VellmoraCropDefinition.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmerComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

inline void PrintTo(const FString& S, std::ostream* Os)
{
	*Os << '"' << S.ToUtf8() << '"';
}

// What the farmer tests reach inside the farmer: its local set-up, the focus as the server learned
// it, its clocks and the server's handler.
class FVellmoraFarmerComponentTestAccess
{
public:
	static FVellmoraFarmTarget& Focus(UVellmoraFarmerComponent* Farmer) { return Farmer->Focus; }
	static UInputComponent* Keys(UVellmoraFarmerComponent* Farmer) { return Farmer->KeyInputComponent; }
	static APlayerController* LocalController(UVellmoraFarmerComponent* Farmer) { return Farmer->LocalController.Get(); }
	static UVellmoraFarmFieldComponent* ReportedField(UVellmoraFarmerComponent* Farmer) { return Farmer->ReportedFocusField.Get(); }
	static int32& ReportedCell(UVellmoraFarmerComponent* Farmer) { return Farmer->ReportedFocusCell; }
	static double& LastUseTime(UVellmoraFarmerComponent* Farmer) { return Farmer->LastUseTime; }
	static bool IsUseHeld(UVellmoraFarmerComponent* Farmer) { return Farmer->bUseHeld; }
	static float& Water(UVellmoraFarmerComponent* Farmer) { return Farmer->Water; }
	static TArray<FVellmoraFarmItemAmount>& Pouch(UVellmoraFarmerComponent* Farmer) { return Farmer->Pouch; }
	static bool DoUse(UVellmoraFarmerComponent* Farmer, bool bInteract) { return Farmer->DoUse(bInteract); }
	static bool Execute(UVellmoraFarmerComponent* Farmer, EVellmoraFarmAction Action, const FVellmoraFarmToolInfo& Tool, const FVellmoraFarmRequest& Request, FText& OutReason)
	{
		return Farmer->ExecuteAction(Action, Tool, Request, OutReason);
	}
	static void ServerSetManualTool(UVellmoraFarmerComponent* Farmer, EVellmoraFarmTool Tool, UVellmoraCropDefinition* Crop) { Farmer->ServerSetManualTool(Tool, Crop); }
	static void ServerEat(UVellmoraFarmerComponent* Farmer, FName ItemId) { Farmer->ServerEat(ItemId); }
	static void ServerFarm(UVellmoraFarmerComponent* Farmer, const FVellmoraFarmRequest& Request) { Farmer->ServerFarm(Request); }
	static void ServerReportFocus(UVellmoraFarmerComponent* Farmer, UVellmoraFarmFieldComponent* Field, int32 Cell) { Farmer->ServerReportFocus(Field, Cell); }
};

namespace FarmerTest
{
	using Access = FVellmoraFarmerComponentTestAccess;
	using FieldAccess = FVellmoraFarmFieldComponentTestAccess;

	inline std::string Utf8(const FString& S) { return S.ToUtf8(); }
	inline std::string Utf8(const FText& T) { return T.ToString().ToUtf8(); }
	inline std::string Join(const TArray<FString>& Lines)
	{
		return Utf8(FString::Join(Lines, TEXT(" | ")));
	}

	inline UVellmoraCropDefinition* LoadCrop(const TCHAR* Name)
	{
		return LoadObject<UVellmoraCropDefinition>(nullptr, *FString::Printf(TEXT("/VellmoraFarming/Data/Crops/%s.%s"), Name, Name));
	}

	inline UVellmoraFarmerComponent* FarmerOf(APawn* Pawn)
	{
		return Pawn ? Pawn->FindComponentByClass<UVellmoraFarmerComponent>() : nullptr;
	}

	// A landscape of 40 x 40 quads of 100 at height 0 around the origin: open ground to till.
	inline void AddGround(UWorld* World)
	{
		FActorSpawnParameters Params;
		Params.Name = FName(TEXT("Ground"));
		ALandscape* Landscape = World->SpawnActor<ALandscape>(FVector(-2000.0, -2000.0, 0.0), FRotator::ZeroRotator, Params);
		ULandscapeHeightfieldCollisionComponent* Collision = Landscape->GetCollisionComponent();
		Collision->SetWorldTransform(FTransform(FQuat::Identity, FVector(-2000.0, -2000.0, 0.0), FVector(100.0, 100.0, 1.0)));
		TArray<float> Heights;
		Heights.SetNumZeroed(41 * 41);
		Collision->SetHeightfield(40, Heights);
	}

	// The settings every farmer test starts from: no seasons, no drying, a slow clock that no test
	// waits on, so cells stay as a test made them.
	inline void QuietFarm(FScopedFarmSettings& Settings)
	{
		MountFarmContent();
		Settings->Features.bSeasons = false;
		Settings->DryingPerHour = 0.0f;
		Settings->RainWettingPerHour = 0.0f;
		Settings->UntillAfterHours = 0.0f;
		Settings->RealSecondsPerGameHour = 100000.0f;
	}

	// Where a pawn's eyes look at Point from.
	inline FRotator LookAt(const APawn* Pawn, const FVector& Point)
	{
		FVector Eyes;
		FRotator Ignored;
		Pawn->GetActorEyesViewPoint(Eyes, Ignored);
		return (Point - Eyes).Rotation();
	}

	// What a player's screen shows, bottom first: "Class:Z" each.
	inline std::string Screen(APlayerController* PC)
	{
		ULocalPlayer* Player = PC ? PC->GetLocalPlayer() : nullptr;
		UGameViewportClient* Viewport = PC && PC->GetWorld() ? PC->GetWorld()->GetGameViewport() : nullptr;
		std::string Out;
		for (const FViewportPlayerWidget& Entry : Viewport && Player ? Viewport->GetPlayerScreen(Player) : TArray<FViewportPlayerWidget>())
		{
			Out += (Out.empty() ? "" : " ") + Utf8(Entry.Widget->GetClass()->GetName()) + ":" + std::to_string(Entry.ZOrder);
		}
		return Out;
	}

	// Whether a controller runs an input component this frame.
	inline bool RunsInput(APlayerController* PC, UInputComponent* Input)
	{
		TArray<UInputComponent*> Stack;
		PC->BuildInputStack(Stack);
		return Input && Stack.Contains(Input);
	}

	// A standalone game with local players whose pawns are farmer test pawns on open ground.
	class FarmerWorld : public ::testing::Test
	{
	protected:
		void Start(int32 NumPlayers = 1)
		{
			QuietFarm(Settings);
			Test.CreateEmptyWorld();
			World()->GetWorldSettings()->DefaultGameMode = AFarmerTestGameMode::StaticClass();
			AddGround(World());
			for (int32 I = 0; I < NumPlayers; ++I)
			{
				Test.AddLocalPlayer();
			}
			Test.StartPlay();
		}

		UWorld* World() const { return Test.GetWorld(); }
		APlayerController* PC(int32 I = 0) const { return Test.GetGameInstance()->GetLocalPlayerByIndex(I)->GetPlayerController(World()); }
		UVellmoraFarmerComponent* Farmer(int32 I = 0) const { return FarmerOf(PC(I)->GetPawn()); }
		void Tick(int32 Frames = 1) { Test.Tick(FrameSeconds, Frames); }

		// The pawn at Location, looking at LookPoint.
		void Place(int32 I, const FVector& Location, const FVector& LookPoint)
		{
			PC(I)->GetPawn()->SetActorLocation(Location);
			PC(I)->SetControlRotation(LookAt(PC(I)->GetPawn(), LookPoint));
		}

		static constexpr float FrameSeconds = 0.05f;
		FScopedFarmSettings Settings;
		FTestWorld Test;
	};

	// A listen server (or a dedicated one) with clients, every player's pawn a farmer test pawn on
	// open ground, and fields spawned on the server.
	class FarmerNet : public ::testing::Test
	{
	protected:
		void Start(int32 NumClients = 1, bool bDedicated = false)
		{
			QuietFarm(Settings);
			FNetSessionOptions Options;
			Options.NumClients = NumClients;
			Options.bDedicatedServer = bDedicated;
			Options.FrameSeconds = FrameSeconds;
			Options.GameModeClass = AFarmerTestGameMode::StaticClass();
			Options.PopulateWorld = [](UWorld* World) { AddGround(World); };
			Session = std::make_unique<FNetSession>(Options);
			FString Error;
			ASSERT_TRUE(Session->Start(Error)) << Utf8(Error);
			ASSERT_TRUE(Session->StepUntil([&]() {
				for (int32 I = 0; I < NumClients; ++I)
				{
					if (!ClientFarmer(I) || !ServerFarmerOf(I))
					{
						return false;
					}
				}
				return true;
			}));
			Session->Step(2);
		}

		UWorld* Server() const { return Session->GetServerWorld(); }
		UWorld* Client(int32 I = 0) const { return Session->GetClientWorld(I); }
		UVellmoraFarmerComponent* HostFarmer() const
		{
			APlayerController* Host = Session->GetHostController();
			return Host ? FarmerOf(Host->GetPawn()) : nullptr;
		}
		UVellmoraFarmerComponent* ServerFarmerOf(int32 I = 0) const
		{
			APlayerController* PC = Session->GetServerController(I);
			return PC ? FarmerOf(PC->GetPawn()) : nullptr;
		}
		UVellmoraFarmerComponent* ClientFarmer(int32 I = 0) const
		{
			APlayerController* PC = Session->GetClientController(I);
			return PC ? FarmerOf(PC->GetPawn()) : nullptr;
		}

		// The copy of a server object on a client, by its owner's name.
		template <class T>
		T* OnClient(const T* ServerObject, int32 I = 0) const
		{
			const AActor* ServerOwner = ServerObject ? ServerObject->GetOwner() : nullptr;
			for (TActorIterator<AActor> It(Client(I)); It && ServerOwner; ++It)
			{
				if (It->GetFName() == ServerOwner->GetFName())
				{
					return It->FindComponentByClass<T>();
				}
			}
			return nullptr;
		}

		// A field on the server at Where, copied to every client.
		UVellmoraFarmFieldComponent* SpawnField(TFunctionRef<void(UVellmoraFarmFieldComponent*)> Configure, const FVector& Where = FVector::ZeroVector)
		{
			UVellmoraFarmFieldComponent* Field = FieldTest::SpawnField(Server(), Configure, FTransform(Where))->Field;
			Session->StepUntil([&]() {
				for (int32 I = 0; I < Session->GetNumClients(); ++I)
				{
					if (!OnClient(Field, I))
					{
						return false;
					}
				}
				return true;
			});
			return Field;
		}

		// A farm object (water source, compost bin, sprinkler) on a replicated actor of its own on the
		// server, copied to every client.
		template <class T>
		T* SpawnObject(const FVector& Location)
		{
			AActor* Holder = Server()->SpawnActor<AActor>(Location, FRotator::ZeroRotator);
			Holder->SetReplicates(true);
			T* Object = NewObject<T>(Holder);
			Holder->SetRootComponent(Object);
			Object->SetWorldLocation(Location);
			Object->RegisterComponent();
			Session->StepUntil([&]() { return OnClient(Object) != nullptr; });
			return Object;
		}

		// Puts a client's pawn at Location, looking at LookPoint; the client reports it to the server.
		void PlaceClient(int32 I, const FVector& Location, const FVector& LookPoint)
		{
			APlayerController* PC = Session->GetClientController(I);
			PC->GetPawn()->SetActorLocation(Location);
			PC->SetControlRotation(LookAt(PC->GetPawn(), LookPoint));
			Session->Step(2);
		}

		void PlaceHost(const FVector& Location, const FVector& LookPoint)
		{
			APlayerController* PC = Session->GetHostController();
			PC->GetPawn()->SetActorLocation(Location);
			PC->SetControlRotation(LookAt(PC->GetPawn(), LookPoint));
		}

		void StepSeconds(float Seconds) { Session->Step(FMath::Max(1, (int32)(Seconds / FrameSeconds + 0.5f))); }

		UFarmerTestLog* LogOf(UVellmoraFarmerComponent* Farmer)
		{
			UFarmerTestLog* Log = NewObject<UFarmerTestLog>();
			Log->AddToRoot();
			Log->Bind(Farmer);
			Logs.Add(Log);
			return Log;
		}

		void TearDown() override
		{
			for (UFarmerTestLog* Log : Logs)
			{
				Log->RemoveFromRoot();
			}
		}

		static constexpr float FrameSeconds = 1.0f / 30.0f;
		FScopedFarmSettings Settings;
		std::unique_ptr<FNetSession> Session;
		TArray<UFarmerTestLog*> Logs;
	};

	// A farmer net session with a field at the origin on the server, the first client standing in
	// its middle.
	class FarmerFieldNet : public FarmerNet
	{
	protected:
		void StartFarm(int32 NumClients, TFunctionRef<void(UVellmoraFarmFieldComponent*)> Configure)
		{
			Start(NumClients);
			Carrot = LoadCrop(TEXT("DA_Crop_Carrot"));
			ASSERT_NE(Carrot, nullptr);
			Field = SpawnField(Configure);
			OnServer = ServerFarmerOf(0);
			Own = Cast<UFarmerTestFarmer>(ClientFarmer(0));
			PlaceClient(0, FVector(0.0, 0.0, 0.0), FVector(100.0, 0.0, 0.0));
		}

		// A cell of the server's field in a given state, with or without a carrot.
		FVellmoraFarmCell& SetCell(int32 Cell, uint8 Flags, bool bCrop = false)
		{
			FVellmoraFarmCell& Entry = Field->AddCellEntry(Cell);
			Entry.Flags = Flags;
			Entry.CropSlot = bCrop ? Field->AcquireCropSlot(Carrot) : 0;
			Entry.Growth = (Flags & VellmoraCellFlags::Ripe) ? 1.0f : 0.3f;
			Entry.Moisture = 0.5f;
			Entry.Fertility = 0.3f;
			Field->SyncCell(Entry, UVellmoraFarmSubsystem::GetFarmHoursNow(Field));
			return Entry;
		}

		// The request the client sends for a cell of the field, naming its own copy.
		FVellmoraFarmRequest CellRequest(int32 Cell, bool bInteract = false) const
		{
			FVellmoraFarmRequest Request;
			Request.Field = OnClient(Field);
			Request.CellIndex = Cell;
			Request.Location = Field->GetCellLocation(Cell);
			Request.bInteract = bInteract;
			return Request;
		}

		// Sends a request as the client would and waits past the rate limit for the answer.
		void Send(const FVellmoraFarmRequest& Request)
		{
			Access::ServerFarm(Own, Request);
			StepSeconds(0.4f);
		}

		UVellmoraCropDefinition* Carrot = nullptr;
		UVellmoraFarmFieldComponent* Field = nullptr;
		UVellmoraFarmerComponent* OnServer = nullptr;
		UFarmerTestFarmer* Own = nullptr;
	};
}
