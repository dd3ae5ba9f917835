/*
 * Defines input keys as names backed by one table. GKeyTable gives each name its display text and
 * flags, FindKeyInfo indexes the table by name, and the FKey queries go through that lookup, so a
 * name outside the table is invalid and has no flags. The EKeys constants repeat the table's
 * names, so a new key needs an entry in both places. Keys are also written to and read from text,
 * where unknown names are kept.
 */
#include "InputCoreTypes.h"
#include "Misc/OutputDevice.h"
#include "Internationalization/Text.h"

namespace
{
	// Bits that are combined with OR in the table, each a separate power of two so it can be
	// tested alone. MouseX, for example, has 2 + 8 + 16 = 26. Keyboard keys and AnyKey use
	// KF_None.
	enum EKeyFlags : uint8
	{
		KF_None = 0,
		KF_Gamepad = 1,
		KF_Mouse = 2,
		// Set together with KF_Mouse for real buttons. The wheel's up and down steps carry
		// KF_Mouse alone, so IsMouseButton is false for them.
		KF_MouseButton = 4,
		// UPlayerInput reports the raw value for keys with this flag, and 1 or 0 for the others.
		KF_Axis = 8,
		// Marks axes that report movement rather than a position. UPlayerInput sums them between
		// passes and then resets them; thumbsticks and trigger axes lack the flag and keep their
		// last value.
		KF_Relative = 16,
	};

	// One row of the key table. Both pointers refer to string literals, which live as long as the
	// program, so nothing has to free them.
	struct FKeyInfo
	{
		const TCHAR* Name;
		const TCHAR* DisplayName;
		uint8 Flags;
	};

	// Every key the game can bind, with its long display name.
	const FKeyInfo GKeyTable[] = {
		{TEXT("AnyKey"), TEXT("Any Key"), (uint8)(KF_None)},
		{TEXT("MouseX"), TEXT("Mouse X"), (uint8)(KF_Mouse | KF_Axis | KF_Relative)},
		{TEXT("MouseY"), TEXT("Mouse Y"), (uint8)(KF_Mouse | KF_Axis | KF_Relative)},
		{TEXT("MouseWheelAxis"), TEXT("Mouse Wheel Axis"), (uint8)(KF_Mouse | KF_Axis | KF_Relative)},
		{TEXT("MouseScrollUp"), TEXT("Mouse Wheel Up"), (uint8)(KF_Mouse)},
		{TEXT("MouseScrollDown"), TEXT("Mouse Wheel Down"), (uint8)(KF_Mouse)},
		{TEXT("LeftMouseButton"), TEXT("Left Mouse Button"), (uint8)(KF_Mouse | KF_MouseButton)},
		{TEXT("RightMouseButton"), TEXT("Right Mouse Button"), (uint8)(KF_Mouse | KF_MouseButton)},
		{TEXT("MiddleMouseButton"), TEXT("Middle Mouse Button"), (uint8)(KF_Mouse | KF_MouseButton)},
		{TEXT("BackSpace"), TEXT("Backspace"), (uint8)(KF_None)},
		{TEXT("Tab"), TEXT("Tab"), (uint8)(KF_None)},
		{TEXT("Enter"), TEXT("Enter"), (uint8)(KF_None)},
		{TEXT("Escape"), TEXT("Escape"), (uint8)(KF_None)},
		{TEXT("SpaceBar"), TEXT("Space Bar"), (uint8)(KF_None)},
		{TEXT("LeftShift"), TEXT("Left Shift"), (uint8)(KF_None)},
		{TEXT("RightShift"), TEXT("Right Shift"), (uint8)(KF_None)},
		{TEXT("LeftControl"), TEXT("Left Ctrl"), (uint8)(KF_None)},
		{TEXT("RightControl"), TEXT("Right Ctrl"), (uint8)(KF_None)},
		{TEXT("LeftAlt"), TEXT("Left Alt"), (uint8)(KF_None)},
		{TEXT("RightAlt"), TEXT("Right Alt"), (uint8)(KF_None)},
		{TEXT("Zero"), TEXT("0"), (uint8)(KF_None)},
		{TEXT("One"), TEXT("1"), (uint8)(KF_None)},
		{TEXT("Two"), TEXT("2"), (uint8)(KF_None)},
		{TEXT("Three"), TEXT("3"), (uint8)(KF_None)},
		{TEXT("Four"), TEXT("4"), (uint8)(KF_None)},
		{TEXT("Five"), TEXT("5"), (uint8)(KF_None)},
		{TEXT("Six"), TEXT("6"), (uint8)(KF_None)},
		{TEXT("Seven"), TEXT("7"), (uint8)(KF_None)},
		{TEXT("Eight"), TEXT("8"), (uint8)(KF_None)},
		{TEXT("Nine"), TEXT("9"), (uint8)(KF_None)},
		{TEXT("A"), TEXT("A"), (uint8)(KF_None)},
		{TEXT("B"), TEXT("B"), (uint8)(KF_None)},
		{TEXT("C"), TEXT("C"), (uint8)(KF_None)},
		{TEXT("D"), TEXT("D"), (uint8)(KF_None)},
		{TEXT("E"), TEXT("E"), (uint8)(KF_None)},
		{TEXT("F"), TEXT("F"), (uint8)(KF_None)},
		{TEXT("G"), TEXT("G"), (uint8)(KF_None)},
		{TEXT("H"), TEXT("H"), (uint8)(KF_None)},
		{TEXT("I"), TEXT("I"), (uint8)(KF_None)},
		{TEXT("J"), TEXT("J"), (uint8)(KF_None)},
		{TEXT("K"), TEXT("K"), (uint8)(KF_None)},
		{TEXT("L"), TEXT("L"), (uint8)(KF_None)},
		{TEXT("M"), TEXT("M"), (uint8)(KF_None)},
		{TEXT("N"), TEXT("N"), (uint8)(KF_None)},
		{TEXT("O"), TEXT("O"), (uint8)(KF_None)},
		{TEXT("P"), TEXT("P"), (uint8)(KF_None)},
		{TEXT("Q"), TEXT("Q"), (uint8)(KF_None)},
		{TEXT("R"), TEXT("R"), (uint8)(KF_None)},
		{TEXT("S"), TEXT("S"), (uint8)(KF_None)},
		{TEXT("T"), TEXT("T"), (uint8)(KF_None)},
		{TEXT("U"), TEXT("U"), (uint8)(KF_None)},
		{TEXT("V"), TEXT("V"), (uint8)(KF_None)},
		{TEXT("W"), TEXT("W"), (uint8)(KF_None)},
		{TEXT("X"), TEXT("X"), (uint8)(KF_None)},
		{TEXT("Y"), TEXT("Y"), (uint8)(KF_None)},
		{TEXT("Z"), TEXT("Z"), (uint8)(KF_None)},
		{TEXT("Gamepad_LeftX"), TEXT("Gamepad Left Thumbstick X-Axis"), (uint8)(KF_Gamepad | KF_Axis)},
		{TEXT("Gamepad_LeftY"), TEXT("Gamepad Left Thumbstick Y-Axis"), (uint8)(KF_Gamepad | KF_Axis)},
		{TEXT("Gamepad_RightX"), TEXT("Gamepad Right Thumbstick X-Axis"), (uint8)(KF_Gamepad | KF_Axis)},
		{TEXT("Gamepad_RightY"), TEXT("Gamepad Right Thumbstick Y-Axis"), (uint8)(KF_Gamepad | KF_Axis)},
		{TEXT("Gamepad_LeftTriggerAxis"), TEXT("Gamepad Left Trigger Axis"), (uint8)(KF_Gamepad | KF_Axis)},
		{TEXT("Gamepad_RightTriggerAxis"), TEXT("Gamepad Right Trigger Axis"), (uint8)(KF_Gamepad | KF_Axis)},
		{TEXT("Gamepad_LeftThumbstick"), TEXT("Gamepad Left Thumbstick Button"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_RightThumbstick"), TEXT("Gamepad Right Thumbstick Button"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_Special_Left"), TEXT("Gamepad Special Left"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_Special_Right"), TEXT("Gamepad Special Right"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_FaceButton_Bottom"), TEXT("Gamepad Face Button Bottom"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_FaceButton_Right"), TEXT("Gamepad Face Button Right"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_FaceButton_Left"), TEXT("Gamepad Face Button Left"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_FaceButton_Top"), TEXT("Gamepad Face Button Top"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_LeftShoulder"), TEXT("Gamepad Left Shoulder"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_RightShoulder"), TEXT("Gamepad Right Shoulder"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_LeftTrigger"), TEXT("Gamepad Left Trigger"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_RightTrigger"), TEXT("Gamepad Right Trigger"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_DPad_Up"), TEXT("Gamepad D-pad Up"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_DPad_Down"), TEXT("Gamepad D-pad Down"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_DPad_Right"), TEXT("Gamepad D-pad Right"), (uint8)(KF_Gamepad)},
		{TEXT("Gamepad_DPad_Left"), TEXT("Gamepad D-pad Left"), (uint8)(KF_Gamepad)},
	};

	// Returns the table row for a name, or null for None and for unknown names. The pointer leads
	// into GKeyTable and stays valid for the whole run.
	const FKeyInfo* FindKeyInfo(FName Name)
	{
		if (Name.IsNone())
		{
			return nullptr;
		}
		// Built on the first call, and C++ makes other threads wait until it is ready. Building it
		// this late also avoids depending on the order in which global objects are constructed.
		static const TMap<FName, const FKeyInfo*> ByName = []() {
			TMap<FName, const FKeyInfo*> Map;
			// The loop variable must be a reference, because the map stores its address; a copy
			// would leave pointers to a dead local.
			for (const FKeyInfo& Info : GKeyTable)
			{
				Map.Add(FName(Info.Name), &Info);
			}
			return Map;
		}();
		// Find returns a pointer to the stored value, which is itself a pointer, hence the two
		// levels. FName ignores case, so "spacebar" finds SpaceBar.
		const FKeyInfo* const* Found = ByName.Find(Name);
		return Found ? *Found : nullptr;
	}
}

// Each constant holds just a name; flags and display text are looked up when asked for. The string
// must match a Name in the table, or IsValid returns false for the constant.
const FKey EKeys::AnyKey(TEXT("AnyKey"));
const FKey EKeys::MouseX(TEXT("MouseX"));
const FKey EKeys::MouseY(TEXT("MouseY"));
const FKey EKeys::MouseWheelAxis(TEXT("MouseWheelAxis"));
const FKey EKeys::MouseScrollUp(TEXT("MouseScrollUp"));
const FKey EKeys::MouseScrollDown(TEXT("MouseScrollDown"));
const FKey EKeys::LeftMouseButton(TEXT("LeftMouseButton"));
const FKey EKeys::RightMouseButton(TEXT("RightMouseButton"));
const FKey EKeys::MiddleMouseButton(TEXT("MiddleMouseButton"));
const FKey EKeys::BackSpace(TEXT("BackSpace"));
const FKey EKeys::Tab(TEXT("Tab"));
const FKey EKeys::Enter(TEXT("Enter"));
const FKey EKeys::Escape(TEXT("Escape"));
const FKey EKeys::SpaceBar(TEXT("SpaceBar"));
const FKey EKeys::LeftShift(TEXT("LeftShift"));
const FKey EKeys::RightShift(TEXT("RightShift"));
const FKey EKeys::LeftControl(TEXT("LeftControl"));
const FKey EKeys::RightControl(TEXT("RightControl"));
const FKey EKeys::LeftAlt(TEXT("LeftAlt"));
const FKey EKeys::RightAlt(TEXT("RightAlt"));
// The digit keys are spelled out as words, while their display text is the digit itself.
const FKey EKeys::Zero(TEXT("Zero"));
const FKey EKeys::One(TEXT("One"));
const FKey EKeys::Two(TEXT("Two"));
const FKey EKeys::Three(TEXT("Three"));
const FKey EKeys::Four(TEXT("Four"));
const FKey EKeys::Five(TEXT("Five"));
const FKey EKeys::Six(TEXT("Six"));
const FKey EKeys::Seven(TEXT("Seven"));
const FKey EKeys::Eight(TEXT("Eight"));
const FKey EKeys::Nine(TEXT("Nine"));
const FKey EKeys::A(TEXT("A"));
const FKey EKeys::B(TEXT("B"));
const FKey EKeys::C(TEXT("C"));
const FKey EKeys::D(TEXT("D"));
const FKey EKeys::E(TEXT("E"));
const FKey EKeys::F(TEXT("F"));
const FKey EKeys::G(TEXT("G"));
const FKey EKeys::H(TEXT("H"));
const FKey EKeys::I(TEXT("I"));
const FKey EKeys::J(TEXT("J"));
const FKey EKeys::K(TEXT("K"));
const FKey EKeys::L(TEXT("L"));
const FKey EKeys::M(TEXT("M"));
const FKey EKeys::N(TEXT("N"));
const FKey EKeys::O(TEXT("O"));
const FKey EKeys::P(TEXT("P"));
const FKey EKeys::Q(TEXT("Q"));
const FKey EKeys::R(TEXT("R"));
const FKey EKeys::S(TEXT("S"));
const FKey EKeys::T(TEXT("T"));
const FKey EKeys::U(TEXT("U"));
const FKey EKeys::V(TEXT("V"));
const FKey EKeys::W(TEXT("W"));
const FKey EKeys::X(TEXT("X"));
const FKey EKeys::Y(TEXT("Y"));
const FKey EKeys::Z(TEXT("Z"));
const FKey EKeys::Gamepad_LeftX(TEXT("Gamepad_LeftX"));
const FKey EKeys::Gamepad_LeftY(TEXT("Gamepad_LeftY"));
const FKey EKeys::Gamepad_RightX(TEXT("Gamepad_RightX"));
const FKey EKeys::Gamepad_RightY(TEXT("Gamepad_RightY"));
// The trigger axes give an analog value. Gamepad_LeftTrigger and Gamepad_RightTrigger further down
// are separate keys without the axis flag, so they act as buttons.
const FKey EKeys::Gamepad_LeftTriggerAxis(TEXT("Gamepad_LeftTriggerAxis"));
const FKey EKeys::Gamepad_RightTriggerAxis(TEXT("Gamepad_RightTriggerAxis"));
const FKey EKeys::Gamepad_LeftThumbstick(TEXT("Gamepad_LeftThumbstick"));
const FKey EKeys::Gamepad_RightThumbstick(TEXT("Gamepad_RightThumbstick"));
const FKey EKeys::Gamepad_Special_Left(TEXT("Gamepad_Special_Left"));
const FKey EKeys::Gamepad_Special_Right(TEXT("Gamepad_Special_Right"));
const FKey EKeys::Gamepad_FaceButton_Bottom(TEXT("Gamepad_FaceButton_Bottom"));
const FKey EKeys::Gamepad_FaceButton_Right(TEXT("Gamepad_FaceButton_Right"));
const FKey EKeys::Gamepad_FaceButton_Left(TEXT("Gamepad_FaceButton_Left"));
const FKey EKeys::Gamepad_FaceButton_Top(TEXT("Gamepad_FaceButton_Top"));
const FKey EKeys::Gamepad_LeftShoulder(TEXT("Gamepad_LeftShoulder"));
const FKey EKeys::Gamepad_RightShoulder(TEXT("Gamepad_RightShoulder"));
const FKey EKeys::Gamepad_LeftTrigger(TEXT("Gamepad_LeftTrigger"));
const FKey EKeys::Gamepad_RightTrigger(TEXT("Gamepad_RightTrigger"));
const FKey EKeys::Gamepad_DPad_Up(TEXT("Gamepad_DPad_Up"));
const FKey EKeys::Gamepad_DPad_Down(TEXT("Gamepad_DPad_Down"));
const FKey EKeys::Gamepad_DPad_Right(TEXT("Gamepad_DPad_Right"));
const FKey EKeys::Gamepad_DPad_Left(TEXT("Gamepad_DPad_Left"));

bool EKeys::IsKnownKeyName(FName KeyName)
{
	return FindKeyInfo(KeyName) != nullptr;
}

// Replaces the array's contents with the keys in table order, AnyKey included.
void EKeys::GetAllKeys(TArray<FKey>& OutKeys)
{
	OutKeys.Reset();
	for (const FKeyInfo& Info : GKeyTable)
	{
		OutKeys.Add(FKey(Info.Name));
	}
}

// False both for None and for an unknown name that ImportTextItem has kept.
bool FKey::IsValid() const
{
	return FindKeyInfo(KeyName) != nullptr;
}

FText FKey::GetDisplayName(bool bLongDisplayName) const
{
	const FKeyInfo* Info = FindKeyInfo(KeyName);
	// An unknown key shows its raw name, so a stale binding can still be recognised.
	return FText::FromString(Info ? FString(Info->DisplayName) : KeyName.ToString());
}

// The flag queries answer false for a key that is not in the table.
bool FKey::IsGamepadKey() const
{
	const FKeyInfo* Info = FindKeyInfo(KeyName);
	return Info && (Info->Flags & KF_Gamepad);
}

bool FKey::IsMouseButton() const
{
	const FKeyInfo* Info = FindKeyInfo(KeyName);
	return Info && (Info->Flags & KF_MouseButton);
}

// True for mouse movement, the wheel axis, thumbstick axes and trigger axes, but not for the
// trigger buttons.
bool FKey::IsAxis1D() const
{
	const FKeyInfo* Info = FindKeyInfo(KeyName);
	return Info && (Info->Flags & KF_Axis);
}

// In the table only MouseX, MouseY and MouseWheelAxis qualify.
bool FKey::IsRelativeAxis() const
{
	const FKeyInfo* Info = FindKeyInfo(KeyName);
	return Info && (Info->Flags & KF_Relative);
}

// Appends to ValueStr without clearing it, so the caller can build a longer text. The name is
// written bare, a form that ImportTextItem accepts.
bool FKey::ExportTextItem(FString& ValueStr, const FKey& DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	ValueStr += KeyName.IsNone() ? FString(TEXT("None")) : KeyName.ToString();
	return true;
}

// Reads a bare or quoted name, either alone or inside (KeyName=...). KeyName and Buffer are
// written only at the end, so a failed import returns false and leaves both unchanged. Empty text
// succeeds and gives None.
bool FKey::ImportTextItem(const TCHAR*& Buffer, int32 PortFlags, UObject* Parent, FOutputDevice* ErrorText)
{
	// Parsing moves this local pointer; the caller's position stays put until success.
	const TCHAR* P = Buffer;
	while (*P == TEXT(' ') || *P == TEXT('\t'))
	{
		++P;
	}
	// "(KeyName=E)" as written by a generic struct export.
	bool bParenthesised = false;
	if (*P == TEXT('('))
	{
		bParenthesised = true;
		++P;
		const TCHAR* Field = TEXT("KeyName=");
		const TCHAR* F = Field;
		// Compares without regard to case by using the distance of 32 between ASCII letters: 'k'
		// is 107 and 'K' is 75. The end of the input also stops the loop, since it cannot match a
		// remaining character of the field name.
		while (*F && (*P == *F || (*P >= 'a' && *P <= 'z' && *P - 32 == *F) || (*P >= 'A' && *P <= 'Z' && *P + 32 == *F)))
		{
			++P;
			++F;
		}
		// Part of the field name is unmatched, as with (Name=E), where N already differs from K.
		if (*F)
		{
			if (ErrorText)
			{
				ErrorText->Log(TEXT("a key is a name or (KeyName=Name)"));
			}
			return false;
		}
	}
	// The opening quote decides what ends the name below.
	const bool bQuoted = *P == TEXT('"');
	if (bQuoted)
	{
		++P;
	}
	FString Name;
	// A quoted name runs to the next quote and may contain spaces, commas or brackets; there are
	// no escapes. A bare name stops at a comma, closing bracket or white space, which is left
	// unread.
	while (*P && (bQuoted ? *P != TEXT('"') : (*P != TEXT(',') && *P != TEXT(')') && *P != TEXT(' ') && *P != TEXT('\t') && *P != TEXT('\r') && *P != TEXT('\n'))))
	{
		Name.AppendChar(*P++);
		// Checked after appending, so 256 characters pass and the next one fails. This bounds the
		// work on malformed text.
		if (Name.Len() > 256)
		{
			if (ErrorText)
			{
				ErrorText->Log(TEXT("key name too long"));
			}
			return false;
		}
	}
	if (bQuoted)
	{
		// The loop ran into the end of the text without meeting the closing quote.
		if (*P != TEXT('"'))
		{
			if (ErrorText)
			{
				ErrorText->Log(TEXT("unterminated key name"));
			}
			return false;
		}
		++P;
	}
	if (bParenthesised)
	{
		// The bracket must follow the name, or its closing quote, directly.
		if (*P != TEXT(')'))
		{
			if (ErrorText)
			{
				ErrorText->Log(TEXT("missing ) after the key name"));
			}
			return false;
		}
		++P;
	}
	// An unknown name still imports (as the engine keeps it): IsValid tells it apart.
	KeyName = (Name.IsEmpty() || Name == TEXT("None")) ? NAME_None : FName(*Name);
	// Leaves the caller just past the key: after "(KeyName=E),X" is read, Buffer points at the
	// comma.
	Buffer = P;
	return true;
}
