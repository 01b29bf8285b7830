/*
 * Turns each host block into the board's output. MIDI is queued as events and filtered for the
 * plug-ins, then the audio goes in chunks of at most tamanhoBloco samples through input
 * conditioning, a delayed dry copy, the render list, the bypass crossfade and the output gain.
 * bufferPrincipal carries the signal through these steps, so the dry copy has to be taken before
 * the board renders over it. Locks are tried, not waited for, and a busy one makes its step fall
 * back. transicaoBypass and restoSilencioBoard last from chunk to chunk and decide whether the
 * board plays, is fed silence or rests.
 */
#include "CorvanaProcessor.h"
#include "AnelAtraso.h"
#include "FimDeSom.h"
#include "MidiReservado.h"
#include "Plataforma.h"

namespace
{
    /** Keeps the largest value published since the editor's last read. A plain
        "read, then exchange" could overwrite the editor's reset to 0 with an old
        peak, or a newer peak with an older one. */
    void publicarPico (std::atomic<float>& pico, float valor) noexcept
    {
        auto atual = pico.load (std::memory_order_relaxed);

        // A failed exchange reloads atual, so the comparison runs again against the newest value;
        // the loop ends once the stored peak is at least valor.
        while (valor > atual && ! pico.compare_exchange_weak (atual, valor, std::memory_order_relaxed))
        {
        }
    }

    // The parameter holds decibels: 0 dB gives 1.0 and -6 dB about 0.5. Without a parameter the
    // gain is 1, so the signal passes unchanged.
    float ganhoDoParametro (std::atomic<float>* valor) noexcept
    {
        return valor != nullptr ? juce::Decibels::decibelsToGain (valor->load (std::memory_order_relaxed)) : 1.0f;
    }

    // A missing parameter reads as 0, which processBlock takes as bypass off and channel mode 0.
    float valorDoParametro (std::atomic<float>* valor) noexcept
    {
        return valor != nullptr ? valor->load (std::memory_order_relaxed) : 0.0f;
    }
}

void CorvanaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals semDenormais;

    const int n = buffer.getNumSamples();
    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();

    // Both readers need the buffer before it is cleared, and the clearing keeps incoming messages
    // from going out again as the plug-in's own MIDI. This comes before the early returns, so
    // controllers still work in a block without audio.
    capturarMidi (midi, n);
    filtrarMidi (midi);
    midi.clear();

    if (n == 0 || outs == 0 || bufferPrincipal.getNumSamples() == 0)
        return;

    if (ins == 0)
    {
        buffer.clear();
        return;
    }

    ganhoEntrada.setTargetValue (ganhoDoParametro (brutoEntrada));
    ganhoSaida.setTargetValue (ganhoDoParametro (brutoSaida));
    const bool bypass = valorDoParametro (brutoBypass) > 0.5f;
    const int modo = (int) valorDoParametro (brutoCanais);

    // Taken once for the whole block, since the render list must not change between chunks. If the
    // list is busy, the conditioned input goes on without the board, and the block is counted.
    const bool renderLivre = travaRender.tryEnter();
    const bool bypassLivre = travaBypass.tryEnter();

    if (! renderLivre)
        blocosSemCadeia.fetch_add (1, std::memory_order_relaxed);

    // Input and output share this buffer. Each chunk is read into bufferPrincipal before the same
    // samples are overwritten, and later chunks are still untouched input. With one input, both
    // pointers read channel 0.
    const float* entrada1 = buffer.getReadPointer (0);
    const float* entrada2 = buffer.getReadPointer (ins >= 2 ? 1 : 0);
    auto* esquerda = bufferPrincipal.getWritePointer (0);
    auto* direita = bufferPrincipal.getWritePointer (1);

    for (int s = 0; s < n; s += tamanhoBloco)
    {
        const int m = juce::jmin (n - s, tamanhoBloco);

        // Input conditioning.
        if (modo == 0 && ins >= 2)
        {
            // Energy of each input over the chunk, from which the mono sum gets its gain.
            double e1 = 0.0, e2 = 0.0;

            for (int k = 0; k < m; ++k)
            {
                e1 += (double) (entrada1[s + k] * entrada1[s + k]);
                e2 += (double) (entrada2[s + k] * entrada2[s + k]);
            }

            const float j = ganhoSomaMono;
            float e = j;
            const double maior = juce::jmax (e1, e2);

            // Below a mean square of 1e-10 (-100 dB) the last gain is held: noise should not steer
            // it, and two silent inputs would divide by zero.
            if (maior > (double) m * 1e-10)
            {
                // Keeps an in-phase sum at the louder input's level. Equal inputs give r = 1 and a
                // gain of 0.5; a silent second input gives 1.0; one at half amplitude gives r =
                // 0.25 and 1 / 1.5, so 1.5 times that is 1 again.
                const double r = juce::jmin (e1, e2) / maior;
                const double alvo = 1.0 / (1.0 + std::sqrt (r));
                // Smoothing with a 20 ms time constant that doesn't depend on the chunk length:
                // 480 samples at 48 kHz cover about 39 % of the way to the target.
                const double c = 1.0 - std::exp (-(double) m / (taxaAmostragem * 0.02));
                e = (float) (j + (alvo - j) * c);
                ganhoSomaMono = e;
            }

            for (int k = 0; k < m; ++k)
            {
                // One gain step per sample frame, shared by both channels. The sum's gain runs
                // from j towards e, where the next chunk starts, so it has no step at the border.
                const float g = ganhoEntrada.getNextValue();
                const float y = (entrada1[s + k] + entrada2[s + k]) * g * (j + (e - j) * (float) k / (float) m);
                esquerda[k] = y;
                direita[k] = y;
            }
        }
        else
        {
            // Mode 2 sends input 2 to both sides, mode 3 keeps the inputs apart, and the rest send
            // input 1 to both. Mode 0 also lands here when there is a single input.
            const float* fonteEsquerda = (modo == 2) ? entrada2 : entrada1;
            const float* fonteDireita = (modo == 2 || modo == 3) ? entrada2 : entrada1;

            for (int k = 0; k < m; ++k)
            {
                const float g = ganhoEntrada.getNextValue();
                esquerda[k] = g * fonteEsquerda[s + k];
                direita[k] = g * fonteDireita[s + k];
            }
        }

        publicarPico (picoEntrada, juce::jmax (bufferPrincipal.getMagnitude (0, 0, m),
                                               bufferPrincipal.getMagnitude (1, 0, m)));

        // The bypassed signal is the conditioned input delayed by the reported
        // latency (the host compensates for it either way); its ring runs on every
        // chunk, also when the render list is busy, so it is ready the moment
        // bypass comes on and a bypassed board never jumps by its latency. A board
        // switched back on while its silence is still going in stays bypassed
        // until it is in: its plug-ins still hold the sound of before.
        const bool esperandoBoard = ! bypass && transicaoBypass == 1.0f && restoSilencioBoard != 0;
        // During a fade both flags are true, because the mix needs both signals: with bypass just
        // switched off and transicaoBypass at 0.4, the dry copy still counts for 40 %.
        const bool bypassAudivel = bypass || transicaoBypass > 0.0f;
        const bool boardOuvido = (! bypass && ! esperandoBoard) || transicaoBypass < 1.0f;

        if (bypassLivre)
            atrasarParaBypass (m, bypassAudivel);
        else if (bypassAudivel && bufferSeco.getNumSamples() >= m)
            for (int canal = 0; canal < 2; ++canal)
                bufferSeco.clear (canal, 0, m);  // the ring is being replaced by a silent one

        if (renderLivre)
        {
            if (boardOuvido)
            {
                // Real sound is going in again, so any silence counted so far is void.
                restoSilencioBoard = 0;
                renderizarTrecho (s, m, true);
            }
            else if (restoSilencioBoard != 0)
            {
                esvaziarBoard (s, m, esperandoBoard);
            }
        }

        if (bypassAudivel)
        {
            // This moves transicaoBypass, so the test below sees the value after this chunk, while
            // boardOuvido still tells of the time before it. The two together catch the chunk in
            // which the fade ends; -1 leaves the length of the silence to esvaziarBoard.
            misturarBypass (bypass || esperandoBoard, m);

            // Fully bypassed from now on: the chain still holds the audio of the fade.
            if (boardOuvido && transicaoBypass == 1.0f)
                restoSilencioBoard = -1;
        }

        // Output stage.
        float pico = 0.0f;

        if (outs >= 2)
        {
            auto* saidaEsquerda = buffer.getWritePointer (0, s);
            auto* saidaDireita = buffer.getWritePointer (1, s);

            for (int k = 0; k < m; ++k)
            {
                const float g = ganhoSaida.getNextValue();
                const float l = g * esquerda[k];
                const float r = g * direita[k];
                saidaEsquerda[k] = l;
                saidaDireita[k] = r;
                // The meter takes the louder side.
                pico = juce::jmax (pico, std::abs (l), std::abs (r));
            }
        }
        else
        {
            auto* saida = buffer.getWritePointer (0, s);

            for (int k = 0; k < m; ++k)
            {
                const float g = ganhoSaida.getNextValue();
                const float l = g * esquerda[k];
                const float r = g * direita[k];
                // Mono output is the average of both sides, while the meter reads them before the
                // sum: 0.8 and -0.8 give silence but a peak of 0.8.
                saida[k] = (r + l) * 0.5f;
                pico = juce::jmax (pico, std::abs (l), std::abs (r));
            }
        }

        publicarPico (picoSaida, pico);
    }

    // Channels past the second may still hold input audio, which would otherwise reach the output.
    for (int canal = 2; canal < buffer.getNumChannels(); ++canal)
        buffer.clear (canal, 0, n);

    if (bypassLivre)
        travaBypass.exit();

    if (renderLivre)
        travaRender.exit();
}

// Runs one chunk of bufferPrincipal through the render list in place. The caller must hold
// travaRender. With comMidi false, just the messages that end a sound get through.
void CorvanaProcessor::renderizarTrecho (int inicio, int m, bool comMidi) noexcept
{
    midiTrecho.clear();

    if (! midiFiltrado.isEmpty())
    {
        const auto aceita = [comMidi] (const juce::uint8* dados, int numBytes) noexcept
        {
            return comMidi || FimDeSom::encerra (dados, numBytes);
        };

        // Positions become relative to the chunk: an event at 300 in a chunk starting at 256 lands
        // at 44.
        if (const int recusados = MidiReservado::copiarSe (midiTrecho, midiFiltrado, inicio, m, -inicio, reservaMidi, aceita))
            eventosMidiDescartados.fetch_add ((juce::uint32) recusados, std::memory_order_relaxed);
    }

    bool divisaoAberta = false;

    for (auto* vaga : listaRender.passos)
    {
        if (vaga->roteamento == 1)
        {
            // Splits don't nest: a second divider first joins the open one, without a joining
            // slot.
            if (divisaoAberta)
                processarJuncao (nullptr, m);

            processarDivisor (*vaga, m);
            divisaoAberta = true;
        }
        else if (vaga->roteamento == 2)
        {
            // A joiner without a divider finds the same signal on both paths, not what an earlier
            // chunk left in path B.
            if (! divisaoAberta && m > 0)
                for (int canal = 0; canal < 2; ++canal)
                    bufferCaminhoB.copyFrom (canal, 0, bufferPrincipal, canal, 0, m);

            processarJuncao (vaga, m);
            divisaoAberta = false;
        }
        else
        {
            // The path setting counts just inside an open split; elsewhere a pedal set to path B
            // works on the main signal.
            const bool noCaminhoB = divisaoAberta && vaga->caminho.load (std::memory_order_relaxed) == 1;
            processarPedal (*vaga, noCaminhoB ? bufferCaminhoB : bufferPrincipal, m);
        }
    }

    if (divisaoAberta)
        processarJuncao (nullptr, m);

    auto* ampL = listaRender.ampL;
    auto* ampR = listaRender.ampR;

    if (ampL != nullptr && ampR != nullptr)
    {
        // Each amplifier gets its own side on both of its channels. The right side is saved before
        // the left is copied over it; afterwards the left output of ampL and the right output of
        // ampR are kept.
        bufferAmpDireito.copyFrom (0, 0, bufferPrincipal, 1, 0, m);
        bufferAmpDireito.copyFrom (1, 0, bufferPrincipal, 1, 0, m);
        bufferPrincipal.copyFrom (1, 0, bufferPrincipal, 0, 0, m);
        processarPedal (*ampL, bufferPrincipal, m);
        processarPedal (*ampR, bufferAmpDireito, m);
        bufferPrincipal.copyFrom (1, 0, bufferAmpDireito, 1, 0, m);
    }
    else if (ampL != nullptr || ampR != nullptr)
    {
        // A single amplifier takes the stereo signal as it is, whichever slot it sits in.
        processarPedal (ampL != nullptr ? *ampL : *ampR, bufferPrincipal, m);
    }

    alinharAmps (m);
}

// Feeds the bypassed board silence until its old sound has run out, then clears the rings. It runs
// just when transicaoBypass is 1, so misturarBypass replaces what it leaves in bufferPrincipal
// with the dry copy.
void CorvanaProcessor::esvaziarBoard (int inicio, int m, bool comMidi) noexcept
{
    // A negative count means not measured yet. With 1000 samples to go and chunks of 480, it runs
    // 1000, 520, 40, 0; the minimum of 1 makes sure one chunk is rendered and the rings get
    // cleared.
    if (restoSilencioBoard < 0)
        restoSilencioBoard = juce::jmax (1, listaRender.amostrasEsvaziar);

    for (int canal = 0; canal < 2; ++canal)
        bufferPrincipal.clear (canal, 0, m);

    renderizarTrecho (inicio, m, comMidi);
    restoSilencioBoard = juce::jmax (0, restoSilencioBoard - m);

    if (restoSilencioBoard > 0)
        return;

    // The plug-ins have let go of the old audio; the board's own rings are
    // cleared, since a delay that changes later could still reach their past.
    auto limpar = [] (Slot* vaga)
    {
        // A slot whose lock is held elsewhere is skipped, as the audio thread must not wait.
        const juce::SpinLock::ScopedTryLockType preparo (vaga->travaPreparo);

        if (preparo.isLocked())
            for (auto* anel : { &vaga->anelA, &vaga->anelB, &vaga->atrasoSeco })
                anel->clear();
    };

    for (auto* vaga : listaRender.passos)
        limpar (vaga);

    for (auto* amp : { listaRender.ampL, listaRender.ampR })
        if (amp != nullptr)
            limpar (amp);

    anelAmps.clear();
}

void CorvanaProcessor::prepararLinhasAtraso()
{
    bufferSeco.setSize (2, tamanhoBloco);
    bufferSeco.clear();

    anelAmps.setSize (2, Slot::tamanhoAnel);
    anelAmps.clear();
    posicaoAnelAmps = 0;

    // The bypass ring keeps a larger size it already has; the latency it must hold can exceed a
    // slot's ring.
    anelBypass.setSize (2, juce::jmax (Slot::tamanhoAnel, anelBypass.getNumSamples()));
    anelBypass.clear();
    posicaoAnelBypass = 0;

    // A board prepared while bypassed starts bypassed, without a fade.
    transicaoBypass = valorDoParametro (brutoBypass) > 0.5f ? 1.0f : 0.0f;
    restoSilencioBoard = 0;
}

void CorvanaProcessor::atrasarParaBypass (int m, bool ler) noexcept
{
    const int tamanho = anelBypass.getNumSamples();

    if (tamanho < 1 || bufferSeco.getNumSamples() < m)
        return;

    // The longest delay the ring can give is one sample less than its length.
    const int atraso = juce::jlimit (0, tamanho - 1, latenciaBypass);

    // Both channels use the same position, so it moves on once, after the loop.
    for (int canal = 0; canal < 2; ++canal)
        AnelAtraso::passar (anelBypass.getWritePointer (canal), tamanho, posicaoAnelBypass,
                            bufferPrincipal.getReadPointer (canal),
                            ler ? bufferSeco.getWritePointer (canal) : nullptr, m, atraso);

    posicaoAnelBypass = AnelAtraso::avancar (posicaoAnelBypass, m, tamanho);
}

void CorvanaProcessor::misturarBypass (bool bypass, int m) noexcept
{
    if (bufferSeco.getNumSamples() < m)
        return;

    const float objetivo = bypass ? 1.0f : 0.0f;
    const float passo = passoTransicaoPorAmostra();
    float t = transicaoBypass;

    for (int canal = 0; canal < 2; ++canal)
    {
        auto* board = bufferPrincipal.getWritePointer (canal);
        const auto* seco = bufferSeco.getReadPointer (canal);
        // Each channel starts from the stored value, so both get the same ramp; it is stored after
        // the last one.
        t = transicaoBypass;

        if (t == 1.0f && objetivo == 1.0f)
        {
            std::copy (seco, seco + m, board);
            continue;
        }

        for (int k = 0; k < m; ++k)
        {
            // The clamp lands exactly on the target, which the comparisons with 1.0f here and in
            // processBlock rely on. With a step of 0.04, 0.9 goes to 0.94, 0.98 and then 1.0.
            t = objetivo > t ? juce::jmin (t + passo, objetivo) : juce::jmax (t - passo, objetivo);
            board[k] = board[k] + (seco[k] - board[k]) * t;
        }
    }

    transicaoBypass = t;
}

void CorvanaProcessor::alinharAmps (int m) noexcept
{
    // Until prepararLinhasAtraso has sized the ring, the signal passes undelayed.
    if (anelAmps.getNumSamples() != Slot::tamanhoAnel)
        return;

    // Written on every chunk, read at the delay: a delay that appears when a second
    // amplifier arrives reads the recent past, not stale audio.
    const int atrasos[2] = { juce::jlimit (0, Slot::tamanhoAnel - 1, listaRender.atrasoAmpL),
                             juce::jlimit (0, Slot::tamanhoAnel - 1, listaRender.atrasoAmpR) };

    for (int canal = 0; canal < 2; ++canal)
    {
        auto* sinal = bufferPrincipal.getWritePointer (canal);
        AnelAtraso::passar (anelAmps.getWritePointer (canal), Slot::tamanhoAnel, posicaoAnelAmps,
                            sinal, sinal, m, atrasos[canal]);
    }

    posicaoAnelAmps = AnelAtraso::avancar (posicaoAnelAmps, m, Slot::tamanhoAnel);
}

void CorvanaProcessor::capturarMidi (const juce::MidiBuffer& midi, int numAmostras) noexcept
{
    if (midi.isEmpty())
        return;

    const double agora = Plataforma::milissegundos();

    for (const auto metadata : midi)
    {
        const auto* dados = metadata.data;

        if (metadata.numBytes < 1)
            continue;

        const int status = dados[0];
        const int tipoStatus = status & 0xF0;
        EventoMidi evento;
        // Channels count from 1: status 0x93 is a note-on on channel 4.
        evento.canal = (status & 0x0F) + 1;

        if (tipoStatus == 0xB0 && metadata.numBytes >= 3)
        {
            evento.tipo = 1;
            evento.numero = dados[1];
            evento.valor = dados[2];
        }
        else if (tipoStatus == 0x90 && metadata.numBytes >= 3)
        {
            evento.tipo = 2;
            evento.numero = dados[1];
            // A note acts as a switch: any velocity counts as 127, and a note-on with velocity 0
            // is a note-off by the MIDI standard.
            evento.valor = dados[2] > 0 ? 127 : 0;
        }
        else if (tipoStatus == 0x80 && metadata.numBytes >= 2)
        {
            evento.tipo = 2;
            evento.numero = dados[1];
            evento.valor = 0;
        }
        else if (tipoStatus == 0xC0 && metadata.numBytes >= 2)
        {
            evento.tipo = 3;
            evento.numero = dados[1];
            evento.valor = 127;
        }
        else
        {
            continue;
        }

        // The block's end is taken as now, so events keep their spacing: sample 0 of 480 at 48 kHz
        // is dated 10 ms back.
        evento.tempoMs = agora + (double) (metadata.samplePosition - numAmostras) * 1000.0 / taxaAmostragem;

        int inicio1, tamanho1, inicio2, tamanho2;
        filaMidi.prepareToWrite (1, inicio1, tamanho1, inicio2, tamanho2);

        // With the queue full the event is dropped; waiting for the reader would stall the audio.
        if (tamanho1 + tamanho2 == 0)
            continue;

        // The free place may be in either part of the ring. finishedWrite comes after the copy, so
        // the reader can't see a half-written event.
        eventosFila[tamanho1 > 0 ? inicio1 : inicio2] = evento;
        filaMidi.finishedWrite (1);
    }
}

void CorvanaProcessor::filtrarMidi (const juce::MidiBuffer& midi) noexcept
{
    midiFiltrado.clear();

    if (midi.isEmpty())
        return;

    const bool retratoLivre = travaRetrato.tryEnter();

    // Whether the board keeps this message from the pedals (the map's own, or
    // anything while learning). System messages always pass.
    const auto reter = [&] (const juce::uint8* dados, int numBytes) noexcept
    {
        const int status = dados[0];

        if (status >= 0xF0)
            return false;

        const int tipoStatus = status & 0xF0;
        int tipo = 0;

        // Note-on and note-off share type 2, so a mapped note is kept back whole and no lone
        // note-off reaches the pedals.
        if (tipoStatus == 0xB0)
            tipo = 1;
        else if (tipoStatus == 0x90 || tipoStatus == 0x80)
            tipo = 2;
        else if (tipoStatus == 0xC0)
            tipo = 3;

        // Other channel messages, such as pitch bend (0xE0), go to the pedals, also while
        // learning.
        if (tipo == 0)
            return false;

        // The map cannot be read: what might be the board's own is kept back, but
        // a note must still be able to end.
        if (! retratoLivre)
            return ! FimDeSom::encerra (dados, numBytes);

        const int canal = (status & 0x0F) + 1;
        const int numero = numBytes >= 2 ? dados[1] : 0;

        if (retratoMidi.aprendendo)
            return true;

        for (int i = 0; i < retratoMidi.contagem; ++i)
        {
            const auto& g = retratoMidi.gatilhos[i];

            if (g.tipo == tipo && g.canal == canal && g.numero == numero)
                return true;
        }

        // Program changes outside the map are kept back when they switch presets; canalPC 0 stands
        // for every channel.
        return tipo == 3 && retratoMidi.pcTrocaPreset
            && (retratoMidi.canalPC == 0 || retratoMidi.canalPC == canal);
    };

    const auto curta = [] (int numBytes) noexcept { return numBytes <= maiorMensagemMidiSemAlocar; };

    // A long message (a SysEx dump) gets only the room that the block's short
    // messages after it leave, so a dump never pushes a note-off out of the block.
    int salaCurtas = 0;
    bool haLonga = false;

    for (const auto metadata : midi)
        haLonga = haLonga || ! curta (metadata.numBytes);

    // Must count by the same conditions as the loop below, which takes each short message off
    // again.
    if (haLonga)
        for (const auto metadata : midi)
            if (metadata.numBytes >= 1 && curta (metadata.numBytes) && ! reter (metadata.data, metadata.numBytes))
                salaCurtas += metadata.numBytes + MidiReservado::cabecalho;

    for (const auto metadata : midi)
    {
        if (metadata.numBytes < 1 || reter (metadata.data, metadata.numBytes))
            continue;

        // Once a short message is reached, its share is no longer held back. A dump followed by
        // two 3-byte messages may fill reservaMidi less twice (3 + cabecalho).
        int limite = reservaMidi;

        if (curta (metadata.numBytes))
            salaCurtas -= metadata.numBytes + MidiReservado::cabecalho;
        else
            limite -= juce::jmax (0, salaCurtas);

        if (! MidiReservado::acrescentar (midiFiltrado, metadata.data, metadata.numBytes, metadata.samplePosition, limite))
            eventosMidiDescartados.fetch_add (1, std::memory_order_relaxed);
    }

    // Held until here because reter reads the map in both passes, which have to agree.
    if (retratoLivre)
        travaRetrato.exit();
}
