#pragma once

#include <juce_core/juce_core.h>

class CorvanaProcessor;

/** The label shown for a MIDI action key, used by the MIDI panel rows and the
    learn banner: the board's fixed actions by name ("amp:0" is the left
    amplifier only while amplifier slot 1 is filled), "Abrir o preset “name”"
    for a preset key, the catalogue name (or the identifier when the catalogue
    lacks it) + " (liga/desliga)" for a pedal key, any other key as it stands.
    Message thread (it reads the amplifier slots and the catalogue). */
juce::String rotuloAcaoMidi (const CorvanaProcessor& processador, const juce::String& chave);
