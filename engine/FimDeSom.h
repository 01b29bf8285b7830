#pragma once

#include <juce_core/juce_core.h>

/** The MIDI messages that end a sound: what must still reach a MIDI pedal when
    the rest of the block's MIDI is kept from it. No allocation, no lock. */
namespace FimDeSom
{
    /** A note-off (0x80, or 0x90 with velocity 0), all-sound-off (CC 120) or
        all-notes-off (CC 123). */
    inline bool encerra (const juce::uint8* dados, int numBytes) noexcept
    {
        if (numBytes < 1)
            return false;

        const int tipoStatus = dados[0] & 0xF0;

        if (tipoStatus == 0x80)
            return true;

        if (numBytes < 3)
            return false;

        return (tipoStatus == 0x90 && dados[2] == 0)
            || (tipoStatus == 0xB0 && (dados[1] == 120 || dados[1] == 123));
    }
}
