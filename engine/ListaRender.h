#pragma once

#include <vector>

struct Slot;

/**
    What the audio thread renders: the chain slots in signal order and the two
    amplifier slots. Replaced whole by reconstruirRender under
    CorvanaProcessor::travaRender; the audio thread reads it only under that lock.
*/
struct ListaRender
{
    std::vector<Slot*> passos; ///< every chain slot in chain order
    Slot* ampL = nullptr;      ///< amplifier slot 0, null when empty
    Slot* ampR = nullptr;      ///< amplifier slot 1, null when empty
};
