#pragma once

#include <cstddef>

/**
    Counts heap allocations made on the calling thread while armed. The global
    operator new family and malloc, calloc and realloc are replaced for the whole
    test executable (and so also for the plug-ins it loads), so a count covers
    everything the armed thread did: our code, JUCE and the hosted plug-ins.

    Under a sanitizer the allocation functions belong to the sanitizer; then
    disponivel() is false and the count stays 0.
*/
struct ContadorAlocacoes
{
    /** Starts counting on this thread, from 0. */
    static void armar() noexcept;

    /** Stops counting on this thread; returns the number of allocations seen. */
    static std::size_t desarmar() noexcept;

    /** Whether allocations are really counted in this build. */
    static bool disponivel() noexcept;

    /** On this thread, from now on: leave out allocations made directly by code of a
        loaded VST3 bundle (a module whose path holds ".vst3/"), to count only what the
        host itself allocates. JUCE 7.0.5's VST3 client wrapper, built into every
        JUCE plug-in, copies a channel mapping (a std::vector) on each process call. */
    static void ignorarPlugins (bool ignorar) noexcept;

    /** Arms for its lifetime; read the count with contagem(). */
    struct Escopo
    {
        Escopo() noexcept { armar(); }
        ~Escopo() noexcept { if (! lido) desarmar(); }
        std::size_t contagem() noexcept { lido = true; return desarmar(); }

    private:
        bool lido = false;
    };
};
