#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;
struct Slot;

/**
    The board canvas with its library drawer, below the chain strip. For now only
    the frame the editor lays out and wires: its callbacks, the board-free flag
    and the live-slot hooks. Message thread only.
*/
class BoardView : public juce::Component
{
public:
    /** Keeps the processor whose chain is shown; it outlives the canvas. */
    explicit BoardView (CorvanaProcessor& processador);
    ~BoardView() override;

    /** Open the page of a slot; set by the editor. */
    std::function<void (Slot*)> onAbrirPedal;

    /** The canvas changed a slot directly; set by the editor. */
    std::function<void()> onMudou;

    /** The drawer's refresh button was pressed; set by the editor. */
    std::function<void()> onAtualizar;

    /** Rebuilds the cards and drawer items from the processor. */
    void atualizar();

    /** Takes the board-free flag (no page, panel or dialog open); repaints only
        when it changes. */
    void definirPalcoLivre (bool livre);

    /** Stops treating the slot as live (it is shown large or about to go). */
    void suspenderVivo (Slot* vaga);

    /** The slot's page closed: it is live on the board again. */
    void liberarVivo (Slot* vaga);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Nothing covers the board: the canvas reacts to the pointer. */
    bool palcoLivre = true;

private:
    CorvanaProcessor& processador;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoardView)
};
