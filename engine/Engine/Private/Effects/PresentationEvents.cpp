/*
 * Passes sound and effect records to one process-wide sink, and drops them when none is set. The
 * sink isn't owned here, so it must stay alive until replaced or cleared.
 */
#include "Engine/PresentationEvents.h"

namespace
{
	IPresentationEventSink* GSink = nullptr;
}

void PresentationEvents::SetSink(IPresentationEventSink* Sink)
{
	GSink = Sink;
}

IPresentationEventSink* PresentationEvents::GetSink()
{
	return GSink;
}

void PresentationEvents::ReportSound(const FSoundEventRecord& Record)
{
	if (GSink)
	{
		GSink->OnSoundEvent(Record);
	}
}

void PresentationEvents::ReportEffect(const FEffectEventRecord& Record)
{
	if (GSink)
	{
		GSink->OnEffectEvent(Record);
	}
}
