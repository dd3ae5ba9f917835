// Network receivers from arbitrary bytes. Random bytes rarely get past the datagram checksum, so
// the harness records what a server really sends a joining client and mutates that: a fresh
// client takes the first recorded datagrams, then one recorded datagram with the input laid over
// it (and the input itself), each sealed with a valid checksum. The recorded datagrams acknowledge
// only what a fresh client has sent. The server gets the same bytes from a stranger and from a
// connected client. Nothing may crash, assert or leak.
// When the farming plug-in is linked, the recorded client's pawn farms during the recording: its
// farmer's calls to the server and the server's answers, multicasts and replicated farmer state are
// among the recorded datagrams, and so are a small field's cells, a fast array: whole in the
// field's first message, then as new items, removals and deltas of the members that changed.
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"
#include "Net/BitStream.h"
#include "Net/InProcessNetwork.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#ifdef VE_FUZZ_FARMER
#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "core/VellmoraFarmField.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "farmer/VellmoraFarmerComponent.h"
#endif

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
	struct FHarness
	{
		FInProcessNetwork Network{1};
		UWorld* ServerWorld = nullptr;
		UNetDriver* Server = nullptr;
		TSharedPtr<INetTransport> ServerEnd;
		int32 PeerAddress = 0;
		TSharedPtr<INetTransport> PeerEnd;
		std::vector<TArray<uint8>> Recorded;
		// What the client sent the server.
		std::vector<TArray<uint8>> RecordedUp;
		int32 Inputs = 0;
	};

	UGameInstance* NewGameInstance()
	{
		UGameInstance* GameInstance = NewObject<UGameInstance>(GEngine, UGameInstance::StaticClass());
		GameInstance->InitializeForWorldType(EWorldType::Game);
		return GameInstance;
	}

	UWorld* NewWorld(UGameInstance* GameInstance, ENetMode Mode)
	{
		UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("FuzzMap")), nullptr, true, GameInstance);
		World->SetNetMode(Mode);
		GameInstance->GetWorldContext()->SetCurrentWorld(World);
		if (Mode != NM_Client)
		{
			World->SetGameMode();
		}
		World->InitializeActorsForPlay();
		if (Mode != NM_Client)
		{
			World->BeginPlay();
		}
		return World;
	}

	// The recorded server acknowledges calls of the recorded client that a fuzzed client never
	// made, and a client drops whole a datagram that acknowledges more than it sent, so the copy
	// kept of each datagram acknowledges the client's hello alone.
	TArray<uint8> AckingHelloOnly(const TArray<uint8>& Datagram)
	{
		if (Datagram.Num() <= 4)
		{
			return Datagram;
		}
		FNetBitReader Reader(nullptr, Datagram.GetData(), (int64)(Datagram.Num() - 4) * 8);
		uint8 Magic = 0;
		Reader << Magic;
		const uint32 Ack = Reader.ReadIntPacked();
		const int64 RestBits = Reader.GetBitsLeft();
		if (Reader.IsError() || Ack <= 1)
		{
			return Datagram;
		}
		TArray<uint8> Rest;
		Rest.SetNumZeroed((int32)((RestBits + 7) / 8));
		UE::Net::CopyBits(Datagram.GetData(), Reader.GetPosBits(), Rest.GetData(), 0, RestBits);
		FNetBitWriter Writer;
		Writer << Magic;
		Writer.WriteIntPacked(1);
		Writer.WriteBits(Rest.GetData(), RestBits);
		TArray<uint8> Bytes = Writer.GetBytes();
		UNetDriver::SealDatagram(Bytes);
		return Bytes;
	}

	// With VE_FUZZ_RECORD_DIR set, the recorded datagrams are written there as seeds: "down_<n>"
	// replays the server's first n datagrams to the client (its first byte picks n), "up_<n>" is the
	// client's datagram n as the input itself, without its checksum.
	void WriteSeeds(const FHarness& H)
	{
		const char* Dir = std::getenv("VE_FUZZ_RECORD_DIR");
		if (!Dir)
		{
			return;
		}
		auto Write = [Dir](const std::string& Name, const uint8* Bytes, size_t Size) {
			if (FILE* File = std::fopen((std::string(Dir) + "/" + Name).c_str(), "wb"))
			{
				std::fwrite(Bytes, 1, Size, File);
				std::fclose(File);
			}
		};
		for (size_t I = 0; I < H.Recorded.size() && I < 256; ++I)
		{
			const uint8 Seed[2] = {(uint8)I, 0};
			Write("down_" + std::to_string(I), Seed, sizeof(Seed));
		}
		for (size_t I = 0; I < H.RecordedUp.size(); ++I)
		{
			const TArray<uint8>& Bytes = H.RecordedUp[I];
			Write("up_" + std::to_string(I), Bytes.GetData(), (size_t)FMath::Max(Bytes.Num() - 4, 0));
		}
	}

#ifdef VE_FUZZ_FARMER
	// Every pawn of the server gets a farmer, which replicates to its owner.
	void AddFarmers(UWorld* ServerWorld)
	{
		for (TActorIterator<APawn> It(ServerWorld); It; ++It)
		{
			if (!It->FindComponentByClass<UVellmoraFarmerComponent>())
			{
				UVellmoraFarmerComponent* Farmer = NewObject<UVellmoraFarmerComponent>(*It, FName(TEXT("Farmer")));
				Farmer->StartingPouch = {{FName(TEXT("Carrot")), 2}};
				Farmer->RegisterComponent();
			}
		}
	}

	// A 4 x 4 field away from the players, four of its cells tilled before the client first hears
	// of it.
	UVellmoraFarmFieldComponent* AddField(UWorld* ServerWorld)
	{
		const FTransform Where(FVector(3000.0, 0.0, 0.0));
		AVellmoraFarmField* FieldActor = ServerWorld->SpawnActorDeferred<AVellmoraFarmField>(AVellmoraFarmField::StaticClass(), Where);
		UVellmoraFarmFieldComponent* Field = FieldActor->Field;
		Field->FieldId = TEXT("FuzzPlot");
		Field->Columns = 4;
		Field->Rows = 4;
		Field->bFollowGround = false;
		FieldActor->FinishSpawning(Where);
		for (int32 Cell = 0; Cell < 4; ++Cell)
		{
			Field->TillCell(Cell, nullptr);
		}
		return Field;
	}

	// Later work on the field: member changes of cells the client holds, a new cell, a cleared one.
	void WorkField(UVellmoraFarmFieldComponent* Field, int32 Step)
	{
		if (Step == 0)
		{
			Field->WaterCell(1, 0.9f);
			Field->WaterCell(2, 0.6f);
		}
		else if (Step == 1)
		{
			Field->FertilizeCell(2, 0.5f);
			Field->TillCell(9, nullptr);
		}
		else
		{
			Field->ResetCell(0);
			Field->WaterCell(3, 1.0f);
			Field->FertilizeCell(1, 0.3f);
		}
	}

	// A server call of the client's farmer, with the parameters Fill writes into its block.
	void CallServer(UVellmoraFarmerComponent* Farmer, const TCHAR* Name, TFunctionRef<void(UFunction*, uint8*)> Fill)
	{
		UFunction* Function = Farmer->FindFunction(FName(Name));
		if (!Function)
		{
			return;
		}
		TArray<uint8> Parms;
		Parms.SetNumZeroed(FMath::Max(FMath::Max((int32)Function->ParmsSize, Function->GetStructureSize()), 1));
		Function->InitializeStruct(Parms.GetData());
		Fill(Function, Parms.GetData());
		Farmer->CallRemoteFunction(Function, Parms.GetData(), nullptr, nullptr);
		Function->DestroyStruct(Parms.GetData());
	}

	// The client's player farms: it picks tools, reports a focus, sends use and interact requests
	// the server answers, and eats.
	void Farm(UWorld* ClientWorld)
	{
		APlayerController* PC = ClientWorld->GetFirstPlayerController();
		APawn* Pawn = PC ? PC->GetPawn() : nullptr;
		UVellmoraFarmerComponent* Farmer = Pawn ? Pawn->FindComponentByClass<UVellmoraFarmerComponent>() : nullptr;
		if (!Farmer)
		{
			return;
		}
		Farmer->SetManualTool(EVellmoraFarmTool::Hoe, nullptr);
		CallServer(Farmer, TEXT("ServerReportFocus"), [](UFunction* Function, uint8* Parms) {
			if (FIntProperty* Cell = FindFProperty<FIntProperty>(Function, FName(TEXT("CellIndex"))))
			{
				Cell->SetPropertyValue_InContainer(Parms, 3);
			}
		});
		for (const bool bInteract : {false, true})
		{
			CallServer(Farmer, TEXT("ServerFarm"), [&](UFunction* Function, uint8* Parms) {
				if (FStructProperty* Request = FindFProperty<FStructProperty>(Function, FName(TEXT("Request"))))
				{
					FVellmoraFarmRequest* Value = Request->ContainerPtrToValuePtr<FVellmoraFarmRequest>(Parms);
					Value->bFreeGround = true;
					Value->bInteract = bInteract;
					Value->Location = Pawn->GetActorLocation();
				}
			});
		}
		Farmer->EatFromPouch(FName(TEXT("Carrot")));
	}
#endif

	FHarness& Harness()
	{
		static FHarness* H = [] {
			ProcessNewlyLoadedUObjects();
			FHarness* Made = new FHarness();
			GEngine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
			GEngine->AddToRoot();
			GEngine->Init();
			GEngine->GarbageCollectionFrames = 0;
			Made->ServerWorld = NewWorld(NewGameInstance(), NM_DedicatedServer);
			Made->ServerEnd = Made->Network.CreateEndpoint();
			Made->Server = NewObject<UNetDriver>(GetTransientPackage(), UNetDriver::StaticClass());
			Made->Server->AddToRoot();
			FString Error;
			Made->Server->InitListen(Made->ServerWorld, Made->ServerEnd, Error);

			// A client joins while the harness records the server's datagrams to it.
			UGameInstance* ClientInstance = NewGameInstance();
			FString PlayerError;
			ClientInstance->CreateLocalPlayer(0, PlayerError, false);
			UWorld* ClientWorld = NewWorld(ClientInstance, NM_Client);
			TSharedPtr<INetTransport> ClientEnd = Made->Network.CreateEndpoint();
			Made->PeerAddress = ClientEnd->GetLocalAddress();
			Made->PeerEnd = ClientEnd;
			UNetDriver* Client = NewObject<UNetDriver>(GetTransientPackage(), UNetDriver::StaticClass());
			Client->AddToRoot();
			Client->InitConnect(ClientWorld, ClientEnd, Made->ServerEnd->GetLocalAddress(), Error);
			// The recorded client stays connected (it is never ticked again), so the server has a
			// connection, with a farmer on its pawn, for the inputs that come from its address.
#ifdef VE_FUZZ_FARMER
			UVellmoraFarmFieldComponent* Field = nullptr;
			const int32 FieldWorkFrames[] = {22, 34, 46};
#endif
			for (int32 Frame = 0; Frame < 60; ++Frame)
			{
#ifdef VE_FUZZ_FARMER
				if (Frame == 10)
				{
					AddFarmers(Made->ServerWorld);
					Field = AddField(Made->ServerWorld);
				}
				for (int32 Step = 0; Step < 3; ++Step)
				{
					if (Frame == FieldWorkFrames[Step])
					{
						WorkField(Field, Step);
					}
				}
				if (Frame == 20 || Frame == 35)
				{
					Farm(ClientWorld);
				}
#endif
				Made->Network.AdvanceTime(1.0 / 30.0);
				Made->ServerEnd->Receive([&](int32 From, const TArray<uint8>& Bytes) {
					Made->RecordedUp.push_back(Bytes);
					Made->Server->ReceiveDatagram(From, Bytes.GetData(), Bytes.Num());
				});
				Made->Server->TickDispatch(1.f / 30.f);
				ClientEnd->Receive([&](int32 From, const TArray<uint8>& Bytes) {
					Made->Recorded.push_back(AckingHelloOnly(Bytes));
					Client->ReceiveDatagram(From, Bytes.GetData(), Bytes.Num());
				});
				GEngine->Tick(1.f / 30.f);
				Made->Server->TickFlush(1.f / 30.f);
				Client->TickFlush(1.f / 30.f);
			}
			WriteSeeds(*Made);
			return Made;
		}();
		return *H;
	}

	TArray<uint8> Sealed(TArray<uint8> Bytes)
	{
		UNetDriver::SealDatagram(Bytes);
		return Bytes;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FHarness& H = Harness();
	if (Size > 4096)
	{
		return 0;
	}
	const int32 NumRecorded = (int32)H.Recorded.size();
	const int32 Prefix = (Size > 0 && NumRecorded > 0) ? Data[0] % NumRecorded : 0;

	TArray<uint8> Raw;
	Raw.Append(Data, (int32)Size);
	TArray<uint8> Overlay;
	if (NumRecorded > 0)
	{
		// The recorded datagrams end in their checksum; mutate the body and seal again.
		Overlay = H.Recorded[(size_t)Prefix];
		Overlay.SetNum(Overlay.Num() > 4 ? Overlay.Num() - 4 : 0);
		for (size_t I = 1; I < Size && Overlay.Num() > 0; ++I)
		{
			Overlay[(int32)((I - 1) % (size_t)Overlay.Num())] ^= Data[I];
		}
		if (Size > 1 && (Data[1] & 1))
		{
			Overlay.SetNum(Overlay.Num() * (int32)(Data[1] >> 1) / 128);
		}
	}

	// One client world serves every input; each input gets a fresh driver, and what the previous
	// one spawned is destroyed first.
	static UWorld* World = [] {
		UGameInstance* Instance = NewGameInstance();
		FString PlayerError;
		Instance->CreateLocalPlayer(0, PlayerError, false);
		return NewWorld(Instance, NM_Client);
	}();
	for (AActor* Actor : TArray<AActor*>(World->PersistentLevel->Actors))
	{
		if (Actor && Actor->HasAnyFlags(RF_Transient))
		{
			World->DestroyActor(Actor);
		}
	}
	FString Error;
	UNetDriver* Client = NewObject<UNetDriver>(GetTransientPackage(), UNetDriver::StaticClass());
	Client->AddToRoot();
	// The client's own datagrams go to an address nobody has, so the real server is not involved.
	static TSharedPtr<INetTransport> End = H.Network.CreateEndpoint();
	const int32 ServerAddress = 1 << 30;
	Client->InitConnect(World, End, ServerAddress, Error);
	for (int32 I = 0; I < Prefix; ++I)
	{
		Client->ReceiveDatagram(ServerAddress, H.Recorded[(size_t)I].GetData(), H.Recorded[(size_t)I].Num());
	}
	const TArray<uint8> SealedOverlay = Sealed(Overlay);
	const TArray<uint8> SealedRaw = Sealed(Raw);
	Client->ReceiveDatagram(ServerAddress, SealedOverlay.GetData(), SealedOverlay.Num());
	Client->ReceiveDatagram(ServerAddress, SealedRaw.GetData(), SealedRaw.Num());
	Client->ReceiveDatagram(ServerAddress, Data, (int32)Size);
	Client->TickFlush(1.f / 30.f);
	GEngine->Tick(1.f / 30.f);

	H.Server->ReceiveDatagram(100000 + (H.Inputs % 64), SealedRaw.GetData(), SealedRaw.Num());
	H.Server->ReceiveDatagram(H.PeerAddress, SealedRaw.GetData(), SealedRaw.Num());
	H.Server->ReceiveDatagram(H.PeerAddress, SealedOverlay.GetData(), SealedOverlay.Num());
	H.Server->TickFlush(1.f / 30.f);
	H.Server->TickDispatch(1.f / 30.f);
	H.PeerEnd->Receive([](int32, const TArray<uint8>&) {});

	Client->Shutdown();
	Client->RemoveFromRoot();
	if (++H.Inputs % 128 == 0)
	{
		CollectGarbage(RF_NoFlags);
	}
	return 0;
}
