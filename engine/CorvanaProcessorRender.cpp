#include "AnelAtraso.h"
#include "CorvanaProcessor.h"
#include "FimDeSom.h"
#include "MidiReservado.h"

// Every slot switches on and off with a 10 ms linear crossfade; a slot without a
// plug-in, not yet prepared or being prepared right now is transparent: an ordinary
// pedal passes its signal, a split copies the main path into path B and a merge
// averages the two paths. A slot that has faded out is fed silence for its latency
// and tail before its plug-in is left alone, so that switching it back on brings
// nothing of the time before it went off; one switched back on meanwhile stays dry
// until that silence is in, and only then fades in. While it is fed silence a MIDI
// pedal that is off still gets what ends a sound, so a note held when it went off
// can end.

namespace
{
    /** Whether the slot's plug-in is not heard: faded out and off, or switched
        back on while it is still being fed the silence that empties it (it still
        holds the sound of before it went off, so its fade-in waits). */
    inline bool estaApagado (const Slot& vaga, float objetivo) noexcept
    {
        return vaga.transicao == 0.0f && (objetivo == 0.0f || vaga.restoSilencio > 0);
    }

    /** Moves the crossfade position one step toward the goal without passing it. */
    inline float moverTransicao (float t, float alvo, float passo) noexcept
    {
        return alvo > t ? juce::jmin (t + passo, alvo) : juce::jmax (t - passo, alvo);
    }

    /** Delays channels 0 and 1 of the buffer by the dry ring's length, in place, by
        exchanging each sample with the ring's oldest one. */
    void atrasarSeco (Slot& vaga, juce::AudioBuffer<float>& alvo, int n) noexcept
    {
        const int tamanho = vaga.atrasoSeco.getNumSamples();

        if (tamanho < 1 || vaga.atrasoSeco.getNumChannels() < 2)
            return;

        auto* esquerda = alvo.getWritePointer (0);
        auto* direita = alvo.getWritePointer (1);
        auto* anel0 = vaga.atrasoSeco.getWritePointer (0);
        auto* anel1 = vaga.atrasoSeco.getWritePointer (1);
        int p = vaga.posicaoAtrasoSeco;

        for (int k = 0; k < n; ++k)
        {
            std::swap (esquerda[k], anel0[p]);
            std::swap (direita[k], anel1[p]);

            if (++p == tamanho)
                p = 0;
        }

        vaga.posicaoAtrasoSeco = p;
    }

    /** Copies channels 0 and 1 of one buffer into another over n samples. */
    void copiarPar (juce::AudioBuffer<float>& destino, const juce::AudioBuffer<float>& origem, int n) noexcept
    {
        destino.copyFrom (0, 0, origem, 0, 0, n);
        destino.copyFrom (1, 0, origem, 1, 0, n);
    }

    /** Clears the work buffer's channels from the given one on. */
    void limparDesde (juce::AudioBuffer<float>& buffer, int primeiro, int n) noexcept
    {
        for (int canal = primeiro; canal < buffer.getNumChannels(); ++canal)
            buffer.clear (canal, 0, n);
    }

    /** Mixes wet into x over n samples, following the slot's crossfade. Several
        signal pairs share one position per sample. A steady wet slot gets its output
        exactly, not x + (wet - x) * 1. */
    template <std::size_t pares>
    void misturar (Slot& vaga, float alvo, float passo, float* const (&x)[pares], const float* const (&molhado)[pares], int n) noexcept
    {
        float t = vaga.transicao;

        if (t == 1.0f && alvo == 1.0f)
        {
            for (std::size_t i = 0; i < pares; ++i)
                if (x[i] != molhado[i])
                    std::copy (molhado[i], molhado[i] + n, x[i]);

            return;
        }

        for (int k = 0; k < n; ++k)
        {
            t = moverTransicao (t, alvo, passo);

            for (std::size_t i = 0; i < pares; ++i)
                x[i][k] = x[i][k] + (molhado[i][k] - x[i][k]) * t;
        }

        vaga.transicao = t;

        // Faded out: the plug-in still holds the audio of the fade.
        if (t == 0.0f && alvo == 0.0f)
            vaga.restoSilencio = juce::jmax (1, vaga.latencia + vaga.cauda);
    }
}

void CorvanaProcessor::processarPedal (Slot& vaga, juce::AudioBuffer<float>& alvo, int n) noexcept
{
    const juce::SpinLock::ScopedTryLockType preparo (vaga.travaPreparo);

    if (! preparo.isLocked() || vaga.plugin == nullptr || vaga.buffer.getNumSamples() < n || n <= 0)
        return;

    const float objetivo = vaga.ligado.load (std::memory_order_relaxed) ? 1.0f : 0.0f;
    const bool apagado = estaApagado (vaga, objetivo);
    auto& buffer = vaga.buffer;

    if (vaga.latencia > 0)
    {
        copiarPar (buffer, alvo, n);
        atrasarSeco (vaga, alvo, n);

        // Off and faded out: only the dry ring runs, so the timing stays what the
        // host was told.
        if (apagado)
        {
            esvaziarPlugin (vaga, n, vaga.midi);
            return;
        }
    }
    else
    {
        if (apagado)
        {
            esvaziarPlugin (vaga, n, vaga.midi);
            return;
        }

        copiarPar (buffer, alvo, n);
    }

    if (vaga.canaisEntrada == 1 || ! vaga.estereo)
    {
        auto* b0 = buffer.getWritePointer (0);
        auto* b1 = buffer.getWritePointer (1);

        for (int k = 0; k < n; ++k)
            b0[k] = b1[k] = (b0[k] + b1[k]) * 0.5f;
    }

    limparDesde (buffer, 2, n);

    vaga.midiVaga.clear();

    // The one allocation the audio thread allows: JUCE 7.0.5's VST3 host copies
    // each message it hands the plug-in into a juce::MidiMessage, which takes a
    // message longer than maiorMensagemMidiSemAlocar (a SysEx dump) from the heap.
    if (vaga.midi && ! midiTrecho.isEmpty())
        if (const int recusados = MidiReservado::copiar (vaga.midiVaga, midiTrecho, 0, -1, 0, reservaMidi))
            eventosMidiDescartados.fetch_add ((juce::uint32) recusados, std::memory_order_relaxed);

    rodarPlugin (vaga, n);

    const float* molhadoL = buffer.getReadPointer (0);
    const float* molhadoR = buffer.getReadPointer (vaga.canaisSaida > 1 && vaga.estereo ? 1 : 0);
    float* const x[2] = { alvo.getWritePointer (0), alvo.getWritePointer (1) };
    const float* const molhado[2] = { molhadoL, molhadoR };
    misturar<2> (vaga, objetivo, passoTransicaoPorAmostra(), x, molhado, n);
}

void CorvanaProcessor::processarDivisor (Slot& vaga, int n) noexcept
{
    if (n <= 0)
        return;

    copiarPar (bufferCaminhoB, bufferPrincipal, n);

    const juce::SpinLock::ScopedTryLockType preparo (vaga.travaPreparo);

    if (! preparo.isLocked() || vaga.plugin == nullptr || vaga.buffer.getNumSamples() < n)
        return;

    const float objetivo = vaga.ligado.load (std::memory_order_relaxed) ? 1.0f : 0.0f;
    const bool apagado = estaApagado (vaga, objetivo);
    auto& buffer = vaga.buffer;

    if (vaga.latencia > 0)
    {
        // A split that reports latency delays its dry signal like any pedal, on both
        // paths, so switching it does not move the signal in time.
        copiarPar (buffer, bufferPrincipal, n);
        atrasarSeco (vaga, bufferPrincipal, n);
        copiarPar (bufferCaminhoB, bufferPrincipal, n);

        if (apagado)
        {
            esvaziarPlugin (vaga, n, false);
            return;
        }
    }
    else
    {
        if (apagado)
        {
            esvaziarPlugin (vaga, n, false);
            return;
        }

        copiarPar (buffer, bufferPrincipal, n);
    }

    limparDesde (buffer, 2, n);
    vaga.midiVaga.clear();
    rodarPlugin (vaga, n);

    const bool quatro = vaga.quatroCanais;
    float* const x[4] = { bufferPrincipal.getWritePointer (0), bufferPrincipal.getWritePointer (1),
                          bufferCaminhoB.getWritePointer (0), bufferCaminhoB.getWritePointer (1) };
    const float* const molhado[4] = { buffer.getReadPointer (0), buffer.getReadPointer (quatro ? 1 : 0),
                                      buffer.getReadPointer (quatro ? 2 : 1), buffer.getReadPointer (quatro ? 3 : 1) };
    misturar<4> (vaga, objetivo, passoTransicaoPorAmostra(), x, molhado, n);
}

void CorvanaProcessor::processarJuncao (Slot* vaga, int n) noexcept
{
    if (n <= 0)
        return;

    auto* principal0 = bufferPrincipal.getWritePointer (0);
    auto* principal1 = bufferPrincipal.getWritePointer (1);
    auto* caminhoB0 = bufferCaminhoB.getWritePointer (0);
    auto* caminhoB1 = bufferCaminhoB.getWritePointer (1);

    auto media = [&]
    {
        for (int k = 0; k < n; ++k)
        {
            principal0[k] = (principal0[k] + caminhoB0[k]) * 0.5f;
            principal1[k] = (principal1[k] + caminhoB1[k]) * 0.5f;
        }
    };

    if (vaga == nullptr)
    {
        media();
        return;
    }

    const juce::SpinLock::ScopedTryLockType preparo (vaga->travaPreparo);

    if (! preparo.isLocked())
    {
        media();
        return;
    }

    // Alignment. The rings are written on every chunk and only the reads follow the
    // delays, so a delay that grows from 0 reads the recent past, never stale audio.
    if (vaga->anelA.getNumSamples() == Slot::tamanhoAnel && vaga->anelB.getNumSamples() == Slot::tamanhoAnel)
    {
        constexpr int maximo = Slot::tamanhoAnel - 1;
        const int atrasoA = juce::jlimit (0, maximo, vaga->atrasoA.load (std::memory_order_relaxed));
        const int atrasoB = juce::jlimit (0, maximo, vaga->atrasoB.load (std::memory_order_relaxed));

        for (int canal = 0; canal < 2; ++canal)
        {
            auto* principal = bufferPrincipal.getWritePointer (canal);
            auto* caminhoB = bufferCaminhoB.getWritePointer (canal);
            AnelAtraso::passar (vaga->anelA.getWritePointer (canal), Slot::tamanhoAnel, vaga->posicaoAnel,
                                principal, principal, n, atrasoA);
            AnelAtraso::passar (vaga->anelB.getWritePointer (canal), Slot::tamanhoAnel, vaga->posicaoAnel,
                                caminhoB, caminhoB, n, atrasoB);
        }

        vaga->posicaoAnel = AnelAtraso::avancar (vaga->posicaoAnel, n, Slot::tamanhoAnel);
    }

    if (vaga->plugin == nullptr || vaga->buffer.getNumSamples() < n)
    {
        media();
        vaga->transicao = 0.0f;
        return;
    }

    const float objetivo = vaga->ligado.load (std::memory_order_relaxed) ? 1.0f : 0.0f;
    const bool apagado = estaApagado (*vaga, objetivo);
    auto& buffer = vaga->buffer;

    if (! apagado)
    {
        if (vaga->quatroCanais)
        {
            buffer.copyFrom (0, 0, bufferPrincipal, 0, 0, n);
            buffer.copyFrom (1, 0, bufferPrincipal, 1, 0, n);
            buffer.copyFrom (2, 0, bufferCaminhoB, 0, 0, n);
            buffer.copyFrom (3, 0, bufferCaminhoB, 1, 0, n);
            limparDesde (buffer, 4, n);
        }
        else
        {
            auto* e0 = buffer.getWritePointer (0);
            auto* e1 = buffer.getWritePointer (1);

            for (int k = 0; k < n; ++k)
            {
                e0[k] = (principal0[k] + principal1[k]) * 0.5f;
                e1[k] = (caminhoB0[k] + caminhoB1[k]) * 0.5f;
            }

            limparDesde (buffer, 2, n);
        }
    }

    // The dry signal is the mean of the two aligned paths; a merge that reports
    // latency delays it by that latency, like any pedal.
    for (int k = 0; k < n; ++k)
    {
        principal0[k] = (caminhoB0[k] + principal0[k]) * 0.5f;
        principal1[k] = (caminhoB1[k] + principal1[k]) * 0.5f;
    }

    if (vaga->latencia > 0)
        atrasarSeco (*vaga, bufferPrincipal, n);

    if (apagado)
    {
        esvaziarPlugin (*vaga, n, false);
        return;
    }

    vaga->midiVaga.clear();
    rodarPlugin (*vaga, n);

    float* const x[2] = { principal0, principal1 };
    const float* const molhado[2] = { buffer.getReadPointer (0), buffer.getReadPointer (vaga->canaisSaida > 1 ? 1 : 0) };
    misturar<2> (*vaga, objetivo, passoTransicaoPorAmostra(), x, molhado, n);
}

float CorvanaProcessor::passoTransicaoPorAmostra() const noexcept
{
    return 1.0f / ((float) taxaAmostragem * 0.01f);
}

void CorvanaProcessor::esvaziarPlugin (Slot& vaga, int n, bool comMidi) noexcept
{
    if (vaga.restoSilencio <= 0)
        return;

    for (int canal = 0; canal < vaga.buffer.getNumChannels(); ++canal)
        vaga.buffer.clear (canal, 0, n);

    vaga.midiVaga.clear();

    // Switched back on and waiting for the silence to be in: the player's notes
    // are meant for it. Off: only what ends a sound.
    if (comMidi && ! midiTrecho.isEmpty())
    {
        const bool tudo = vaga.ligado.load (std::memory_order_relaxed);
        const auto aceita = [tudo] (const juce::uint8* dados, int numBytes) noexcept
        {
            return tudo || FimDeSom::encerra (dados, numBytes);
        };

        if (const int recusados = MidiReservado::copiarSe (vaga.midiVaga, midiTrecho, 0, -1, 0, reservaMidi, aceita))
            eventosMidiDescartados.fetch_add ((juce::uint32) recusados, std::memory_order_relaxed);
    }

    rodarPlugin (vaga, n);
    vaga.restoSilencio = juce::jmax (0, vaga.restoSilencio - n);
}

void CorvanaProcessor::rodarPlugin (Slot& vaga, int n) noexcept
{
    vaga.plugin->setPlayHead (getPlayHead());

    // Refers to the slot's channels without copying (JUCE keeps up to 32 channel
    // pointers inside the buffer object, so this does not allocate).
    juce::AudioBuffer<float> vista (vaga.buffer.getArrayOfWritePointers(), vaga.buffer.getNumChannels(), n);
    vaga.plugin->processBlock (vista, vaga.midiVaga);
}
