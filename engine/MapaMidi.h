#pragma once

#include <vector>
#include <juce_core/juce_core.h>
#include "GatilhoMidi.h"

/** One binding of the MIDI map: an action key fired by a trigger. */
struct LigacaoMidi
{
    juce::String acao;   ///< action key, compared exactly
    GatilhoMidi gatilho; ///< the message that fires it
    bool seguir = false; ///< false = toggle on each press, true = follow the value
};

/**
    The MIDI map: which controller message drives which board action.
    Message thread only; the audio thread sees a RetratoMapaMidi copy.
*/
struct MapaMidi
{
    std::vector<LigacaoMidi> ligacoes; ///< bindings in the order they were added or read
    bool pcTrocaPreset = true;         ///< program change selects a preset
    int canalPC = 0;                   ///< program-change channel, 0 = any, else 1..16

    /** Reads the map file; a missing or unreadable file leaves the map as it is. */
    void carregar();
};
