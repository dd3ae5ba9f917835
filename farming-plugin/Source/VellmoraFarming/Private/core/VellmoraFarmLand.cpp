/*
 * Lays out one chunk of free land as a farm field, taking its grid from the settings and its id
 * from the chunk coordinates, so server and client build the same id from the replicated Chunk.
 */
#include "core/VellmoraFarmLand.h"

#include "Net/UnrealNetwork.h"
#include "core/VellmoraFarmFieldComponent.h"
#include "core/VellmoraFarmSettings.h"

AVellmoraFarmLand::AVellmoraFarmLand()
{
	Field->GroundSearchDistance = 3000.0f;
	Field->bExcludeBlockedCells = true;
}

void AVellmoraFarmLand::InitChunk(FIntPoint NewChunk)
{
	Chunk = NewChunk;
	if (!Field)
	{
		return;
	}
	const UVellmoraFarmSettings* Settings = UVellmoraFarmSettings::Get();
	Field->Columns = FMath::Clamp(Settings->FreeLandChunkCells, 1, 200);
	Field->Rows = Field->Columns;
	Field->CellSize = FMath::Max(Settings->FreeLandCellSize, 20.0f);
	// Empty, so the field bakes the chunk's own ground at its begin play.
	Field->ClearGroundBake();
	Field->FieldId = MakeFieldId(Chunk);
	Field->MaxSlopeDegrees = Settings->MaxSlopeDegrees;
}

FName AVellmoraFarmLand::MakeFieldId(const FIntPoint& InChunk)
{
	return FName(*FString::Printf(TEXT("FarmLand_%d_%d"), InChunk.X, InChunk.Y));
}

void AVellmoraFarmLand::BeginPlay()
{
	// Must precede Super::BeginPlay, so the field has its size and id when it begins play.
	InitChunk(Chunk);
	Super::BeginPlay();
}

void AVellmoraFarmLand::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	// Sent only with the initial replication; a later change of Chunk would not reach clients.
	DOREPLIFETIME_CONDITION(AVellmoraFarmLand, Chunk, COND_InitialOnly);
}
