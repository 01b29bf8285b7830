#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;

/**
    The banner shown over the chain strip while MIDI learn waits for a message:
    the action being learned, a hint and a cancel button. It has no state of its
    own; every paint reads the learn target from the processor. The editor owns
    it, places it and shows it while learning with the MIDI panel closed.
    Message thread only.
*/
class AvisoMidi : public juce::Component
{
public:
    /** Keeps the processor whose learn target is shown; it outlives the banner. */
    explicit AvisoMidi (CorvanaProcessor& processador);
    ~AvisoMidi() override;

    /** The title: "APRENDENDO MIDI:  " and the label of the learn target. */
    juce::String titulo() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    CorvanaProcessor& processador;   ///< whose learn target is shown
    juce::TextButton botaoCancelar;  ///< stops learning

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvisoMidi)
};
