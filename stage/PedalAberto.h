#pragma once

#include <functional>
#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>
#include "EditorAtivo.h"

struct Slot;
struct FichaPedal;

/**
    The page that shows one chain slot large: a dark veil over the editor's area
    below the header and the chain strip, with a centred card that holds the
    pedal plug-in's own editor, the pedal's name, description and version, an
    on/off switch with its lamp and the back button "◀  Voltar ao palco".

    The editor creates it for a slot, gives it its bounds and deletes it when the
    player goes back or before the slot is destroyed; the page never changes the
    editor's size and never deletes itself. While it exists it owns the plug-in's
    editor. Message thread only; Slot::ligado is shared with the audio thread.
*/
class PedalAberto : public juce::Component
{
public:
    /** Shows the slot (never null; the editor closes the page before the slot
        goes) with its catalogue sheet or null. Creates the plug-in's editor when
        the slot has a plug-in that offers one and shows none elsewhere. */
    PedalAberto (Slot* vaga, const FichaPedal* ficha);

    /** Removes and deletes the plug-in's editor first, which releases the
        plug-in's active-editor link. */
    ~PedalAberto() override;

    /** The card, in page pixels: wide and high enough for the plug-in's editor
        (504 x 244 without one), centred and kept inside the page. */
    juce::Rectangle<int> retanguloCartao() const;

    /** The on/off switch at the card's top right: the word and the lamp. */
    juce::Rectangle<int> retanguloInterruptor() const;

    /** What the card shows in place of a plug-in editor: the not-installed
        notice for a slot without a plug-in, else the slot's load error (empty
        after a good load); empty while a plug-in editor is hosted. */
    juce::String textoSemEditor() const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** A hosted editor that resizes itself gets a card that fits it. */
    void childBoundsChanged (juce::Component*) override;

    //==============================================================================
    /** The player asks to leave the page (back button, or a click on the veil);
        set by the editor, which closes the page later. */
    std::function<void()> onVoltar;

    /** The page switched the slot on or off; set by the editor. */
    std::function<void()> onAlternar;

    Slot* vaga;                         ///< the slot shown; not owned, never null
    const FichaPedal* ficha;            ///< its sheet or null; not owned
    EditorAtivo editorPlugin;           ///< the plug-in's editor or null
    juce::TextButton botaoVoltar;       ///< "◀  Voltar ao palco"

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalAberto)
};
