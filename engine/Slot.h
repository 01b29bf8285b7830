#pragma once

#include <atomic>
#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>

/**
    One place on the board: a chain pedal, a split or merge pedal, or one of the
    two amplifier slots. Owns its hosted plug-in and everything the audio thread
    needs to run it.

    Writers: the message thread (or a host thread in prepareToPlay when there
    is no message thread to hand the preparation to), always under
    CorvanaProcessor::travaCadeia, for everything but the atomics; the audio
    thread writes transicao, restoSilencio, the rings, the buffers and the
    positions.
    The audio thread reads ligado, caminho, atrasoA and atrasoB while the message
    thread may write them.
*/
struct Slot
{
    static constexpr int tamanhoAnel = 8192;

    juce::String id;                                   ///< catalogue identifier
    juce::String nome;                                 ///< display name
    std::unique_ptr<juce::AudioPluginInstance> plugin; ///< hosted plug-in, null when it could not be created
    juce::MemoryBlock estado;                          ///< settings the slot was created with
    std::atomic<bool> ligado { true };                 ///< the pedal is on
    juce::String erro;                                 ///< load error text, empty on success
    bool estereo = false;                              ///< the sheet marks the pedal as stereo
    bool midi = false;                                 ///< the sheet asks for MIDI
    int roteamento = 0;                                ///< 0 ordinary, 1 split, 2 merge
    std::atomic<int> caminho { 0 };                    ///< path inside a split: 0 = A, 1 = B
    bool quatroCanais = false;                         ///< split/merge accepted two stereo buses on one side
    std::atomic<int> atrasoA { 0 };                    ///< merge: delay of path A in samples, 0 to 8191
    std::atomic<int> atrasoB { 0 };                    ///< merge: delay of path B in samples, 0 to 8191
    juce::AudioBuffer<float> anelA;                    ///< merge: delay ring of path A
    juce::AudioBuffer<float> anelB;                    ///< merge: delay ring of path B
    int posicaoAnel = 0;                               ///< write position in both rings
    float transicao = 0.0f;                            ///< dry/wet crossfade, 0 = dry, 1 = wet
    int latencia = 0;                                  ///< plug-in latency in samples as last read (preparation or a reported change); changes with atrasoSeco under travaPreparo
    int cauda = 0;                                     ///< plug-in's reported tail in samples at the last preparation, at most 10 s
    int restoSilencio = 0;                             ///< samples of silence still to feed the faded-out plug-in; audio thread
    int canaisEntrada = 2;                             ///< plug-in's total input channels, at least 1
    int canaisSaida = 2;                               ///< plug-in's total output channels, at least 1
    juce::AudioBuffer<float> buffer;                   ///< work buffer handed to the plug-in
    juce::MidiBuffer midiVaga;                         ///< MIDI handed to the plug-in
    juce::AudioBuffer<float> atrasoSeco;               ///< dry delay ring, max(1, latencia) samples
    int posicaoAtrasoSeco = 0;                         ///< position in the dry delay ring

    /** Held by prepararVaga and by whoever hands the slot a new plug-in, tried by the
        renderer for each chunk: a slot that is being prepared is passed over (its signal
        goes through unchanged) instead of the audio thread waiting on the blocking lock
        that a hosted VST3 shares between its process and prepare calls. */
    juce::SpinLock travaPreparo;
};
