/*
 * Gives the profiling macros empty expansions, so instrumented code builds with no cost at run
 * time.
 */
#pragma once

#include "HAL/Platform.h"

// Profiling markers. The stand-in keeps no statistics, so these compile to nothing.
struct TStatId
{
	bool IsValidStat() const { return false; }
};

#define DECLARE_CYCLE_STAT(CounterName, StatId, GroupId)
#define DECLARE_CYCLE_STAT_EXTERN(CounterName, StatId, GroupId, APIDecl)
#define DEFINE_STAT(Stat)
#define DECLARE_STATS_GROUP(GroupDesc, GroupId, GroupCat)
#define DECLARE_DWORD_COUNTER_STAT(CounterName, StatId, GroupId)
#define DECLARE_FLOAT_COUNTER_STAT(CounterName, StatId, GroupId)
// This one must still produce a return statement, since it serves as the body of a function that
// returns TStatId.
#define RETURN_QUICK_DECLARE_CYCLE_STAT(StatId, GroupId) return TStatId()
#define GET_STATID(Stat) TStatId()
#define QUICK_SCOPE_CYCLE_COUNTER(Stat)
#define SCOPE_CYCLE_COUNTER(Stat)
#define SCOPED_NAMED_EVENT(Name, Color)
#define TRACE_CPUPROFILER_EVENT_SCOPE(Name)
#define INC_DWORD_STAT(StatId)
#define DEC_DWORD_STAT(StatId)
// The arguments vanish with the macro, so a side effect written inside Amount never happens.
#define SET_DWORD_STAT(StatId, Amount)
