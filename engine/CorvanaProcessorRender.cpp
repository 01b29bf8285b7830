#include "CorvanaProcessor.h"

// Until slots host plug-ins, every slot is transparent: an ordinary pedal passes
// its signal, a split copies the main path into path B and a merge averages.

void CorvanaProcessor::processarPedal (Slot&, juce::AudioBuffer<float>&, int) noexcept
{
}

void CorvanaProcessor::processarDivisor (Slot&, int n) noexcept
{
    if (n > 0)
        for (int canal = 0; canal < 2; ++canal)
            bufferCaminhoB.copyFrom (canal, 0, bufferPrincipal, canal, 0, n);
}

void CorvanaProcessor::processarJuncao (Slot* vaga, int n) noexcept
{
    for (int canal = 0; canal < 2; ++canal)
    {
        auto* principal = bufferPrincipal.getWritePointer (canal);
        const auto* caminhoB = bufferCaminhoB.getReadPointer (canal);

        for (int k = 0; k < n; ++k)
            principal[k] = (principal[k] + caminhoB[k]) * 0.5f;
    }

    if (vaga != nullptr)
        vaga->transicao = 0.0f;
}
