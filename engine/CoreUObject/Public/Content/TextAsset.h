#pragma once

#include "CoreMinimal.h"

class UObject;
class UClass;
class FProperty;

// Text assets: content files in the engine's copy/paste text form.
//
//   ; comment (also '#' and '//')
//   Begin Object Class=/Script/Module.Class Name="DA_Name"
//      Key=Value                 one property, value in the property's text form
//      Key[2]=Value              one element of a fixed array (also Key(2)=)
//      +Key=Value                appends one element to a dynamic array
//      Begin Object Class=... Name=...   a subobject, outer is the enclosing object
//      End Object
//   End Object
//
//   Begin Class Name=WBP_X_C Parent=/Script/UMG.UserWidget
//      Key=Value                 properties of the class default object
//      Begin Object ... End Object   subobjects of the class default object
//   End Class
//
// A file holds one or more top-level blocks; the block whose name matches the
// file name is the asset. Header attributes are Key=Value pairs, values quoted
// when they contain spaces. Values run to the end of their line; a value wholly
// in double quotes loses them (with \" and \\ escapes), as in config.

struct COREUOBJECT_API FTextAssetError
{
	FString File;
	int32 Line = 0;
	FString Message;

	// "File:Line: Message"
	FString ToString() const;
};

struct COREUOBJECT_API FTextAssetProperty
{
	FString Key;
	// Element of a fixed array, or -1 for the whole property.
	int32 Index = -1;
	// "+Key=": one more element of a dynamic array.
	bool bAppend = false;
	FString Value;
	int32 Line = 0;
};

struct COREUOBJECT_API FTextAssetAttribute
{
	FString Key;
	FString Value;
};

struct COREUOBJECT_API FTextAssetNode
{
	enum class EKind : uint8
	{
		Object,
		Class,
	};

	EKind Kind = EKind::Object;
	// Object: the "Class=" path. Class: the "Parent=" path.
	FString ClassPath;
	FString Name;
	TArray<FTextAssetAttribute> Attributes;
	TArray<FTextAssetProperty> Properties;
	// Indices into FTextAssetDocument::Nodes, in file order.
	TArray<int32> Children;
	int32 Parent = -1;
	int32 Line = 0;

	const FString* FindAttribute(const TCHAR* Key) const;
};

struct COREUOBJECT_API FTextAssetDocument
{
	FString File;
	TArray<FTextAssetNode> Nodes;
	// Top-level blocks, in file order.
	TArray<int32> Roots;

	// The top-level block of that name, or -1.
	int32 FindRoot(const FString& Name) const;
};

class COREUOBJECT_API FTextAssetParser
{
public:
	// Limits that keep a malformed or hostile file from costing unbounded work: what one file,
	// one block and one "+Key=" list may hold (a map's actors, an actor's lines, its tags).
	static constexpr int64 MaxFileBytes = 32 * 1024 * 1024;
	static constexpr int32 MaxDepth = 32;
	static constexpr int32 MaxBlocks = 65536;
	static constexpr int32 MaxLinesPerBlock = 16384;
	static constexpr int32 MaxAppendsPerKey = 1024;

	// Reads the grammar above. A syntax error stops the parse: false with where and why.
	static bool Parse(const FString& Text, const FString& File, FTextAssetDocument& OutDocument, FTextAssetError& OutError);
	static bool ParseFile(const FString& Filename, FTextAssetDocument& OutDocument, FTextAssetError& OutError);
};

// Imports the property lines of one node into an object, each through its
// property's ImportText. An unknown property or a value that does not import
// (or leaves text behind) is added to OutErrors and skipped, leaving that
// property as it was. Returns true when every line imported.
COREUOBJECT_API bool ImportPropertiesFromTree(UObject* Object, const FTextAssetDocument& Document, int32 NodeIndex, TArray<FTextAssetError>& OutErrors);

// Imports Value into one property whose whole value (all fixed-array
// elements) is at PropertyValue: element Index of a fixed array, or the whole
// property when -1; bAppend adds one element to a dynamic array. A dynamic
// array given a value that is not "(...)" becomes that one element. On failure
// the property keeps its value and OutReason says why.
COREUOBJECT_API bool ImportPropertyValueText(const FProperty* Property, void* PropertyValue, int32 Index, bool bAppend, const FString& Value, UObject* Owner, FString& OutReason);
