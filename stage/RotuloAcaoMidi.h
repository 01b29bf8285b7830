#pragma once

#include <juce_core/juce_core.h>

class CorvanaProcessor;

/** The label shown for a MIDI action key, used by the MIDI panel rows and the
    learn banner. */
juce::String rotuloAcaoMidi (const CorvanaProcessor& processador, const juce::String& chave);
