#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;

/**
    The MIDI map page over the board canvas. For now only what the editor opens,
    refreshes and closes. Message thread only.
*/
class PainelMidi : public juce::Component
{
public:
    /** Keeps the processor whose map is shown; it outlives the panel. */
    explicit PainelMidi (CorvanaProcessor& processador);
    ~PainelMidi() override;

    /** The panel asks to be closed; set by the editor, which closes it later. */
    std::function<void()> onFechar;

    /** Brings the panel up to date with the processor's map and learn state. */
    void atualizar();

    void paint (juce::Graphics&) override;

private:
    CorvanaProcessor& processador;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PainelMidi)
};
