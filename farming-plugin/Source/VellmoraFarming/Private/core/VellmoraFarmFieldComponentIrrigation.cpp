// Irrigation from the world's sprinklers: which cells they reach and how moist they keep them.

#include "core/VellmoraFarmFieldComponent.h"

#include "Engine/World.h"
#include "core/VellmoraFarmSubsystem.h"
#include "farmer/VellmoraFarmSprinklerComponent.h"

namespace
{
	// A sprinkler that waters, as the cells see it.
	struct FSprinklerReach
	{
		float X;
		float Y;
		float RadiusSquared;
		float Level;
	};

	// Horizontal reach to a point; the height between them does not matter.
	bool Reaches(const FSprinklerReach& Sprinkler, float X, float Y)
	{
		const float DX = Sprinkler.X - X;
		const float DY = Sprinkler.Y - Y;
		return DX * DX + DY * DY <= Sprinkler.RadiusSquared;
	}

	// The highest moisture level of the sprinklers that reach the point; 0 when none does.
	float LevelAt(const TArray<FSprinklerReach>& Sprinklers, const FVector& Point)
	{
		float Level = 0.0f;
		for (const FSprinklerReach& Sprinkler : Sprinklers)
		{
			if (Reaches(Sprinkler, Point.X, Point.Y))
			{
				Level = FMath::Max(Level, Sprinkler.Level);
			}
		}
		return Level;
	}

	// The watering sprinklers of the registry. With an area (the bounds of the cell centres), only
	// those that reach into it: the nearest point of the area is tested with the same arithmetic as a
	// cell, and rounding is monotonic, so a sprinkler left out reaches no cell of the area.
	void GatherWatering(const UVellmoraFarmSubsystem* Subsystem, const FBox* Area, TArray<FSprinklerReach>& Out)
	{
		if (!Subsystem)
		{
			return;
		}
		for (const TWeakObjectPtr<UVellmoraFarmSprinklerComponent>& Entry : Subsystem->RegisteredSprinklers)
		{
			const UVellmoraFarmSprinklerComponent* Sprinkler = Entry.Get();
			if (!Sprinkler || !Sprinkler->IsWatering())
			{
				continue;
			}
			const FVector Location = Sprinkler->GetComponentLocation();
			const FSprinklerReach Reach{Location.X, Location.Y, Sprinkler->Radius * Sprinkler->Radius, Sprinkler->MoistureLevel};
			if (Area && !Reaches(Reach, FMath::Clamp(Location.X, Area->Min.X, Area->Max.X), FMath::Clamp(Location.Y, Area->Min.Y, Area->Max.Y)))
			{
				continue;
			}
			Out.Add(Reach);
		}
	}

	void SetIrrigation(FVellmoraFarmCell& Cell, float Level)
	{
		Cell.IrrigationLevel = Level;
		Cell.SetFlag(VellmoraCellFlags::Irrigated, Level > 0.0f);
	}

	const UVellmoraFarmSubsystem* SubsystemOf(const UWorld* World)
	{
		return World ? World->GetSubsystem<UVellmoraFarmSubsystem>() : nullptr;
	}
}

void UVellmoraFarmFieldComponent::RefreshIrrigation()
{
	const UVellmoraFarmSubsystem* Subsystem = SubsystemOf(GetWorld());
	if (Subsystem)
	{
		SeenIrrigationVersion = Subsystem->IrrigationVersion;
	}
	if (!HasFieldAuthority())
	{
		return;
	}
	// The time before the change is simulated with the old irrigation.
	const double Now = UVellmoraFarmSubsystem::GetFarmHoursNow(this);
	SimulateTo(Now, false);

	// Where the cells are first, so that only the sprinklers that reach into the field are walked
	// for every cell.
	TArray<FVector> Points;
	Points.Reserve(Cells.Items.Num());
	FBox Area(ForceInit);
	for (const FVellmoraFarmCell& Cell : Cells.Items)
	{
		const FVector Point = GetCellLocation(Cell.Index);
		Points.Add(Point);
		Area += Point;
	}
	TArray<FSprinklerReach> Sprinklers;
	GatherWatering(Subsystem, &Area, Sprinklers);

	// Decide first, then publish by index: an OnCellChanged listener may add or remove entries.
	TArray<int32> Changed;
	for (int32 Position = 0; Position < Cells.Items.Num(); ++Position)
	{
		FVellmoraFarmCell& Cell = Cells.Items[Position];
		const uint8 OldFlags = Cell.Flags;
		const float OldLevel = Cell.IrrigationLevel;
		SetIrrigation(Cell, LevelAt(Sprinklers, Points[Position]));
		if (Cell.Flags == OldFlags && FMath::Abs(Cell.IrrigationLevel - OldLevel) <= 0.00000001f)
		{
			continue;
		}
		if (Cell.HasFlag(VellmoraCellFlags::Irrigated))
		{
			Cell.Moisture = FMath::Max(Cell.Moisture, Cell.IrrigationLevel);
		}
		Changed.Add(Cell.Index);
	}
	for (const int32 CellIndex : Changed)
	{
		FVellmoraFarmCell* Cell = FindCellEntry(CellIndex);
		if (!Cell)
		{
			continue;
		}
		SyncCell(*Cell, Now);
		RefreshCellVisual(CellIndex);
		BroadcastCellChanged(CellIndex);
	}
}

void UVellmoraFarmFieldComponent::UpdateCellIrrigation(FVellmoraFarmCell& Cell)
{
	TArray<FSprinklerReach> Sprinklers;
	GatherWatering(SubsystemOf(GetWorld()), nullptr, Sprinklers);
	SetIrrigation(Cell, LevelAt(Sprinklers, GetCellLocation(Cell.Index)));
}
