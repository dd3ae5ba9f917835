/*
 * Turns the text of an asset file into a flat list of blocks and reports the first fault with its
 * file and line. ParseFile checks existence and size, loads the text and hands it to Parse, which
 * walks it once, line by line. A stack holds the indices of the open blocks, so a property line
 * belongs to the innermost one. Blocks refer to parents and children by index into Nodes, because
 * that array grows while it is being filled. After a failure the document may hold the blocks read
 * so far, so callers must go by the return value.
 */
#include "Content/TextAsset.h"

#include "Misc/VeStringUtil.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"

using namespace VeString;

FString FTextAssetError::ToString() const
{
	// Gives for example "Town.vasset:12: expected a property name". The loader also uses this
	// whole string as the key that keeps a fault from being logged twice.
	return FString::Printf(TEXT("%s:%d: %s"), *File, Line, *Message);
}

// Attribute names match in any case. If a header repeats a key, both entries are stored and the
// first one wins here. The pointer leads into Attributes, so it holds only while that array is
// unchanged; null means the key is absent, while "Key=" gives an empty string.
const FString* FTextAssetNode::FindAttribute(const TCHAR* Key) const
{
	const FStr16 K(Key);
	for (const FTextAssetAttribute& A : Attributes)
	{
		if (EqualsNoCase(ToStd(A.Key), K)) return &A.Value;
	}
	return nullptr;
}

// The result is an index into Nodes, not into Roots. Nested blocks are not searched, and -1 means
// no top-level block has the name.
int32 FTextAssetDocument::FindRoot(const FString& Name) const
{
	const FStr16 N = ToStd(Name);
	for (int32 Root : Roots)
	{
		if (EqualsNoCase(ToStd(Nodes[Root].Name), N)) return Root;
	}
	return -1;
}

namespace
{
	bool IsIdentChar(char16_t C)
	{
		return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_';
	}

	// Object and class names: what a path segment can carry.
	bool IsValidObjectName(const FStr16& Name)
	{
		// One to 1024 characters pass; the characters refused below include '.', ':' and '/',
		// which separate the parts of an object path.
		if (Name.empty() || Name.size() > 1024) return false;
		for (char16_t C : Name)
		{
			if (C < 32 || FStr16(u" ./:\\\"'*?<>|,").find(C) != FStr16::npos) return false;
		}
		return true;
	}

	// "Key=Value Key2="quoted value"" after the Begin keyword.
	bool ParseAttributes(const FStr16& S, TArray<FTextAssetAttribute>& Out, FString& OutReason)
	{
		// One cursor runs over the header and each round reads one pair: Name="My Map"
		// Class=/Script/A.B yields two attributes, the first with its blank kept.
		size_t I = 0;
		while (true)
		{
			while (I < S.size() && IsSpace(S[I])) ++I;
			if (I >= S.size()) return true;
			const size_t KeyStart = I;
			while (I < S.size() && IsIdentChar(S[I])) ++I;
			// No blank may stand between key and '=' here, unlike on property lines.
			if (I == KeyStart || I >= S.size() || S[I] != u'=')
			{
				OutReason = TEXT("expected Key=Value in the block header");
				return false;
			}
			Out.AddDefaulted();
			FTextAssetAttribute& A = Out.Last();
			A.Key = FromStd(S.substr(KeyStart, I - KeyStart));
			++I;
			FStr16 Value;
			// A value counts as quoted only if the quote comes right after '='. Otherwise it runs
			// to the next blank, and quotes inside it are kept as text.
			if (I < S.size() && S[I] == u'"')
			{
				++I;
				bool bClosed = false;
				for (; I < S.size(); ++I)
				{
					// A backslash takes the next character literally, so \" does not end the
					// value. A backslash as the very last character has nothing to escape; it is
					// stored and the value then fails as unterminated.
					if (S[I] == u'\\' && I + 1 < S.size())
					{
						Value.push_back(S[++I]);
						continue;
					}
					if (S[I] == u'"')
					{
						bClosed = true;
						++I;
						break;
					}
					Value.push_back(S[I]);
				}
				if (!bClosed)
				{
					OutReason = TEXT("unterminated quoted value in the block header");
					return false;
				}
			}
			else
			{
				while (I < S.size() && !IsSpace(S[I])) Value.push_back(S[I++]);
			}
			A.Value = FromStd(Value);
		}
	}

	// "Begin Object" / "End Class": the keyword pair at the start of a line,
	// separated by blanks, any case. Returns the rest of the line through OutRest.
	bool MatchKeywords(const FStr16& Line, const char16_t* First, const char16_t* Second, FStr16& OutRest)
	{
		const FStr16 A(First), B(Second);
		if (!StartsWithNoCase(Line, A)) return false;
		size_t I = A.size();
		// At least one blank must separate the keywords, so "BeginObject" does not match.
		if (I >= Line.size() || !IsSpace(Line[I])) return false;
		while (I < Line.size() && IsSpace(Line[I])) ++I;
		if (!StartsWithNoCase(Line.substr(I), B)) return false;
		I += B.size();
		// The second keyword must end at a blank or at the end of the line, so "Begin Objects" is
		// not taken for a block. OutRest is written only on a full match.
		if (I < Line.size() && !IsSpace(Line[I])) return false;
		OutRest = Line.substr(I);
		return true;
	}
}

bool FTextAssetParser::Parse(const FString& Text, const FString& File, FTextAssetDocument& OutDocument, FTextAssetError& OutError)
{
	OutDocument = FTextAssetDocument();
	OutDocument.File = File;
	const FStr16 All = ToStd(Text);
	TArray<int32> Stack;
	// Per open block: how many "+Key=" lines each key has had.
	TArray<TMap<FString, int32>> Appends;

	// Fills in the error and returns false, so each check can leave with "return Fail(...)".
	// Success never touches OutError.
	auto Fail = [&](int32 Line, const FString& Message)
	{
		OutError.File = File;
		OutError.Line = Line;
		OutError.Message = Message;
		return false;
	};

	FLineReader Lines(All);
	FStr16 Line;
	while (Lines.Next(Line))
	{
		const int32 LineNo = Lines.GetLineNumber();
		if (Line.empty() || Line[0] == u';' || Line[0] == u'#' || Line.compare(0, 2, u"//") == 0) continue;

		FStr16 Rest;
		const bool bBeginObject = MatchKeywords(Line, u"Begin", u"Object", Rest);
		const bool bBeginClass = !bBeginObject && MatchKeywords(Line, u"Begin", u"Class", Rest);
		if (bBeginObject || bBeginClass)
		{
			// Checked before the push, so MaxDepth blocks may be open at once and the next Begin
			// is refused.
			if (Stack.Num() >= MaxDepth) return Fail(LineNo, TEXT("blocks are nested too deeply"));
			if (bBeginClass && Stack.Num() > 0) return Fail(LineNo, TEXT("a class block must be at the top level"));
			FTextAssetNode Node;
			Node.Kind = bBeginClass ? FTextAssetNode::EKind::Class : FTextAssetNode::EKind::Object;
			Node.Line = LineNo;
			FString Reason;
			if (!ParseAttributes(Rest, Node.Attributes, Reason)) return Fail(LineNo, Reason);
			const FString* Name = Node.FindAttribute(TEXT("Name"));
			const FString* ClassPath = Node.FindAttribute(bBeginClass ? TEXT("Parent") : TEXT("Class"));
			if (!Name || !IsValidObjectName(ToStd(*Name))) return Fail(LineNo, TEXT("the block needs a valid Name="));
			if (!ClassPath || ClassPath->IsEmpty())
			{
				return Fail(LineNo, bBeginClass ? TEXT("a class block needs Parent=") : TEXT("an object block needs Class="));
			}
			Node.Name = *Name;
			Node.ClassPath = *ClassPath;
			// The index the node will get once it is added below. It is linked to its parent or to
			// Roots first; no check in between can fail except the block limit, which comes before
			// any linking. Parents therefore always have a lower index than their children.
			const int32 Index = OutDocument.Nodes.Num();
			if (Index >= MaxBlocks) return Fail(LineNo, FString::Printf(TEXT("the file holds more than %d blocks"), MaxBlocks));
			if (Stack.Num() > 0)
			{
				Node.Parent = Stack.Last();
				OutDocument.Nodes[Stack.Last()].Children.Add(Index);
			}
			else
			{
				OutDocument.Roots.Add(Index);
			}
			OutDocument.Nodes.Add(Node);
			Stack.Add(Index);
			// Stack and Appends grow and shrink together, so Appends.Last() always counts for the
			// innermost open block.
			Appends.Add(TMap<FString, int32>());
			continue;
		}

		const bool bEndObject = MatchKeywords(Line, u"End", u"Object", Rest);
		const bool bEndClass = !bEndObject && MatchKeywords(Line, u"End", u"Class", Rest);
		if (bEndObject || bEndClass)
		{
			if (!Trim(Rest).empty()) return Fail(LineNo, TEXT("unexpected text after End"));
			if (Stack.Num() == 0) return Fail(LineNo, TEXT("End without a matching Begin"));
			const FTextAssetNode& Open = OutDocument.Nodes[Stack.Last()];
			const bool bOpenIsClass = Open.Kind == FTextAssetNode::EKind::Class;
			if (bOpenIsClass != bEndClass)
			{
				return Fail(LineNo, FString::Printf(TEXT("%s closes the block opened on line %d, which is a %s"),
					bEndClass ? TEXT("End Class") : TEXT("End Object"), Open.Line, bOpenIsClass ? TEXT("class") : TEXT("object")));
			}
			Stack.Pop();
			Appends.Pop();
			continue;
		}

		if (Stack.Num() == 0) return Fail(LineNo, TEXT("property line outside of a Begin/End block"));

		FTextAssetProperty Prop;
		Prop.Line = LineNo;
		size_t I = 0;
		if (Line[0] == u'+')
		{
			Prop.bAppend = true;
			I = 1;
		}
		const size_t KeyStart = I;
		while (I < Line.size() && IsIdentChar(Line[I])) ++I;
		if (I == KeyStart) return Fail(LineNo, TEXT("expected a property name"));
		Prop.Key = FromStd(Line.substr(KeyStart, I - KeyStart));
		if (I < Line.size() && (Line[I] == u'[' || Line[I] == u'('))
		{
			const char16_t Close = Line[I] == u'[' ? u']' : u')';
			++I;
			int64 Index = 0;
			const size_t DigitsStart = I;
			while (I < Line.size() && Line[I] >= u'0' && Line[I] <= u'9' && I - DigitsStart < 6) Index = Index * 10 + (Line[I++] - u'0');
			if (I == DigitsStart || I >= Line.size() || Line[I] != Close) return Fail(LineNo, TEXT("bad array index after the property name"));
			++I;
			if (Prop.bAppend) return Fail(LineNo, TEXT("'+' and an index cannot be combined"));
			Prop.Index = static_cast<int32>(Index);
		}
		while (I < Line.size() && IsSpace(Line[I])) ++I;
		if (I >= Line.size() || Line[I] != u'=') return Fail(LineNo, TEXT("expected '=' after the property name"));
		Prop.Value = FromStd(UnquoteValue(Trim(Line.substr(I + 1))));
		FTextAssetNode& Owner = OutDocument.Nodes[Stack.Last()];
		if (Owner.Properties.Num() >= MaxLinesPerBlock)
		{
			return Fail(LineNo, FString::Printf(TEXT("the block %s holds more than %d property lines"), *Owner.Name, MaxLinesPerBlock));
		}
		// The counter is raised before the comparison, so exactly MaxAppendsPerKey lines are
		// accepted for a key.
		if (Prop.bAppend && ++Appends.Last().FindOrAdd(Prop.Key) > MaxAppendsPerKey)
		{
			return Fail(LineNo, FString::Printf(TEXT("%s of %s lists more than %d values"), *Prop.Key, *Owner.Name, MaxAppendsPerKey));
		}
		Owner.Properties.Add(Prop);
	}

	if (Stack.Num() > 0)
	{
		// The innermost open block is reported, at its Begin line, since the end of the file says
		// nothing about where the End is missing.
		const FTextAssetNode& Open = OutDocument.Nodes[Stack.Last()];
		return Fail(Open.Line, FString::Printf(TEXT("the block %s is never closed"), *Open.Name));
	}
	if (OutDocument.Roots.Num() == 0) return Fail(1, TEXT("the file holds no Begin Object or Begin Class block"));
	return true;
}

bool FTextAssetParser::ParseFile(const FString& Filename, FTextAssetDocument& OutDocument, FTextAssetError& OutError)
{
	OutError = FTextAssetError();
	OutError.File = Filename;
	const int64 Size = IFileManager::Get().FileSize(*Filename);
	if (Size < 0)
	{
		OutError.Message = TEXT("file not found");
		return false;
	}
	// Checked before reading, so an oversized file is never brought into memory; a file of exactly
	// MaxFileBytes is accepted.
	if (Size > MaxFileBytes)
	{
		OutError.Message = TEXT("file is too large for a text asset");
		return false;
	}
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Filename))
	{
		OutError.Message = TEXT("file could not be read");
		return false;
	}
	return Parse(Text, Filename, OutDocument, OutError);
}
