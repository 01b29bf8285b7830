#pragma once

#include <juce_core/juce_core.h>

/**
    The message that fires a MIDI binding: kind, channel and number.
    Plain value, compared field by field.
*/
struct GatilhoMidi
{
    int tipo = 0;   ///< 0 none, 1 control change, 2 note, 3 program change
    int canal = 1;  ///< MIDI channel, 1 to 16
    int numero = 0; ///< controller, note or program number, 0 to 127

    bool operator== (const GatilhoMidi& outro) const noexcept
    {
        return tipo == outro.tipo && canal == outro.canal && numero == outro.numero;
    }

    bool operator!= (const GatilhoMidi& outro) const noexcept { return ! operator== (outro); }
};
