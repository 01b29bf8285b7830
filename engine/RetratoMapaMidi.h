#pragma once

#include "GatilhoMidi.h"

/**
    The MIDI map as the audio thread sees it: a fixed-size copy, replaced whole
    under CorvanaProcessor::travaRetrato by publicarRetratoMidi and only read by
    filtrarMidi.
*/
struct RetratoMapaMidi
{
    static constexpr int maxGatilhos = 256;

    GatilhoMidi gatilhos[maxGatilhos];  ///< triggers of the bindings, in map order
    int contagem = 0;                   ///< valid entries at the front of gatilhos
    bool pcTrocaPreset = true;          ///< program change selects presets
    bool aprendendo = false;            ///< MIDI learn is active
    int canalPC = 0;                    ///< program-change channel, 0 = any
};
