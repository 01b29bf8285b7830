#pragma once

#include <functional>
#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>
#include "EditorAtivo.h"

struct Slot;
struct FichaPedal;

/**
    The page that shows one chain slot large, with the pedal plug-in's own editor.
    For now only what the editor opens, sizes and closes. Message thread only.
*/
class PedalAberto : public juce::Component
{
public:
    /** Shows the slot (never null; the editor closes the page before the slot
        goes) with its catalogue sheet or null. Creates the plug-in's editor when
        the slot has a plug-in that offers one and shows none elsewhere. */
    PedalAberto (Slot* vaga, const FichaPedal* ficha);

    /** Removes and deletes the plug-in's editor first. */
    ~PedalAberto() override;

    /** The player asks to leave the page; set by the editor, which closes it later. */
    std::function<void()> onVoltar;

    /** The page switched the slot on or off; set by the editor. */
    std::function<void()> onAlternar;

    void paint (juce::Graphics&) override;
    void resized() override;

    Slot* vaga;                                              ///< the slot shown; not owned
    const FichaPedal* ficha;                                 ///< its sheet or null; not owned
    EditorAtivo editorPlugin;                                ///< the plug-in's editor or null

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalAberto)
};
