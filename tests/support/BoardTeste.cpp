/*
 * Puts slots straight into the processor's chain and amplifier positions, then renders test audio
 * through them block by block. Adding a slot only stores it under the chain lock, so call preparar
 * after the slots are in and before processar. The render list is refreshed there, or later
 * through reconstruir.
 */
#include "BoardTeste.h"

BoardTeste::BoardTeste() : processador (std::make_unique<CorvanaProcessor>())
{
    // The input as it is, on both channels, with both gains at exactly 1.
    definirParametro ("entrada_canais", 3.0f);
}

BoardTeste::~BoardTeste()
{
    processador.reset();
}

// The chain holds pointers, so the returned reference survives later additions.
Slot& BoardTeste::adicionar (const juce::String& id, int caminho, bool ligado)
{
    const juce::ScopedLock trava (processador->travaCadeia);
    auto vaga = processador->criarVaga (id, nullptr, ligado);
    vaga->caminho = caminho;
    processador->cadeia.push_back (std::move (vaga));
    return *processador->cadeia.back();
}

Slot& BoardTeste::definirAmp (int indice, const juce::String& id)
{
    const juce::ScopedLock trava (processador->travaCadeia);
    processador->amps[indice] = processador->criarVaga (id, nullptr, true);
    return *processador->amps[indice];
}

void BoardTeste::preparar (double taxa, int bloco)
{
    processador->setRateAndBufferSizeDetails (taxa, bloco);
    processador->prepareToPlay (taxa, bloco);
}

void BoardTeste::reconstruir()
{
    {
        const juce::ScopedLock trava (processador->travaCadeia);
        processador->reconstruirRender();
    }

    processador->informarLatencia();
}

// An unknown id is silently ignored, so a misspelt one leaves the board unchanged.
void BoardTeste::definirParametro (const juce::String& id, float valor)
{
    if (auto* parametro = dynamic_cast<juce::RangedAudioParameter*> (processador->parametros.getParameter (id)))
        parametro->setValueNotifyingHost (parametro->convertTo0to1 (valor));
}

juce::AudioBuffer<float> BoardTeste::processar (const juce::AudioBuffer<float>& entrada, int tamanhoBlocoHost)
{
    juce::AudioBuffer<float> saida (entrada);
    juce::MidiBuffer midi;

    for (int inicio = 0; inicio < saida.getNumSamples(); inicio += tamanhoBlocoHost)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 give 512, then 488. A block
        // size of 0 would never advance.
        const int n = juce::jmin (tamanhoBlocoHost, saida.getNumSamples() - inicio);
        // Refers to saida's own memory, so processBlock writes its result straight into the
        // returned buffer.
        juce::AudioBuffer<float> bloco (saida.getArrayOfWritePointers(), saida.getNumChannels(), inicio, n);
        midi.clear();
        processador->processBlock (bloco, midi);
    }

    return saida;
}

juce::AudioBuffer<float> BoardTeste::impulso (int n, int posicao)
{
    juce::AudioBuffer<float> buffer (2, n);
    // A new AudioBuffer's samples are uninitialised.
    buffer.clear();
    buffer.setSample (0, posicao, 1.0f);
    buffer.setSample (1, posicao, 1.0f);
    return buffer;
}
