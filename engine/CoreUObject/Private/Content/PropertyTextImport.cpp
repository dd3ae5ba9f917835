/*
 * Applies textual property values to objects through reflection. ImportPropertiesFromTree finds
 * the property for each line of a node and passes the text to ImportPropertyValueText, which edits
 * a temporary copy and writes it back only on success. ImportValueInPlace chooses between
 * appending, setting one element and replacing the whole value, and ImportOne does the parsing in
 * each case. Failures come back as a reason string, which the tree import turns into an error with
 * file and line.
 */
#include "Content/PropertyTextImport.h"

#include "Misc/VeStringUtil.h"
#include "Content/TextAsset.h"
#include "Misc/OutputDevice.h"

#include <cstring>
#include <new>

using namespace VeString;

namespace VeContent
{
	namespace
	{
		// Keeps the first message a property reports while importing.
		class FImportErrorCapture : public FOutputDevice
		{
		public:
			virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
			{
				if (Message.IsEmpty() && V) Message = V;
			}
			FString Message;
		};

		FString Excerpt(const FString& Text)
		{
			// Text of up to 80 characters is kept whole; 81 or more becomes 77 plus three dots,
			// again 80.
			return Text.Len() > 80 ? Text.Left(77) + TEXT("...") : Text;
		}

		// Succeeds only if the property accepts the text and nothing but whitespace follows, so a
		// number followed by "x" is refused. By then Data may already have been written, so
		// callers must be ready to discard or undo it.
		bool ImportOne(const FProperty* Property, void* Data, const FString& Text, UObject* Owner, FString& OutReason)
		{
			FImportErrorCapture Errors;
			const TCHAR* Start = *Text;
			const TCHAR* End = Property->ImportText(Start, Data, PPF_None, Owner, &Errors);
			if (!End)
			{
				// The property's own message is preferred; the general one, naming the expected
				// type, fills in when it reported none.
				OutReason = Errors.Message.IsEmpty()
					? FString::Printf(TEXT("'%s' is not a valid %s"), *Excerpt(Text), *Property->GetCPPType())
					: Errors.Message;
				return false;
			}
			while (*End && IsSpace(*End)) ++End;
			if (*End)
			{
				OutReason = FString::Printf(TEXT("unexpected text after the value: '%s'"), *Excerpt(FString(End)));
				return false;
			}
			return true;
		}
	}

	FTempPropertyValue::FTempPropertyValue(const FProperty* InProperty, const void* CopyFrom)
		: Property(InProperty)
		, Alignment(static_cast<size_t>(InProperty->GetMinAlignment() > 0 ? InProperty->GetMinAlignment() : 1))
	{
		// Asks for at least one byte even if the property reports no size.
		const size_t Size = static_cast<size_t>(Property->GetSize() > 0 ? Property->GetSize() : 1);
		Data = ::operator new(Size, std::align_val_t(Alignment));
		// Bytes that InitializeValue does not touch, such as padding, start out as zero.
		std::memset(Data, 0, Size);
		Property->InitializeValue(Data);
		// Copying assigns into an existing value, so it has to follow InitializeValue.
		if (CopyFrom) Property->CopyCompleteValue(Data, CopyFrom);
	}

	FTempPropertyValue::~FTempPropertyValue()
	{
		// The value may own memory of its own, so it is destroyed before its storage is freed. The
		// delete must name the same alignment as the new.
		Property->DestroyValue(Data);
		::operator delete(Data, std::align_val_t(Alignment));
	}

	// Does nothing when the property is not a dynamic array.
	void EmptyArrayValue(const FProperty* Property, void* PropertyValue)
	{
		if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			FScriptArrayHelper Helper(Array, PropertyValue);
			Helper.EmptyValues();
		}
	}

	// Append takes precedence over Index, and a negative Index means that none was given. On
	// failure the value may be left half changed, for example emptied or resized, so pass a
	// temporary when the old value matters.
	bool ImportValueInPlace(const FProperty* Property, void* PropertyValue, int32 Index, bool bAppend, const FString& Text, UObject* Owner, FString& OutReason)
	{
		// Array stays null for fixed arrays, which are indexed through ArrayDim and ElementSize
		// further down.
		const FArrayProperty* Array = Property->ArrayDim == 1 ? CastField<FArrayProperty>(Property) : nullptr;
		if (bAppend)
		{
			if (!Array)
			{
				OutReason = TEXT("'+' adds to dynamic arrays only");
				return false;
			}
			FScriptArrayHelper Helper(Array, PropertyValue);
			// Tested before adding, so an array may reach the limit exactly but not pass it.
			if (Helper.Num() >= MaxImportedArrayElements)
			{
				OutReason = TEXT("too many array elements");
				return false;
			}
			const int32 At = Helper.AddValue();
			if (!ImportOne(Array->Inner, Helper.GetRawPtr(At), Text, Owner, OutReason))
			{
				// Takes the new element out again, so a failed append leaves the array at its
				// former length.
				Helper.RemoveValues(At);
				return false;
			}
			return true;
		}

		if (Index >= 0)
		{
			if (Property->ArrayDim > 1)
			{
				if (Index >= Property->ArrayDim)
				{
					OutReason = FString::Printf(TEXT("index %d is past the end of the fixed array of %d"), Index, Property->ArrayDim);
					return false;
				}
				// Steps by element size: index 2 with 4-byte elements writes at byte 8.
				return ImportOne(Property, static_cast<uint8*>(PropertyValue) + static_cast<size_t>(Index) * Property->ElementSize, Text, Owner, OutReason);
			}
			if (!Array)
			{
				OutReason = TEXT("an index applies to arrays only");
				return false;
			}
			if (Index >= MaxImportedArrayElements)
			{
				OutReason = TEXT("array index too large");
				return false;
			}
			FScriptArrayHelper Helper(Array, PropertyValue);
			// Grows the array just enough. Index 5 on two elements makes it six long, with 2 to 4
			// added as fillers; a lower index leaves the length alone.
			if (Helper.Num() <= Index) Helper.Resize(Index + 1);
			return ImportOne(Array->Inner, Helper.GetRawPtr(Index), Text, Owner, OutReason);
		}

		if (Array)
		{
			// The trimmed copy only decides which form the text has; the import gets the original
			// text.
			const FStr16 Trimmed = Trim(ToStd(Text));
			FScriptArrayHelper Helper(Array, PropertyValue);
			// Blank text is a valid value meaning an empty array.
			if (Trimmed.empty())
			{
				Helper.EmptyValues();
				return true;
			}
			if (Trimmed[0] == u'(')
			{
				if (ImportOne(Property, PropertyValue, Text, Owner, OutReason)) return true;
				// "(A=1,B=2)" for an array of structs is one element, not a list.
				if (!CastField<FStructProperty>(Array->Inner)) return false;
				// The second attempt's message is dropped, so OutReason keeps explaining why the
				// text failed as a list.
				FString ElementReason;
				// Clears whatever the failed list import left behind before the single element is
				// added.
				Helper.EmptyValues();
				const int32 At = Helper.AddValue();
				if (ImportOne(Array->Inner, Helper.GetRawPtr(At), Text, Owner, ElementReason)) return true;
				return false;
			}
			// A bare value replaces the whole array with one element: 7 applied to (1,2,3) leaves
			// (7).
			Helper.EmptyValues();
			const int32 At = Helper.AddValue();
			return ImportOne(Array->Inner, Helper.GetRawPtr(At), Text, Owner, OutReason);
		}

		// A fixed array without an index: its first element, as the engine does.
		return ImportOne(Property, PropertyValue, Text, Owner, OutReason);
	}
}

bool ImportPropertyValueText(const FProperty* Property, void* PropertyValue, int32 Index, bool bAppend, const FString& Value, UObject* Owner, FString& OutReason)
{
	if (!Property || !PropertyValue)
	{
		OutReason = TEXT("no property");
		return false;
	}
	// Starting from the current value lets an append or an indexed write keep the other elements.
	// If the import fails, Temp is discarded and the property stays as it was.
	VeContent::FTempPropertyValue Temp(Property, PropertyValue);
	if (!VeContent::ImportValueInPlace(Property, Temp.Get(), Index, bAppend, Value, Owner, OutReason)) return false;
	Temp.CopyTo(PropertyValue);
	return true;
}

// A null object or an invalid node returns false without adding an error. Otherwise false means at
// least one line failed, and the lines that succeeded stay applied. Lines run in order, so an
// assignment of 1 followed by an append of 2 gives an array of both.
bool ImportPropertiesFromTree(UObject* Object, const FTextAssetDocument& Document, int32 NodeIndex, TArray<FTextAssetError>& OutErrors)
{
	if (!Object || !Document.Nodes.IsValidIndex(NodeIndex)) return false;
	const FTextAssetNode& Node = Document.Nodes[NodeIndex];
	UClass* Class = Object->GetClass();
	bool bAllOk = true;
	for (const FTextAssetProperty& Line : Node.Properties)
	{
		FTextAssetError Error;
		Error.File = Document.File;
		Error.Line = Line.Line;
		// Names compare without regard to case, so the key's spelling may differ from the
		// property's in case.
		FProperty* Property = FindFProperty<FProperty>(Class, FName(*Line.Key));
		if (!Property)
		{
			Error.Message = FString::Printf(TEXT("%s has no property '%s'"), *Class->GetName(), *Line.Key);
			OutErrors.Add(Error);
			bAllOk = false;
			// Moves on to the next line, so one pass collects the errors of the whole node.
			continue;
		}
		FString Reason;
		if (!ImportPropertyValueText(Property, Property->ContainerPtrToValuePtr<void>(Object), Line.Index, Line.bAppend, Line.Value, Object, Reason))
		{
			Error.Message = FString::Printf(TEXT("%s.%s: %s"), *Class->GetName(), *Line.Key, *Reason);
			OutErrors.Add(Error);
			bAllOk = false;
		}
	}
	return bAllOk;
}
