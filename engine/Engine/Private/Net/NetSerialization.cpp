#include "Net/NetSerialization.h"
#include "Net/BitStream.h"
#include "Net/PackageMap.h"
#include "Net/Serialization/FastArraySerializer.h"
#include "UObject/UnrealType.h"
#include "UObject/EnumProperty.h"
#include "UObject/TextProperty.h"
#include "Math/UnrealMathUtility.h"
#include <cmath>

namespace
{
	// Zigzag keeps small negative numbers small when packed.
	uint32 ZigZag(int32 V) { return ((uint32)V << 1) ^ (uint32)(V >> 31); }
	int32 UnZigZag(uint32 V) { return (int32)(V >> 1) ^ -(int32)(V & 1); }

	int32 QuantizeComponent(float Value, float Scale)
	{
		const double Scaled = (double)Value * Scale;
		if (std::isnan(Scaled))
		{
			return 0;
		}
		const double Clamped = Scaled < -2147483000.0 ? -2147483000.0 : (Scaled > 2147483000.0 ? 2147483000.0 : Scaled);
		return (int32)std::floor(Clamped + 0.5);
	}

	// Returns the scale of a quantised vector struct, 0 for none, -1 for a unit normal.
	float QuantizeScaleOf(const UScriptStruct* Struct)
	{
		static const FName NAME_Q(TEXT("Vector_NetQuantize"));
		static const FName NAME_Q10(TEXT("Vector_NetQuantize10"));
		static const FName NAME_Q100(TEXT("Vector_NetQuantize100"));
		static const FName NAME_QN(TEXT("Vector_NetQuantizeNormal"));
		const FName Name = Struct->GetFName();
		if (Name == NAME_Q) return 1.f;
		if (Name == NAME_Q10) return 10.f;
		if (Name == NAME_Q100) return 100.f;
		if (Name == NAME_QN) return -1.f;
		return 0.f;
	}

	bool SerializeQuantizedVector(float Scale, FArchive& Ar, void* Data)
	{
		float* Components = static_cast<float*>(Data);
		FNetBitWriter* Writer = Ar.IsSaving() ? dynamic_cast<FNetBitWriter*>(&Ar) : nullptr;
		FNetBitReader* Reader = Ar.IsLoading() ? dynamic_cast<FNetBitReader*>(&Ar) : nullptr;
		for (int32 I = 0; I < 3; ++I)
		{
			if (Scale < 0.f)
			{
				// Unit normals: 16 bits per component over [-1, 1].
				if (Writer)
				{
					const float C = std::isnan(Components[I]) ? 0.f : FMath::Clamp(Components[I], -1.f, 1.f);
					uint16 Q = (uint16)std::floor((C + 1.f) * 32767.5f);
					Ar << Q;
				}
				else if (Reader)
				{
					uint16 Q = 0;
					Ar << Q;
					Components[I] = (float)Q / 32767.5f - 1.f;
				}
			}
			else if (Writer)
			{
				Writer->WriteIntPacked(ZigZag(QuantizeComponent(Components[I], Scale)));
			}
			else if (Reader)
			{
				Components[I] = (float)UnZigZag(Reader->ReadIntPacked()) / Scale;
			}
		}
		return !Ar.IsError();
	}

	bool NetSerializeStruct(const UScriptStruct* Struct, FArchive& Ar, UPackageMap* Map, void* Data)
	{
		if (!Struct)
		{
			Ar.SetError();
			return false;
		}
		const float Scale = QuantizeScaleOf(Struct);
		if (Scale != 0.f)
		{
			return SerializeQuantizedVector(Scale, Ar, Data);
		}
		if (Struct->HasNetSerializer())
		{
			bool bSuccess = true;
			Struct->GetCppStructOps()->NetSerialize(Data, Ar, Map, bSuccess);
			if (!bSuccess)
			{
				Ar.SetError();
			}
			return !Ar.IsError();
		}
		return UE::Net::NetSerializeStructMembers(Struct, nullptr, Ar, Map, Data);
	}
}

bool UE::Net::NetSerializeStructMembers(const UStruct* Struct, const UStruct* StopAtSuper, FArchive& Ar, UPackageMap* Map, void* Data)
{
	for (TFieldIterator<FProperty> It(Struct); It && !Ar.IsError(); ++It)
	{
		const FProperty* Property = *It;
		if (Property->HasAnyPropertyFlags(CPF_RepSkip | CPF_Transient) && !Property->HasAnyPropertyFlags(CPF_Net))
		{
			continue;
		}
		if (StopAtSuper && Property->IsInContainer(StopAtSuper))
		{
			continue;
		}
		for (int32 Index = 0; Index < Property->ArrayDim && !Ar.IsError(); ++Index)
		{
			NetSerializeValue(Property, Ar, Map, Property->ContainerPtrToValuePtr<void>(Data, Index));
		}
	}
	return !Ar.IsError();
}

bool UE::Net::NetSerializeValue(const FProperty* Property, FArchive& Ar, UPackageMap* Map, void* Value)
{
	if (!Property || Ar.IsError())
	{
		return false;
	}
	FNetBitWriter* Writer = Ar.IsSaving() ? dynamic_cast<FNetBitWriter*>(&Ar) : nullptr;
	FNetBitReader* Reader = Ar.IsLoading() ? dynamic_cast<FNetBitReader*>(&Ar) : nullptr;

	if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
	{
		if (Writer)
		{
			Writer->WriteBit(Bool->GetPropertyValue(Value) ? 1 : 0);
		}
		else if (Reader)
		{
			Bool->SetPropertyValue(Value, Reader->ReadBit() != 0);
		}
		else
		{
			Property->SerializeItem(Ar, Value, nullptr);
		}
		return !Ar.IsError();
	}
	if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
	{
		return NetSerializeStruct(Struct->Struct, Ar, Map, Value);
	}
	if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
	{
		if (!Array->Inner || (!Writer && !Reader))
		{
			Ar.SetError();
			return false;
		}
		FScriptArrayHelper Helper(Array, Value);
		if (Writer)
		{
			const int32 Num = Helper.Num() > MaxNetArrayNum ? MaxNetArrayNum : Helper.Num();
			Writer->WriteIntPacked((uint32)Num);
			for (int32 I = 0; I < Num && !Ar.IsError(); ++I)
			{
				NetSerializeValue(Array->Inner, Ar, Map, Helper.GetRawPtr(I));
			}
		}
		else
		{
			const int32 Num = Reader->ReadCount(MaxNetArrayNum, 1);
			if (Reader->IsError())
			{
				return false;
			}
			Helper.Resize(Num);
			for (int32 I = 0; I < Num && !Ar.IsError(); ++I)
			{
				NetSerializeValue(Array->Inner, Ar, Map, Helper.GetRawPtr(I));
			}
			if (Ar.IsError())
			{
				Helper.Resize(0);
			}
		}
		return !Ar.IsError();
	}
	if (const FObjectPropertyBase* ObjectProp = CastField<FObjectPropertyBase>(Property))
	{
		if (!CastField<FSoftObjectProperty>(Property))
		{
			UObject* Object = Ar.IsSaving() ? ObjectProp->GetObjectPropertyValue(Value) : nullptr;
			if (Map)
			{
				if (!Map->SerializeObject(Ar, ObjectProp->PropertyClass, Object))
				{
					Ar.SetError();
				}
			}
			else
			{
				Ar << Object;
			}
			if (Ar.IsLoading())
			{
				if (Ar.IsError() || (Object && ObjectProp->PropertyClass && !Object->IsA(ObjectProp->PropertyClass)))
				{
					Object = nullptr;
				}
				FString Reason;
				if (Object && !ObjectProp->AllowObject(Object, Reason))
				{
					Object = nullptr;
				}
				ObjectProp->SetObjectPropertyValue(Value, Object);
			}
			return !Ar.IsError();
		}
	}
	// Wider integers are packed: small values (ids, indices, counts) take a byte or two.
	if (Writer || Reader)
	{
		const bool bSigned32 = CastField<FIntProperty>(Property) || CastField<FInt16Property>(Property);
		const bool bUnsigned32 = CastField<FUInt32Property>(Property) || CastField<FUInt16Property>(Property);
		const bool bSigned64 = CastField<FInt64Property>(Property) != nullptr;
		const bool bUnsigned64 = CastField<FUInt64Property>(Property) != nullptr;
		if (bSigned32 || bUnsigned32 || bSigned64 || bUnsigned64)
		{
			const FNumericProperty* Numeric = CastField<FNumericProperty>(Property);
			if (Writer)
			{
				if (bSigned32 || bSigned64)
				{
					const int64 V = Numeric->GetSignedIntPropertyValue(Value);
					Writer->WriteIntPacked64(((uint64)V << 1) ^ (uint64)(V >> 63));
				}
				else
				{
					Writer->WriteIntPacked64(Numeric->GetUnsignedIntPropertyValue(Value));
				}
			}
			else
			{
				const uint64 Raw = Reader->ReadIntPacked64();
				if (bSigned32 || bSigned64)
				{
					const int64 V = (int64)(Raw >> 1) ^ -(int64)(Raw & 1);
					if (bSigned32 && !Numeric->CanHoldValue(V))
					{
						Reader->SetError();
						return false;
					}
					Numeric->SetIntPropertyValue(Value, V);
				}
				else
				{
					if (bUnsigned32 && !Numeric->CanHoldValue((int64)Raw))
					{
						Reader->SetError();
						return false;
					}
					Numeric->SetIntPropertyValue(Value, Raw);
				}
			}
			return !Ar.IsError();
		}
	}
	if (CastField<FMapProperty>(Property) || CastField<FSetProperty>(Property) || CastField<FDelegateProperty>(Property) ||
		CastField<FMulticastDelegateProperty>(Property))
	{
		// Containers keyed by hash and delegates do not travel; replication leaves them out.
		return !Ar.IsError();
	}
	Property->SerializeItem(Ar, Value, nullptr);
	return !Ar.IsError();
}

bool UE::Net::FastArray::SerializeItemMembers(const UScriptStruct* ItemStruct, FArchive& Ar, UPackageMap* Map, void* Item)
{
	return UE::Net::NetSerializeStructMembers(ItemStruct, nullptr, Ar, Map, Item);
}
