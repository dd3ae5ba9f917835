// Delegate and multicast delegate properties; bindings are not saved or imported as text.
#include "UObject/UnrealType.h"

#include "UObject/UObjectInternals.h"
#include "UObject/PropertyFactory.h"
#include "UObject/GCObject.h"
#include "UObject/ScriptDelegates.h"
#include "Serialization/Archive.h"
#include "Misc/OutputDevice.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace UE::CoreUObject::Private;

// Manages reflected single and multicast script delegates that live inside raw object memory. Both
// classes follow one plan: the constructor hands the base class the size of one delegate,
// initialization constructs ArrayDim elements in place, copying assigns between live elements, and
// destruction runs their destructors. Initialization therefore has to come before a copy, a
// comparison or an import on the same memory. Serialization leaves the archive untouched, and text
// can reset a value to unbound but cannot bind it.
FDelegateProperty::FDelegateProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UFunction* InSignature, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, (int32)sizeof(FScriptDelegate), InArrayDim), SignatureFunction(InSignature)
{
}
int32 FDelegateProperty::GetMinAlignment() const { return (int32)alignof(FScriptDelegate); }
FString FDelegateProperty::GetCPPType(FString*, uint32) const { return TEXT("FScriptDelegate"); }
// A null B stands for the default value, so A then matches if it is unbound.
bool FDelegateProperty::Identical(const void* A, const void* B, uint32) const { return B ? *(const FScriptDelegate*)A == *(const FScriptDelegate*)B : !((const FScriptDelegate*)A)->IsBound(); }
// Moves no bytes in either direction, so loading leaves the value as it was before the call.
void FDelegateProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const {}
void FDelegateProperty::ExportTextItem(FString& ValueStr, const void*, const void*, UObject*, int32, UObject*) const { ValueStr += TEXT("None"); }
const TCHAR* FDelegateProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32, UObject*, FOutputDevice* ErrorText) const
{
	FString Token;
	const TCHAR* P = ReadToken(Buffer, Token, true);
	// An empty token counts as None, so a blank value also unbinds.
	if (Token.Equals(TEXT("None"), ESearchCase::IgnoreCase) || Token.IsEmpty())
	{
		((FScriptDelegate*)Data)->Unbind();
		return P;
	}
	// Data has not been touched on this path, so a refused import keeps the old binding.
	ReportImportError(ErrorText, Buffer, TEXT("delegates cannot be bound from text"));
	return nullptr;
}
void FDelegateProperty::InitializeValueInternal(void* Dest) const
{
	// Placement new is needed because Dest holds no live delegate yet; elements lie ElementSize
	// bytes apart.
	for (int32 i = 0; i < ArrayDim; ++i) new ((uint8*)Dest + i * ElementSize) FScriptDelegate();
}
void FDelegateProperty::DestroyValueInternal(void* Dest) const
{
	for (int32 i = 0; i < ArrayDim; ++i) ((FScriptDelegate*)((uint8*)Dest + i * ElementSize))->~FScriptDelegate();
}
// Assigns Count elements, not ArrayDim, so the caller decides how much of a fixed array is copied.
// Dest must already be initialized.
void FDelegateProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	for (int32 i = 0; i < Count; ++i) *(FScriptDelegate*)((uint8*)Dest + i * ElementSize) = *(const FScriptDelegate*)((const uint8*)Src + i * ElementSize);
}

FMulticastDelegateProperty::FMulticastDelegateProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjFlags, int32 InOffset, EPropertyFlags InFlags, UFunction* InSignature, int32 InArrayDim)
	: FProperty(InOwner, InName, InObjFlags, InOffset, InFlags, (int32)sizeof(FMulticastScriptDelegate), InArrayDim), SignatureFunction(InSignature)
{
}
int32 FMulticastDelegateProperty::GetMinAlignment() const { return (int32)alignof(FMulticastScriptDelegate); }
FString FMulticastDelegateProperty::GetCPPType(FString*, uint32) const { return TEXT("FMulticastScriptDelegate"); }
bool FMulticastDelegateProperty::Identical(const void* A, const void* B, uint32) const
{
	// With no B to compare against, an empty invocation list is the default.
	return B ? *(const FMulticastScriptDelegate*)A == *(const FMulticastScriptDelegate*)B : ((const FMulticastScriptDelegate*)A)->Num() == 0;
}
void FMulticastDelegateProperty::SerializeItem(FArchive& Ar, void* Value, const void*) const {}
void FMulticastDelegateProperty::ExportTextItem(FString& ValueStr, const void*, const void*, UObject*, int32, UObject*) const { ValueStr += TEXT("()"); }
const TCHAR* FMulticastDelegateProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32, UObject*, FOutputDevice* ErrorText) const
{
	const TCHAR* P = SkipWhitespace(Buffer);
	// Whitespace is allowed before and inside the brackets, so "( )" clears the list just as "()"
	// does, the form ExportTextItem writes. Text such as "(X)" falls through to the error.
	if (P[0] == TEXT('(') && SkipWhitespace(P + 1)[0] == TEXT(')'))
	{
		((FMulticastScriptDelegate*)Data)->Clear();
		// Repeats the skip to find the closing bracket, then steps one past it so that the caller
		// resumes after the value.
		return SkipWhitespace(P + 1) + 1;
	}
	ReportImportError(ErrorText, Buffer, TEXT("delegates cannot be bound from text"));
	return nullptr;
}
void FMulticastDelegateProperty::InitializeValueInternal(void* Dest) const
{
	for (int32 i = 0; i < ArrayDim; ++i) new ((uint8*)Dest + i * ElementSize) FMulticastScriptDelegate();
}
void FMulticastDelegateProperty::DestroyValueInternal(void* Dest) const
{
	// Runs the destructor in place and frees nothing, since the memory belongs to whoever holds
	// the property value.
	for (int32 i = 0; i < ArrayDim; ++i) ((FMulticastScriptDelegate*)((uint8*)Dest + i * ElementSize))->~FMulticastScriptDelegate();
}
void FMulticastDelegateProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
	// Assignment replaces the whole list in Dest; a byte copy would bypass the delegate's own
	// handling of its storage.
	for (int32 i = 0; i < Count; ++i) *(FMulticastScriptDelegate*)((uint8*)Dest + i * ElementSize) = *(const FMulticastScriptDelegate*)((const uint8*)Src + i * ElementSize);
}
