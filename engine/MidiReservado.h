#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    Filling a juce::MidiBuffer on the audio thread without letting it grow. JUCE 7.0.5
    stores each event as its sample position (4 bytes), its size (2 bytes) and its
    bytes, in one array that addEvent enlarges (a heap allocation) whenever the new
    event would pass the storage already allocated; ensureSize reserves at least the
    bytes asked, and clear() keeps the storage. These helpers add an event only when
    the buffer's bytes stay within a limit that the caller has reserved, so the
    buffer never grows. No allocation, no lock.
*/
namespace MidiReservado
{
    /** Bytes a buffer uses for one event besides the event's own bytes. */
    constexpr int cabecalho = (int) (sizeof (juce::int32) + sizeof (juce::uint16));

    /** Adds the event when its numBytes, with their header, keep destino within
        limite bytes (reserved by the caller with ensureSize and never shrunk); false,
        with nothing added, when they would not. numBytes is what the event takes at
        most: addEvent may keep fewer (a SysEx ends at its first F7). */
    inline bool acrescentar (juce::MidiBuffer& destino, const juce::uint8* dados, int numBytes, int posicao, int limite) noexcept
    {
        if (numBytes < 1)
            return true;

        if (numBytes + cabecalho > limite - destino.data.size())
            return false;

        destino.addEvent (dados, numBytes, posicao);
        return true;
    }

    /** Adds the events of origem at positions inicio to inicio + n - 1 (all of them
        when n is negative) that aceita (bytes, size) lets through, moved by delta,
        as far as each fits (acrescentar); returns how many did not fit. */
    template <typename Filtro>
    inline int copiarSe (juce::MidiBuffer& destino, const juce::MidiBuffer& origem, int inicio, int n, int delta, int limite,
                         Filtro&& aceita) noexcept
    {
        int recusados = 0;

        for (auto i = origem.findNextSamplePosition (inicio); i != origem.cend(); ++i)
        {
            const auto evento = *i;

            if (n >= 0 && evento.samplePosition >= inicio + n)
                break;

            if (! aceita (evento.data, evento.numBytes))
                continue;

            if (! acrescentar (destino, evento.data, evento.numBytes, evento.samplePosition + delta, limite))
                ++recusados;
        }

        return recusados;
    }

    /** copiarSe with every event. */
    inline int copiar (juce::MidiBuffer& destino, const juce::MidiBuffer& origem, int inicio, int n, int delta, int limite) noexcept
    {
        return copiarSe (destino, origem, inicio, n, delta, limite, [] (const juce::uint8*, int) noexcept { return true; });
    }
}
