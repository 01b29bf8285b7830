#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;
struct Slot;

/** The amplifier menu of slot vaga (0 or 1), shared by the board canvas and the
    chain strip: shown asynchronously over alvo; returns at once. The result acts
    on whatever amplifier holds the slot when it arrives. */
void mostrarMenuAmp (CorvanaProcessor& processador, int vaga, juce::Component* alvo,
                     std::function<void (Slot*)> abrir, std::function<void()> mudou);
