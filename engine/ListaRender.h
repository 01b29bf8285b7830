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

    /** The latency reported to the host, in samples (within the bypass ring; the
        bypassed board delays its signal by the same, CorvanaProcessor::latenciaBypass). */
    int latenciaTotal = 0;

    /** With two amplifiers, the delay in samples (0 to 8191) added after the left and
        after the right one so that both arrive with the latency of the slower one. */
    int atrasoAmpL = 0;
    int atrasoAmpR = 0;

    /** Samples of silence fed to the chain and the amplifiers once the board's bypass
        fade has ended, so that the plug-ins hold nothing of the time before the
        switch when the board comes back: the sum of every slot's latency and tail,
        at least 1. */
    int amostrasEsvaziar = 1;
};
