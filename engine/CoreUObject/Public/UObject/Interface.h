#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

// Base of the U-side of every interface (the I-side carries the functions).
class COREUOBJECT_API UInterface : public UObject
{
	DECLARE_VE_INTRINSIC_CLASS(UInterface, UObject, CLASS_Native | CLASS_Interface | CLASS_Abstract)
public:
	UInterface() = default;
	explicit UInterface(const FObjectInitializer& X) : UObject(X) {}
};

class COREUOBJECT_API IInterface
{
protected:
	virtual ~IInterface() = default;

public:
	typedef UInterface UClassType;
	virtual UObject* _getUObject() const { return nullptr; }
};
