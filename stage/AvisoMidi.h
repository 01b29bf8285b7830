#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;

/**
    The banner shown over the chain strip while MIDI learn waits for a message.
    For now only its frame. Message thread only.
*/
class AvisoMidi : public juce::Component
{
public:
    /** Keeps the processor whose learn target is shown; it outlives the banner. */
    explicit AvisoMidi (CorvanaProcessor& processador);
    ~AvisoMidi() override;

    void paint (juce::Graphics&) override;

private:
    CorvanaProcessor& processador;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvisoMidi)
};
