#pragma once

#include <algorithm>
#include <juce_core/juce_core.h>

/**
    A delay ring of one channel, as the audio thread uses them to keep paths and the
    bypassed signal in time: written on every chunk, read at a delay. No allocation,
    no lock; the caller owns the storage and the write position.
*/
namespace AnelAtraso
{
    /** Writes n samples into the ring from position p, wrapping; when n exceeds the
        ring only the last tamanho samples are kept. */
    inline void escrever (float* anel, int tamanho, int p, const float* entrada, int n) noexcept
    {
        if (n > tamanho)
        {
            p = (p + (n - tamanho)) % tamanho;
            entrada += n - tamanho;
            n = tamanho;
        }

        const int primeiro = std::min (n, tamanho - p);
        std::copy (entrada, entrada + primeiro, anel + p);
        std::copy (entrada + primeiro, entrada + n, anel);
    }

    /** Writes the n samples of entrada from position p and puts the same samples,
        delayed by atraso (0 to tamanho - 1), into saida; saida may be entrada, or
        null to write only. The write comes first, so a delay of 0 passes straight
        through, and the reads always see the most recent past. */
    inline void passar (float* anel, int tamanho, int p, const float* entrada, float* saida, int n, int atraso) noexcept
    {
        if (saida == nullptr || n + atraso > tamanho)
        {
            if (saida == nullptr)
            {
                escrever (anel, tamanho, p, entrada, n);
                return;
            }

            // A chunk longer than the ring's free span: sample by sample, which is
            // right for any length.
            for (int k = 0; k < n; ++k)
            {
                anel[p] = entrada[k];
                const int leitura = p - atraso;
                saida[k] = anel[leitura < 0 ? leitura + tamanho : leitura];

                if (++p == tamanho)
                    p = 0;
            }

            return;
        }

        escrever (anel, tamanho, p, entrada, n);

        if (atraso == 0 && saida == entrada)
            return;

        int inicio = p - atraso;

        if (inicio < 0)
            inicio += tamanho;

        const int primeiro = std::min (n, tamanho - inicio);
        std::copy (anel + inicio, anel + inicio + primeiro, saida);
        std::copy (anel, anel + (n - primeiro), saida + primeiro);
    }

    /** The write position after n more samples. */
    inline int avancar (int p, int n, int tamanho) noexcept
    {
        return (int) (((juce::int64) p + n) % tamanho);
    }
}
