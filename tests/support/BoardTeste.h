#pragma once

#include <memory>
#include "engine/CorvanaProcessor.h"

/**
    A CorvanaProcessor with a board built the way the chain edits build it: slots
    made by criarVaga under travaCadeia, put into cadeia or amps, then prepared and
    rendered. Create it after installing the fixture bundles it needs (the
    processor's constructor scans the pedal folders). Message thread (the test's
    thread): the hosted plug-ins' prepare and state calls need it.
*/
struct BoardTeste
{
    BoardTeste();
    ~BoardTeste();

    /** A new chain slot at the end of the chain; path 0 = A, 1 = B. */
    Slot& adicionar (const juce::String& id, int caminho = 0, bool ligado = true);

    /** Fills amplifier slot 0 or 1. */
    Slot& definirAmp (int indice, const juce::String& id);

    /** prepareToPlay, which prepares every slot and rebuilds the render list. */
    void preparar (double taxa = 48000.0, int bloco = 512);

    /** reconstruirRender under travaCadeia, then the latency report after its release. */
    void reconstruir();

    /** Sets a parameter of the board by its plain value (e.g. "entrada_canais" 3). */
    void definirParametro (const juce::String& id, float valor);

    /** Runs processBlock over the whole of entrada (2 channels in and out) in host
        blocks of the given size; returns the output. */
    juce::AudioBuffer<float> processar (const juce::AudioBuffer<float>& entrada, int tamanhoBlocoHost);

    /** A 2-channel buffer of n samples, all at valor. */
    static juce::AudioBuffer<float> constante (int n, float valor)
    {
        juce::AudioBuffer<float> buffer (2, n);

        for (int canal = 0; canal < 2; ++canal)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (canal), valor, n);

        return buffer;
    }

    /** A 2-channel buffer of n samples, silent but for 1.0 at sample posicao. */
    static juce::AudioBuffer<float> impulso (int n, int posicao);

    std::unique_ptr<CorvanaProcessor> processador;
};
