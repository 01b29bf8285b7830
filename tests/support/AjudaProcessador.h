#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "engine/CorvanaProcessor.h"

/** Small helpers for driving a CorvanaProcessor as a host would. */
namespace ajuda
{
    inline juce::AudioChannelSet conjunto (int canais)
    {
        return canais == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    }

    /** Sets the bus layout (1 or 2 channels each side) and prepares the processor. */
    inline bool preparar (juce::AudioProcessor& p, int entradas, int saidas, double taxa, int bloco)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (conjunto (entradas));
        layout.outputBuses.add (conjunto (saidas));

        if (! p.setBusesLayout (layout))
            return false;

        p.setRateAndBufferSizeDetails (taxa, bloco);
        p.prepareToPlay (taxa, bloco);
        return true;
    }

    /** Sets a parameter of the processor by identifier to a plain (unnormalised) value. */
    inline void definir (CorvanaProcessor& p, const juce::String& id, float valor)
    {
        auto* parametro = p.parametros.getParameter (id);
        jassert (parametro != nullptr);
        parametro->setValueNotifyingHost (parametro->convertTo0to1 (valor));
    }

    /** A deterministic test signal, different for each channel. */
    inline float sinal (int canal, int amostra)
    {
        return 0.5f * std::sin (0.01f * (float) amostra * (float) (canal + 1) + 0.3f * (float) canal)
             + 0.05f * (float) (canal + 1);
    }

    inline void encherSinal (juce::AudioBuffer<float>& buffer, int canais, int inicioAmostra)
    {
        for (int c = 0; c < canais; ++c)
            for (int k = 0; k < buffer.getNumSamples(); ++k)
                buffer.setSample (c, k, sinal (c, inicioAmostra + k));
    }
}
