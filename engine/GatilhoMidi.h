#pragma once

#include <juce_core/juce_core.h>

/**
    The message that fires a MIDI binding: kind, channel and number.
    Plain value, compared field by field; any thread.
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

    /** The text the player sees for this trigger: "CC 64 · canal 1",
        "Nota C3 · canal 1" (middle C is octave 3), "PC 1 · canal 1" (programs
        counted from 1), or "—" for no or an unknown kind. Any thread. */
    juce::String descrever() const;
};
