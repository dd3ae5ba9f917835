#pragma once

#include "HAL/Platform.h"

// Allocation policies are tags here: every container keeps its elements on the heap, so an array
// with an inline allocator has the same layout and behaviour as one with the default allocator.
class FDefaultAllocator {};
class FHeapAllocator {};
template <uint32 NumInlineElements, typename SecondaryAllocator = FDefaultAllocator>
class TInlineAllocator {};
template <uint32 NumInlineElements>
class TFixedAllocator {};
class FDefaultSetAllocator {};
class FDefaultBitArrayAllocator {};
class FDefaultSparseArrayAllocator {};
template <uint32 NumInlineElements>
class TInlineSetAllocator {};
