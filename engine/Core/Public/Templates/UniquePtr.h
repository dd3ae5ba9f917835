/*
 * Maps unique ownership onto std::unique_ptr, so ownership passes only by moving and a moved-from
 * pointer is null.
 */
#pragma once

#include "HAL/Platform.h"
#include "Templates/UnrealTemplate.h"
#include <memory>

template <typename T, typename Deleter = std::default_delete<T>>
using TUniquePtr = std::unique_ptr<T, Deleter>;

template <typename T, typename... Args>
TUniquePtr<T> MakeUnique(Args&&... InArgs)
{
	return std::make_unique<T>(Forward<Args>(InArgs)...);
}
