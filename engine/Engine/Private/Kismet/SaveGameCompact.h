#pragma once

#include "CoreMinimal.h"

class UStruct;

// The compact payload of a save file (format 2). Names, type tags and strings are written once per
// file in a string table; a struct's fields are written as (name, type tag, array index, wire kind,
// value); an array of structs writes its field layout once and then each element's values in that
// order. Fields are matched by name and type tag on load, and a field the reader does not know, or
// knows with another type, is skipped by its wire kind.
//
//   payload  := varuint string count, (varuint UTF-8 length, bytes)*, struct body
//   struct   := (varuint name index + 1, varuint tag index, varuint array index, kind, value)*, 0
//   kind     := one byte; an array's kind byte is followed by its element's kind
//   array    := varuint count, then for struct elements: varuint field count,
//               (varuint name index, varuint tag index, varuint array index, kind)*, then the
//               elements' values field by field; for other elements: the values
//   values   := bool one byte; integers LEB128 (signed ones zigzag); float and double raw
//               little-endian; names, strings and soft paths a varuint string index; anything else
//               (texts, maps, sets, object references, opaque structs) a varuint length and the
//               bytes of the tagged form
namespace VeSaveGameCompact
{
	// SaveGame properties of Data (fields equal to Defaults left out when Defaults is given).
	bool Write(const UStruct* Struct, const uint8* Data, const uint8* Defaults, TArray<uint8>& OutPayload, FString& OutError);
	// Fills Data from a payload; false with a reason when it is malformed.
	bool Read(const UStruct* Struct, uint8* Data, const uint8* Payload, int64 NumBytes, FString& OutError);
}
