#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;

/**
    The header's tap-tempo button: a click taps the tempo, a right click offers
    to learn or forget the controller message bound to "tap", and its light
    flashes on the beat. It shows the tempo in BPM ("toque 2x" before there is
    one) and an amber outline while "tap" is being learned. The editor's timer
    drives the light. Message thread only.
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

    /** Repaints when what the button shows of the processor changed: the
        tempo line or the learn outline. */
    void atualizar();

    /** The right-click menu: 1 "MIDI: aprender o tap", and 2 "MIDI: esquecer (…)"
        naming the trigger of the first "tap" binding, when there is one. */
    juce::PopupMenu criarMenu();

    /** What a menu result does, when the button is still there: 1 learns "tap",
        2 removes every "tap" binding and saves the map; anything else (the
        menu dismissed) nothing. */
    static void aoEscolherNoMenu (int resultado, juce::Component::SafePointer<BotaoTap> botao);

    /** A right press opens the menu (asynchronously, against the button); any
        other press taps now. */
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The tempo line under "TAP": "120.0 BPM" for a 500 ms period, or
        "toque 2x" while there is no period. */
    static juce::String textoTempo (float periodoMs);

    CorvanaProcessor& processador; ///< whose tap times and "tap" binding are used
    bool aceso = false;            ///< the beat light is lit; changed only by atualizarLed

private:
    float periodoMostrado = 0.0f;    ///< the tap period last shown, ms
    bool aprendendoMostrado = false; ///< the learn outline last shown
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BotaoTap)
};
