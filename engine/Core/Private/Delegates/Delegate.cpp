/*
 * Numbers delegate handles upwards from 1 with one shared counter.
 */
#include "Delegates/Delegate.h"

uint64 FDelegateHandle::GenerateNewID()
{
	static uint64 NextID = 1;
	return NextID++;
}
