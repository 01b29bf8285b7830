#include <algorithm>
#include "CorvanaProcessor.h"

namespace
{
    /** Slot number of an amplifier key, or -1. Only the two exact keys count:
        reading the trailing number would wrap a long run of digits around to 0
        or 1 and switch an amplifier that the key never named. */
    int slotDeChaveAmp (const juce::String& acao)
    {
        if (acao == "amp:0") return 0;
        if (acao == "amp:1") return 1;
        return -1;
    }

    /** The listed preset file that a "preset:=" name names, or an invalid File.
        The name comes from a map file anyone can edit, so it is never made into a
        path of its own: it is the name of a preset of the list, or a preset name
        whose file (directly in the presets folder, which no separator, "..", "~"
        or drive prefix can reach past) is in the list. A key the screen made
        from the list always matches, also for a file saved under a name the save
        no longer gives. */
    juce::File presetDaLista (const juce::String& nome)
    {
        if (nome.isEmpty())
            return {};

        // The same file as the system names it (without case on Windows).
        const auto alvo = CorvanaProcessor::arquivoPreset (nome);

        for (auto& arquivo : CorvanaProcessor::listarPresets())
            if (arquivo.getFileNameWithoutExtension() == nome || (alvo != juce::File() && arquivo == alvo))
                return arquivo;

        return {};
    }
}

void CorvanaProcessor::despacharMidi()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A tick from a message loop inside a board application: the events wait in
    // the queue for a tick after it, in their order.
    if (aplicandoEstado)
        return;

    const int prontos = filaMidi.getNumReady();

    if (prontos <= 0)
        return;

    // Everything ready is copied out and released before any of it runs: an action
    // may take long (a preset load), and the audio thread must find room meanwhile.
    EventoMidi lote[512];
    int inicio1, tamanho1, inicio2, tamanho2;
    filaMidi.prepareToRead (juce::jmin (prontos, (int) std::size (lote)), inicio1, tamanho1, inicio2, tamanho2);

    int total = 0;

    for (int i = 0; i < tamanho1; ++i)
        lote[total++] = eventosFila[inicio1 + i];

    for (int i = 0; i < tamanho2; ++i)
        lote[total++] = eventosFila[inicio2 + i];

    filaMidi.finishedRead (tamanho1 + tamanho2);

    for (int k = 0; k < total; ++k)
    {
        const auto& evento = lote[k];
        const GatilhoMidi gatilho { evento.tipo, evento.canal, evento.numero };

        ultimaMensagemMidi = gatilho.descrever() + "  =  " + juce::String (evento.valor);

        if (alvoAprendizado.isNotEmpty())
        {
            // A release (a note-off, a CC going back to 0) cannot be the message
            // the player meant: wait for the next one.
            if (evento.valor > 0)
            {
                mapaMidi.atribuir (alvoAprendizado, gatilho);
                alvoAprendizado.clear();
                mapaMidi.salvar();
                publicarRetratoMidi();
            }

            continue;
        }

        const auto casa = [&gatilho] (const LigacaoMidi& l) { return l.gatilho == gatilho; };
        const bool algumaCasou = std::any_of (mapaMidi.ligacoes.begin(), mapaMidi.ligacoes.end(), casa);

        if (algumaCasou)
        {
            // A copy: an action calls the listeners, and the screen may edit the map
            // from there while this list is being walked.
            const auto ligacoes = mapaMidi.ligacoes;

            for (auto& ligacao : ligacoes)
                if (casa (ligacao))
                    executarAcao (ligacao, evento);
        }

        if (! algumaCasou && evento.tipo == 3 && mapaMidi.pcTrocaPreset
            && (mapaMidi.canalPC == 0 || mapaMidi.canalPC == evento.canal))
        {
            const auto presets = listarPresets();

            if (evento.numero >= 0 && evento.numero < presets.size())
                carregarPreset (presets[evento.numero]);
        }
    }

    ouvintes.call ([] (Ouvinte& o) { o.midiMudou(); });
}

void CorvanaProcessor::executarAcao (const LigacaoMidi& ligacao, const EventoMidi& evento)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const bool aperto = evento.valor >= 64;
    const auto& acao = ligacao.acao;

    // Only the message thread writes the flags, so reading and then exchanging is
    // one toggle; the audio thread sees either value and crossfades toward it.
    const auto comutar = [&] (std::atomic<bool>& ligado)
    {
        if (ligacao.seguir)
            ligado.exchange (aperto);
        else if (aperto)
            ligado.exchange (! ligado.load());
    };

    if (acao.startsWith ("pedal:"))
    {
        const auto id = acao.fromFirstOccurrenceOf (":", false, false);

        for (auto& vaga : cadeia)
            if (vaga != nullptr && vaga->id == id)
                comutar (vaga->ligado);

        avisarBoardMudou();
        return;
    }

    if (acao.startsWith ("amp:"))
    {
        const int n = slotDeChaveAmp (acao);

        if (n >= 0 && amps[n] != nullptr)
            comutar (amps[n]->ligado);

        avisarBoardMudou();
        return;
    }

    if (acao == "bypass")
    {
        if (auto* bypass = parametros.getParameter ("bypass"))
        {
            const bool atual = bypass->getValue() > 0.5f;
            bool alvo = atual;

            if (ligacao.seguir)
                alvo = aperto;
            else if (aperto)
                alvo = ! atual;

            if (alvo != atual)
                bypass->setValueNotifyingHost (alvo ? 1.0f : 0.0f);
        }

        avisarBoardMudou();
        return;
    }

    if (! aperto)
        return;

    if (acao == "tap")
    {
        registrarTap (evento.tempoMs);
    }
    else if (acao == "preset:prox" || acao == "preset:ant")
    {
        passoPreset (acao == "preset:prox" ? 1 : -1);
    }
    else if (acao.startsWith ("preset:="))
    {
        const auto arquivo = presetDaLista (acao.fromFirstOccurrenceOf ("=", false, false));

        if (arquivo != juce::File())
            carregarPreset (arquivo);
    }

    avisarBoardMudou();
}

void CorvanaProcessor::definirAlvoAprendizado (const juce::String& chave)
{
    JUCE_ASSERT_MESSAGE_THREAD

    alvoAprendizado = chave;
    publicarRetratoMidi();
    ouvintes.call ([] (Ouvinte& o) { o.midiMudou(); });
}

void CorvanaProcessor::mapaMidiAlterado()
{
    JUCE_ASSERT_MESSAGE_THREAD

    mapaMidi.salvar();
    publicarRetratoMidi();
    ouvintes.call ([] (Ouvinte& o) { o.midiMudou(); });
}

void CorvanaProcessor::publicarRetratoMidi()
{
    auto novo = std::make_unique<RetratoMapaMidi>();

    for (auto& ligacao : mapaMidi.ligacoes)
    {
        if (novo->contagem >= RetratoMapaMidi::maxGatilhos)
            break;

        if (ligacao.gatilho.tipo != 0)
            novo->gatilhos[novo->contagem++] = ligacao.gatilho;
    }

    novo->pcTrocaPreset = mapaMidi.pcTrocaPreset;
    novo->aprendendo = alvoAprendizado.isNotEmpty();
    novo->canalPC = mapaMidi.canalPC;

    const juce::SpinLock::ScopedLockType trava (travaRetrato);
    retratoMidi = *novo;
}
