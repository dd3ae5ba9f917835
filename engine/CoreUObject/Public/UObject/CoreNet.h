/*
 * Pulls in the core and property headers and forward-declares the UPackageMap class.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"

class UPackageMap;
