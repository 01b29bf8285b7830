#pragma once

#include <optional>
#include <juce_events/juce_events.h>

/**
    Takes the message-manager lock when constructed off the message thread, and
    nothing on it. Hosted VST3 plug-ins need the message thread for their prepare
    and state calls, so a host thread entering the processor takes this first,
    before CorvanaProcessor::travaCadeia: that keeps one lock order (message
    manager, travaCadeia, travaRender) and no deadlock against the message thread
    waiting on travaCadeia.
*/
class TravaMensagens
{
public:
    TravaMensagens()
    {
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
            if (! mm->isThisTheMessageThread())
                trava.emplace();
    }

private:
    std::optional<juce::MessageManagerLock> trava;

    JUCE_DECLARE_NON_COPYABLE (TravaMensagens)
};
