#include <utility>
#include "CorvanaProcessor.h"
#include "LeituraEstado.h"

void CorvanaProcessor::restaurarVaga (Slot& vaga, const juce::MemoryBlock& estado, bool ligado)
{
    if (vaga.plugin != nullptr && estado.getSize() > 0)
    {
        vaga.plugin->setStateInformation (estado.getData(), (int) estado.getSize());

        // Settings may bring another latency (an oversampling or look-ahead switch).
        lerLatencia (vaga);
    }

    vaga.ligado = ligado;
}

// A match is moved out and leaves a null entry behind, so a second search for the same id cannot
// hand out the same slot. Slots without a plugin never match.
std::unique_ptr<Slot> CorvanaProcessor::retirarVagaPorId (std::vector<std::unique_ptr<Slot>>& vagas, const juce::String& id)
{
    for (auto& vaga : vagas)
        if (vaga != nullptr && vaga->plugin != nullptr && vaga->id == id)
            return std::move (vaga);

    return {};
}

void CorvanaProcessor::guardarNaGaveta()
{
    const juce::ScopedLock trava (travaCadeia);

    for (auto& vaga : cadeia)
        gaveta.insert_or_assign (chaveGaveta (0, vaga->id), estadoDaVaga (*vaga));

    for (int i = 0; i < 2; ++i)
        if (amps[i] != nullptr)
            gaveta.insert_or_assign (chaveGaveta (i, amps[i]->id), estadoDaVaga (*amps[i]));
}

void CorvanaProcessor::aplicarEstado (const juce::ValueTree& arvore, bool formaHost)
{
    if (aplicandoEstado)
    {
        jassertfalse; // only a message loop inside an application gets here; see the callers
        return;
    }

    {
        // Marks the application from here to the last listener call, and keeps the
        // tree for a state request answered meanwhile; a host state that arrived
        // meanwhile is applied by a fresh update once this one ends.
        struct Aplicando
        {
            Aplicando (CorvanaProcessor& p, const juce::ValueTree& arvore) : dono (p)
            {
                dono.aplicandoEstado = true;
                dono.arvoreEmAplicacao = arvore;
            }

            ~Aplicando()
            {
                dono.aplicandoEstado = false;
                dono.arvoreEmAplicacao = {};

                if (std::exchange (dono.atualizacaoAdiada, false))
                    dono.triggerAsyncUpdate();
            }

            CorvanaProcessor& dono;
        } aplicando (*this, arvore);

        aplicarArvore (arvore, formaHost);
    }

    // What waited for the application: slots handed to descartarVaga during its
    // last listener calls, and a library refresh.
    auto adiadas = std::move (vagasADescartar);
    vagasADescartar.clear();

    for (auto& vaga : adiadas)
        descartarJa (vaga);

    if (std::exchange (reescanAdiado, false))
        reescanearPedais();
}

void CorvanaProcessor::aplicarArvore (const juce::ValueTree& arvore, bool formaHost)
{
    std::vector<std::unique_ptr<Slot>> antigas, ampsAntigos (2), deslocados;

    {
        const juce::ScopedLock trava (travaCadeia);

        // The render list still points at these slots: they stay alive until the new
        // list is in place and the lock is released. Until then nothing builds a
        // render list from the emptied chain (reconstruirRender waits for it).
        antigas = std::move (cadeia);
        cadeia.clear();
        cadeiaDesmontada = true;

        for (int i = 0; i < 2; ++i)
            ampsAntigos[(size_t) i] = std::move (amps[i]);

        if (formaHost)
            gaveta.clear();

        std::vector<std::unique_ptr<Slot>> novaCadeia;
        std::unique_ptr<Slot> novosAmps[2];

        auto novaVaga = [this] (const LeituraEstado::ElementoVaga& e)
        {
            // Empty settings are no settings (and copying an empty juce::MemoryBlock
            // hands memcpy a null pointer).
            auto vaga = criarVaga (e.id, e.estado.isEmpty() ? nullptr : &e.estado, e.ligado);

            if (vaga->plugin == nullptr)
                vaga->nome = e.nome;

            return vaga;
        };

        for (const auto& filho : arvore)
        {
            const auto tipo = filho.getType();

            if (tipo != juce::Identifier ("Pedal") && tipo != juce::Identifier ("Amp") && tipo != juce::Identifier ("Gaveta"))
                continue;

            auto e = LeituraEstado::lerElemento (filho);

            if (e.id.isEmpty())
                continue;

            // A pedal or amplifier no sheet can name; its settings would land
            // under another slot's key. Store keys ("Gaveta") do hold "#".
            if (tipo != juce::Identifier ("Gaveta") && ! CatalogoPedais::idPossivel (e.id))
                continue;

            if (e.tipo == "Pedal")
            {
                if (const auto* ficha = catalogo.encontrar (e.id); ficha != nullptr && ficha->ehAmp)
                {
                    gaveta.insert_or_assign (e.id, std::move (e.estado));
                    continue;
                }

                auto vaga = retirarVagaPorId (antigas, e.id);

                if (vaga != nullptr)
                    restaurarVaga (*vaga, e.estado, e.ligado);
                else
                    vaga = novaVaga (e);

                vaga->caminho = e.caminho;
                novaCadeia.push_back (std::move (vaga));
                gaveta.erase (e.id);
            }
            else if (e.tipo == "Amp")
            {
                std::unique_ptr<Slot> vaga = retirarVagaPorId (ampsAntigos, e.id);

                if (vaga != nullptr)
                    restaurarVaga (*vaga, e.estado, e.ligado);
                else
                    vaga = novaVaga (e);

                if (novosAmps[e.vaga] != nullptr)
                    deslocados.push_back (std::move (novosAmps[e.vaga]));

                novosAmps[e.vaga] = std::move (vaga);
                gaveta.erase (chaveGaveta (e.vaga, e.id));
            }
            else
            {
                gaveta.insert_or_assign (e.id, std::move (e.estado));
            }
        }

        // Edits are refused meanwhile, so nothing should have reached the emptied
        // chain; whatever did is never in a render list (none was built) and goes
        // with the old slots, announced, instead of being freed by the assignment.
        for (auto& vaga : cadeia)
            deslocados.push_back (std::move (vaga));

        for (int i = 0; i < 2; ++i)
            if (amps[i] != nullptr)
                deslocados.push_back (std::move (amps[i]));

        cadeia = std::move (novaCadeia);

        for (int i = 0; i < 2; ++i)
            amps[i] = std::move (novosAmps[i]);

        cadeiaDesmontada = false;
        reconstruirRender();
    }

    informarLatencia();

    // Slots handed to descartarVaga while the board was being built go with these.
    for (auto& vaga : vagasADescartar)
        deslocados.push_back (std::move (vaga));

    vagasADescartar.clear();

    for (auto* lista : { &antigas, &ampsAntigos, &deslocados })
        for (auto& vaga : *lista)
            descartarJa (vaga);

    avisarBoardMudou();
}

void CorvanaProcessor::handleAsyncUpdate()
{
    // Run from a message loop inside an application: the state stays pending.
    if (aplicandoEstado)
    {
        atualizacaoAdiada = true;
        return;
    }

    juce::ValueTree arvore;

    // From the pending tree to the one being applied in one step: a host thread
    // asking for the state meanwhile always finds one of them.
    {
        const juce::ScopedLock trava (travaPendente);
        arvore = estadoPendente;
        estadoPendente = {};
        estadoHostEmAplicacao = arvore;
    }

    if (arvore.isValid())
    {
        // The standalone program's first restored board becomes remembered settings
        // and the program starts empty: the player builds the board on stage.
        if (wrapperType == wrapperType_Standalone && ! primeiraAtualizacaoFeita)
        {
            juce::ValueTree convertida ("Corvana");

            for (const auto& filho : arvore)
            {
                const auto tipo = filho.getType().toString();

                if (tipo == "Pedal" || tipo == "Amp" || tipo == "Gaveta")
                {
                    const auto id = filho.getProperty ("id").toString();

                    if (id.isEmpty())
                        continue;

                    const int vaga = juce::jlimit (0, 1, LeituraEstado::inteiro (filho.getProperty ("vaga")));
                    juce::ValueTree gavetaNo ("Gaveta");
                    gavetaNo.setProperty ("id", tipo == "Amp" ? chaveGaveta (vaga, id) : id, nullptr);
                    gavetaNo.setProperty ("estado", filho.getProperty ("estado").toString(), nullptr);
                    convertida.appendChild (gavetaNo, nullptr);
                }
                else
                {
                    convertida.appendChild (filho.createCopy(), nullptr);
                }
            }

            arvore = convertida;

            const juce::ScopedLock trava (travaPendente);
            estadoHostEmAplicacao = arvore;
        }

        aplicarEstado (arvore, true);
        nomePreset = arvore.getProperty ("preset").toString();
        hashCarregado = hashEstado();
        marcadoModificado = LeituraEstado::booleano (arvore.getProperty ("modificado"));

        // The host's own state answered until here; from now on the board answers,
        // and so does the last-resort state, rebuilt now: a host thread that cannot
        // reach the message thread must not get the board from before its state.
        guardarEstadoParaHost();

        {
            const juce::ScopedLock trava (travaPendente);
            estadoHostEmAplicacao = {};
        }

        avisarBoardMudou();
    }

    primeiraAtualizacaoFeita = true;
}
