#pragma once

#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>

/**
    A hosted plug-in that runs a nested message loop inside one of our calls into
    it, as some do while they are created or load their settings. Added as the
    listener of a hosted parameter that changes when the plug-in's settings are
    loaded: the first change runs aoEntrar (which may make something arrive, or
    run the loop itself), then the message loop for duracaoMs. Message thread.
*/
struct LacoAninhado : juce::AudioProcessorParameter::Listener
{
    std::function<void()> aoEntrar;
    int duracaoMs = 100;
    bool dentro = false, disparou = false;

    void parameterValueChanged (int, float) override
    {
        if (disparou)
            return;

        disparou = true;
        dentro = true;
        aoEntrar();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (duracaoMs);
        dentro = false;
    }

    void parameterGestureChanged (int, bool) override {}
};
