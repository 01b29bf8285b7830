#include <algorithm>
#include "CorvanaProcessor.h"

// Chain edits on the message thread. The pattern of every edit: change the chain
// under travaCadeia, swap a render list without the slots that go before touching
// them again, release the lock, and only then destroy what left and call the
// listeners (which may call straight back into these operations).
//
// travaCadeia is recursive, and a hosted plug-in may run the message loop inside
// aplicarEstado while it holds it with the chain emptied: an edit delivered there
// would insert into the emptied chain and put a slot into the render list that
// the application then destroys under the audio thread. Edits check
// aplicandoEstado first.

namespace
{
    /** The settings a slot would save now: its plug-in's own, or the block it was
        created with when it has none, so a pedal whose bundle is missing keeps its
        settings through any number of edits. */
    juce::MemoryBlock configuracoesAtuais (const Slot& vaga)
    {
        if (vaga.plugin != nullptr)
        {
            juce::MemoryBlock bloco;
            vaga.plugin->getStateInformation (bloco);
            return bloco;
        }

        return vaga.estado;
    }

    bool indiceValido (int indice, const std::vector<std::unique_ptr<Slot>>& cadeia) noexcept
    {
        return indice >= 0 && indice < (int) cadeia.size();
    }

    /** Hands what criarVaga built and prepared aside to the slot that stays on the
        board. Everything the plug-in and the renderer depend on moves; the slot's
        identity (its address, identifier, kept settings, on flag and path) stays,
        so the stage's references to it remain valid. The caller has taken the slot
        out of the render list first: the audio thread reads these fields. */
    void entregarPlugin (Slot& destino, Slot& origem)
    {
        destino.nome = origem.nome;
        destino.plugin = std::move (origem.plugin);
        destino.erro = origem.erro;
        destino.estereo = origem.estereo;
        destino.midi = origem.midi;
        destino.roteamento = origem.roteamento;
        destino.quatroCanais = origem.quatroCanais;
        destino.atrasoA = origem.atrasoA.load();
        destino.atrasoB = origem.atrasoB.load();
        destino.anelA = std::move (origem.anelA);
        destino.anelB = std::move (origem.anelB);
        destino.posicaoAnel = origem.posicaoAnel;
        destino.transicao = origem.transicao;
        destino.latencia = origem.latencia;
        destino.canaisEntrada = origem.canaisEntrada;
        destino.canaisSaida = origem.canaisSaida;
        destino.buffer = std::move (origem.buffer);
        destino.midiVaga.swapWith (origem.midiVaga);
        destino.atrasoSeco = std::move (origem.atrasoSeco);
        destino.posicaoAtrasoSeco = origem.posicaoAtrasoSeco;
    }
}

juce::String CorvanaProcessor::chaveGaveta (int slotAmp, const juce::String& id)
{
    return slotAmp == 0 ? id : id + "#2";
}

void CorvanaProcessor::adicionarPedal (const juce::String& id, int posicao)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Refused during a board application: the place it names is being replaced.
    if (aplicandoEstado)
        return;

    {
        const juce::ScopedLock trava (travaCadeia);

        // An identifier no sheet can carry would take another slot's remembered settings.
        if (! CatalogoPedais::idPossivel (id))
            return;

        for (auto& vaga : cadeia)
            if (vaga->id == id)
                return;

        if (const auto* ficha = catalogo.encontrar (id); ficha != nullptr && ficha->ehAmp)
            return;

        const auto entrada = gaveta.find (id);
        const bool lembrada = entrada != gaveta.end();
        auto vaga = criarVaga (id, lembrada ? &entrada->second : nullptr, true);

        if (lembrada)
            gaveta.erase (entrada);

        const int n = (int) cadeia.size();
        const int lugar = posicao < 0 ? 0 : juce::jmin (posicao, n);
        cadeia.insert (cadeia.begin() + lugar, std::move (vaga));

        reconstruirRender();
    }

    informarLatencia();

    // A pedal with a tap-tempo parameter takes the current tap period at once.
    aplicarTapNosPedais();
    avisarBoardMudou();
}

void CorvanaProcessor::removerPedal (int indice)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Refused during a board application: the place it names is being replaced.
    if (aplicandoEstado)
        return;

    std::unique_ptr<Slot> saiu;

    {
        const juce::ScopedLock trava (travaCadeia);

        if (! indiceValido (indice, cadeia))
            return;

        saiu = std::move (cadeia[(size_t) indice]);
        cadeia.erase (cadeia.begin() + indice);

        // The audio thread must be off the slot before its plug-in is asked anything.
        reconstruirRender();

        gaveta.insert_or_assign (saiu->id, configuracoesAtuais (*saiu));
    }

    informarLatencia();
    descartarVaga (saiu);
    avisarBoardMudou();
}

void CorvanaProcessor::moverPedal (int indice, int alvo)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Refused during a board application: the place it names is being replaced.
    if (aplicandoEstado)
        return;

    {
        const juce::ScopedLock trava (travaCadeia);

        if (! indiceValido (indice, cadeia))
            return;

        const int destino = juce::jlimit (0, (int) cadeia.size() - 1, alvo);

        if (destino == indice)
            return;

        auto vaga = std::move (cadeia[(size_t) indice]);
        cadeia.erase (cadeia.begin() + indice);
        cadeia.insert (cadeia.begin() + destino, std::move (vaga));

        reconstruirRender();
    }

    informarLatencia();
    avisarBoardMudou();
}

void CorvanaProcessor::definirCaminho (int indice, int caminho)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Refused during a board application: the place it names is being replaced.
    if (aplicandoEstado)
        return;

    {
        const juce::ScopedLock trava (travaCadeia);

        if (! indiceValido (indice, cadeia))
            return;

        cadeia[(size_t) indice]->caminho.store (juce::jlimit (0, 1, caminho));
        reconstruirRender();
    }

    informarLatencia();
    avisarBoardMudou();
}

int CorvanaProcessor::caminhoDe (int indice) const
{
    if (! indiceValido (indice, cadeia) || cadeia[(size_t) indice]->roteamento != 0)
        return -1;

    for (int i = indice - 1; i >= 0; --i)
    {
        const auto& anterior = *cadeia[(size_t) i];

        if (anterior.roteamento == 1)
            return cadeia[(size_t) indice]->caminho.load();

        if (anterior.roteamento == 2)
            return -1;
    }

    return -1;
}

void CorvanaProcessor::definirAmp (int slotAmp, const juce::String& id)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (slotAmp != 0 && slotAmp != 1)
        return;

    // Refused during a board application: the slot it names is being replaced.
    if (aplicandoEstado)
        return;

    std::unique_ptr<Slot> saiu;

    {
        const juce::ScopedLock trava (travaCadeia);
        auto& lugar = amps[slotAmp];

        if (lugar != nullptr && lugar->id == id)
            return;

        if (id.isNotEmpty())
        {
            const auto* ficha = catalogo.encontrar (id);

            if (ficha == nullptr || ! ficha->ehAmp)
                return;
        }

        const bool ligado = lugar != nullptr ? lugar->ligado.load() : true;
        std::unique_ptr<Slot> nova;

        if (id.isNotEmpty())
        {
            const auto entrada = gaveta.find (chaveGaveta (slotAmp, id));
            const bool lembrada = entrada != gaveta.end();
            nova = criarVaga (id, lembrada ? &entrada->second : nullptr, ligado);

            if (lembrada)
                gaveta.erase (entrada);
        }

        // Old and new amplifier change places in one swap of the render list, so
        // the output never runs a block without an amplifier; the old one's settings
        // are read only afterwards, when the audio thread can no longer be inside it.
        saiu = std::move (lugar);
        lugar = std::move (nova);
        reconstruirRender();

        if (saiu != nullptr)
            gaveta.insert_or_assign (chaveGaveta (slotAmp, saiu->id), configuracoesAtuais (*saiu));
    }

    informarLatencia();
    descartarVaga (saiu);
    avisarBoardMudou();
}

void CorvanaProcessor::reescanearPedais()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // During a board application the catalogue's sheets are in use and the chain
    // is half built: the refresh runs once the application has ended.
    if (aplicandoEstado)
    {
        reescanAdiado = true;
        return;
    }

    {
        const juce::ScopedLock trava (travaCadeia);
        catalogo.escanear();

        // A slot that is in the render list must never be given a plug-in in place:
        // the audio thread would read its fields half written, and preparing a
        // hosted VST3 takes the same lock as its process call, so the audio thread
        // would wait. Each missing plug-in is created and prepared in a slot aside.
        struct Entrega
        {
            Slot* destino;
            std::unique_ptr<Slot> aParte;
        };

        std::vector<Entrega> entregas;

        auto prepararAParte = [this, &entregas] (Slot* vaga)
        {
            if (vaga == nullptr || vaga->plugin != nullptr || catalogo.encontrar (vaga->id) == nullptr)
                return;

            auto aParte = criarVaga (vaga->id, vaga->estado.isEmpty() ? nullptr : &vaga->estado, vaga->ligado.load());
            entregas.push_back ({ vaga, std::move (aParte) });
        };

        for (auto& vaga : cadeia)
            prepararAParte (vaga.get());

        for (auto& amp : amps)
            prepararAParte (amp.get());

        if (! entregas.empty())
        {
            // The slots that receive a plug-in have none yet, so they only pass their
            // signal on: leaving them out of the render list for the moment of the
            // hand-over changes nothing that is heard, and the latency stays the same.
            auto recebe = [&entregas] (const Slot* vaga)
            {
                for (auto& entrega : entregas)
                    if (entrega.destino == vaga)
                        return true;

                return false;
            };

            ListaRender semEles = listaRender;
            semEles.passos.erase (std::remove_if (semEles.passos.begin(), semEles.passos.end(), recebe),
                                  semEles.passos.end());

            if (recebe (semEles.ampL))
                semEles.ampL = nullptr;

            if (recebe (semEles.ampR))
                semEles.ampR = nullptr;

            {
                const juce::SpinLock::ScopedLockType travaLista (travaRender);
                std::swap (listaRender, semEles);
            }

            for (auto& entrega : entregas)
                entregarPlugin (*entrega.destino, *entrega.aParte);
        }

        reconstruirRender();
    }

    informarLatencia();
    avisarBoardMudou();
}

juce::Array<const FichaPedal*> CorvanaProcessor::pedaisForaDoBoard() const
{
    juce::Array<const FichaPedal*> fora;

    for (const auto& ficha : catalogo.pedais)
    {
        const bool noBoard = std::any_of (cadeia.begin(), cadeia.end(),
                                          [&ficha] (const auto& vaga) { return vaga->id == ficha.id; });

        if (! noBoard)
            fora.add (&ficha);
    }

    return fora;
}

juce::Array<const FichaPedal*> CorvanaProcessor::listarAmps() const
{
    juce::Array<const FichaPedal*> lista;

    for (const auto& ficha : catalogo.amps)
        lista.add (&ficha);

    return lista;
}

int CorvanaProcessor::indiceDe (const Slot* vaga) const
{
    for (size_t i = 0; i < cadeia.size(); ++i)
        if (cadeia[i].get() == vaga)
            return (int) i;

    return -1;
}

void CorvanaProcessor::avisarBoardMudou()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ouvintes.call ([] (Ouvinte& o) { o.boardMudou(); });

    reconstrutorEstado.marcar();
}

void CorvanaProcessor::descartarVaga (std::unique_ptr<Slot>& vaga)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (vaga == nullptr)
        return;

    // Listeners hear of it after the application, with the slots it discards.
    if (aplicandoEstado)
    {
        vagasADescartar.push_back (std::move (vaga));
        return;
    }

    descartarJa (vaga);
}

void CorvanaProcessor::descartarJa (std::unique_ptr<Slot>& vaga)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (vaga == nullptr)
        return;

    auto* endereco = vaga.get();
    ouvintes.call ([endereco] (Ouvinte& o) { o.vagaRemovida (endereco); });

    if (auto* plugin = vaga->plugin.get())
    {
        // An editor left open would outlive its processor and crash on its next repaint.
        if (auto* editor = plugin->getActiveEditor())
            delete editor;

        plugin->removeListener (&ouvinteLatencia);
        plugin->releaseResources();
    }

    vaga.reset();
}
