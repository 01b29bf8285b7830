#pragma once

#include <functional>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;
struct Slot;

/**
    The chain strip under the header: the input box, one box per chain slot in
    chain order, the amplifier box (one "AMP", or the halves "AMP L" and "AMP R"
    with a second amplifier) and the output box, joined by the signal line.

    A click on a pedal box opens its page, its LED corner switches it on and off
    and dragging a box reorders the chain; the amplifier box switches and opens
    the amplifier or shows the amplifier menu. The chain changes only through
    the processor's operations (and the atomic on/off flags); the editor calls
    calcularCaixas and repaints after every board change.

    Message thread only; reads the chain, the amplifier slots and the catalogue
    without the processor's lock (they change only on this thread).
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

    /** The slot is about to be destroyed: forget every reference to it. */
    void vagaRemovida (Slot* vaga);

    /** Lays the boxes out again from the chain and the strip's size. */
    void calcularCaixas();

    /** Index of the first pedal box holding the point, -1 if none. */
    int pedalNoPonto (juce::Point<float> p) const;

    /** Amplifier slot (0 tried first) whose rectangle holds the point, -1 if none. */
    int ampNoPonto (juce::Point<float> p) const;

    /** The rectangle of amplifier slot 0 or 1 inside caixaAmp: the two halves with
        a 6 px gap when a second amplifier is set; otherwise slot 0 is the whole
        box and slot 1 is empty (never hit, never drawn). */
    juce::Rectangle<float> retanguloAmp (int vaga) const;

    /** The LED corner of a box (the LED grown by 6 px), where a press switches
        the slot on or off. */
    static juce::Rectangle<float> cantoLed (juce::Rectangle<float> caixa);

    /** An input, output or empty-amplifier box: a plain outline, or a dashed
        amber one (tracejada) with an amber title. */
    static void desenharCaixaTerminal (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& titulo,
                                       const juce::String& subtitulo, bool tracejada);

    /** The second line of a box: the sheet's description when the slot has a
        plug-in (empty without a sheet), else "não instalado". */
    juce::String subtituloDe (const Slot& vaga) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    CorvanaProcessor& processador;

    std::vector<juce::Rectangle<float>> caixas; ///< one box per chain slot, in chain order
    juce::Rectangle<float> caixaEntrada;        ///< input box
    juce::Rectangle<float> caixaAmp;            ///< amplifier box (both halves)
    juce::Rectangle<float> caixaSaida;          ///< output box
    int sobMouse = -1;                          ///< hovered pedal box; -2 amplifier slot 0, -3 slot 1; -1 none
    int pedalPressionado = -1;                  ///< pedal box pressed off its LED corner; -1 none
    int indiceSoltura = -1;                     ///< chain index where the dragged box would go
    bool arrastando = false;                    ///< a box is being dragged
    int ampPressionado = -1;                    ///< amplifier slot pressed off its LED corner; -1 none
    float xArrasto = 0.0f;                      ///< pointer x during the drag

    // The board may change between a press and its release (a preset loaded
    // from MIDI, a host state): the press names its slot, calcularCaixas finds
    // it again and vagaRemovida forgets it, since a new slot may be given a
    // removed one's address.
    Slot* vagaPressionada = nullptr;            ///< slot of pedalPressionado
    Slot* ampPressionadoVaga = nullptr;         ///< amplifier in slot ampPressionado at the press

private:
    /** A pedal box or a filled amplifier half: the sheet's colour (dimmed when
        off), the outline (amber when hovered) and the LED. Returns the base
        colour used. */
    juce::Colour desenharCaixaVaga (juce::Graphics& g, const Slot& vaga, juce::Rectangle<float> r, bool destacada) const;

    void desenharAmp (juce::Graphics& g, int vaga);
    void desenharPedal (juce::Graphics& g, int indice, juce::Rectangle<float> r);
    void desenharArrastado (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CadeiaStrip)
};
