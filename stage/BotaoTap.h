#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;

/**
    The header's tap-tempo button with its beat light. For now only the light
    and its painting; the editor's timer drives the light. Message thread only.
*/
class BotaoTap : public juce::Component
{
public:
    /** Keeps the processor whose tap times are read; it outlives the button. */
    explicit BotaoTap (CorvanaProcessor& processador);
    ~BotaoTap() override;

    /** Recomputes the beat light from the tap times and period (lit for the first
        90 ms of every beat counted from the last tap) and repaints on a change. */
    void atualizarLed();

    void paint (juce::Graphics&) override;

    /** The beat light is lit. */
    bool aceso = false;

private:
    CorvanaProcessor& processador;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BotaoTap)
};
