#pragma once

#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>

/**
    A new editor for the plug-in, made its active editor and owned by the caller;
    null when the plug-in offers none or already shows one somewhere else.

    JUCE 7 has no createEditorAndMakeActive, and createEditorIfNeeded hands back
    an editor that already exists and belongs to whoever opened it: owning that
    one would delete it under its owner. Message thread only.
*/
struct ApagarEditorAtivo
{
    /** Releases the plug-in's active-editor link, then deletes the editor. */
    void operator() (juce::AudioProcessorEditor* editor) const;
};

/** An editor made by criarEditorAtivo; deleting it releases the plug-in's link. */
using EditorAtivo = std::unique_ptr<juce::AudioProcessorEditor, ApagarEditorAtivo>;

EditorAtivo criarEditorAtivo (juce::AudioProcessor& plugin);
