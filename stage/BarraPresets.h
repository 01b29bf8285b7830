#pragma once

#include <memory>
#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;

/**
    The header's preset bar. For now only what the editor lays out and polls:
    the refresh and the slot of the one open dialog. Message thread only.
*/
class BarraPresets : public juce::Component
{
public:
    /** Keeps the processor whose preset state is shown; it outlives the bar. */
    explicit BarraPresets (CorvanaProcessor& processador);

    /** Closes an open dialog before it goes. */
    ~BarraPresets() override;

    /** Refreshes the modified mark and the delete button; the editor calls it
        every twelfth timer tick and after every board change. */
    void atualizar();

    void paint (juce::Graphics&) override;

    /** The one dialog the bar shows; empty when none is open. */
    std::unique_ptr<juce::AlertWindow> dialogo;

    /** The modified state last computed by atualizar; drives the " *" mark. */
    bool mostraModificado = false;

private:
    CorvanaProcessor& processador;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarraPresets)
};
