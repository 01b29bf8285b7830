#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;
struct Slot;

/**
    The chain strip under the header: input, one box per chain slot, the
    amplifier and the output. For now only what the editor lays out and wires.
    Message thread only.
*/
class CadeiaStrip : public juce::Component
{
public:
    /** Keeps the processor whose chain is shown; it outlives the strip. */
    explicit CadeiaStrip (CorvanaProcessor& processador);
    ~CadeiaStrip() override;

    /** Open the page of a pedal or amplifier slot; set by the editor. */
    std::function<void (Slot*)> onAbrirPedal;

    /** The strip switched a slot on or off; set by the editor. */
    std::function<void()> onMudou;

    /** Lays the boxes out again from the chain. */
    void calcularCaixas();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    CorvanaProcessor& processador;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CadeiaStrip)
};
