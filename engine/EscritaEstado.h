#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Writing a host state that LeituraEstado always reads back: the board tree's
    XML in the framework's wrapper for plug-in state, its text no longer than
    LeituraEstado::tamanhoMaximo and with no more elements or attributes than
    the reader takes.

    A board state that would not fit keeps the board first. Parts are left out
    in this order, each stage only while the text is still over a limit:
    1. remembered settings ("Gaveta" elements), the largest first;
    2. when the board alone is over (the store is then all left out): the
       settings ("estado") of its pedals and amplifiers, the largest first.
       Each element stays with its identifier, name, on flag and path and is
       written with empty settings, so the pedal comes back with its plug-in's
       own defaults (a reused plug-in keeps its current ones);
    3. then the pedals and amplifiers themselves, from the last.
    Plain functions; any thread; no state.
*/
struct EscritaEstado
{
    /** Writes the root element (the host form of the board state tree) into
        destino with juce::AudioProcessor::copyXmlToBinary, first leaving out of
        it what the reader would refuse. */
    static void escrever (juce::XmlElement& raiz, juce::MemoryBlock& destino);
};
