// The field's save record; a stub (the record names the field, nothing more) until it is built.

#include "core/VellmoraFarmFieldComponent.h"

FVellmoraFarmFieldSaveData UVellmoraFarmFieldComponent::GetFieldSaveData()
{
	FVellmoraFarmFieldSaveData Record;
	Record.FieldId = GetResolvedFieldId();
	return Record;
}

void UVellmoraFarmFieldComponent::LoadFieldSaveData(const FVellmoraFarmFieldSaveData& Data)
{
}
