#pragma once

#include <functional>
#include <juce_events/juce_events.h>

/** Runs the message loop in 5 ms slices until the condition holds or msMaximo
    milliseconds have passed; answers the condition's last value. Shared by the
    Linux and the Windows test programs. */
inline bool esperarComMensagens (const std::function<bool()>& condicao, int msMaximo)
{
    const auto fim = juce::Time::getMillisecondCounter() + (juce::uint32) msMaximo;

    while (! condicao())
    {
        if (juce::Time::getMillisecondCounter() > fim)
            return condicao();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}
