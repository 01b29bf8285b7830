// A host asks for the state on a thread of its own while the message thread
// cannot answer: here the message thread (the test's thread) is itself blocked
// waiting for that host thread. The request gives up after a bounded wait and
// answers with the last board built on the message thread; with the message
// loop running it answers with the board as it is.

#include <cmath>
#include <functional>
#include <thread>

#include "EdicaoTeste.h"
#include "support/EstadoTeste.h"
#include "support/LacoAninhado.h"

namespace
{
    /** The identifiers of the "Pedal" elements of a host state. */
    edicao::Lista pedaisDoEstado (const juce::MemoryBlock& bloco)
    {
        edicao::Lista ids;

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (bloco.getData(), (int) bloco.getSize()))
            for (auto* filho : xml->getChildWithTagNameIterator ("Pedal"))
                ids.push_back (filho->getStringAttribute ("id").toStdString());

        return ids;
    }

    /** The value of one parameter in a host state; NaN when it is not there. */
    double parametroDoEstado (const juce::MemoryBlock& bloco, const juce::String& id)
    {
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (bloco.getData(), (int) bloco.getSize()))
            if (auto* params = xml->getChildByName ("PARAMS"))
                if (auto* param = params->getChildByAttribute ("id", id))
                    return param->getDoubleAttribute ("value");

        return std::nan ("");
    }

    /** A host thread's getStateInformation. */
    struct PedidoDoHost
    {
        explicit PedidoDoHost (CorvanaProcessor& p)
            : host ([this, &p]
                    {
                        p.getStateInformation (bloco);
                        respondido.signal();
                    })
        {
        }

        /** Blocks the message thread on the host thread, without running the
            message loop, up to msMaximo; true when the request was answered. */
        bool esperarSemMensagens (int msMaximo)
        {
            return respondido.wait (msMaximo);
        }

        /** Lets the message loop run until the host thread is done; true when it
            was answered within a minute. */
        bool terminar()
        {
            const bool respondeu = AmbienteTeste::esperarAte ([this] { return respondido.wait (0); }, 60000);
            host.join();
            return respondeu;
        }

        juce::MemoryBlock bloco;
        juce::WaitableEvent respondido { true };
        std::thread host;
    };

    /** Enough for any machine once the bound has passed, far short of waiting for ever. */
    constexpr int folgaMs = 5000;
}

TEST (EstadoEspera, ThreadDeMensagensBloqueadaRecebeOUltimoBoard)
{
    edicao::instalar();
    CorvanaProcessor p;
    p.adicionarPedal ("ganho", 99);
    p.adicionarPedal ("inversor", 99);
    ajuda::definir (p, "entrada", 6.0f);

    // The message loop runs after the edits, as it does between a user's edits.
    AmbienteTeste::bombearMensagens (CorvanaProcessor::intervaloEstadoHostMs + 200);

    // A parameter the host moves afterwards is answered as it is now.
    ajuda::definir (p, "saida", -12.0f);

    PedidoDoHost bloqueado (p);
    const auto inicio = juce::Time::getMillisecondCounterHiRes();
    const bool aTempo = bloqueado.esperarSemMensagens (CorvanaProcessor::esperaMaximaEstadoMs + folgaMs);
    ASSERT_TRUE (bloqueado.terminar());
    ASSERT_TRUE (aTempo) << "the state request waited for the blocked message thread";
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - inicio, CorvanaProcessor::esperaMaximaEstadoMs + folgaMs);

    EXPECT_EQ (pedaisDoEstado (bloqueado.bloco), (edicao::Lista { "ganho", "inversor" }));
    EXPECT_NEAR (parametroDoEstado (bloqueado.bloco, "entrada"), 6.0, 1.0e-4);
    EXPECT_NEAR (parametroDoEstado (bloqueado.bloco, "saida"), -12.0, 1.0e-4);

    // With the message loop running, the answer is the board as it is, also right
    // after an edit.
    p.adicionarPedal ("atraso-64", 0);
    PedidoDoHost livre (p);
    ASSERT_TRUE (livre.terminar());
    EXPECT_EQ (pedaisDoEstado (livre.bloco), (edicao::Lista { "atraso-64", "ganho", "inversor" }));
}

TEST (EstadoEspera, PedidoDesistidoNaoTocaUmProcessadorDestruido)
{
    // The request gave up; its call reaches the message thread only after the
    // processor is gone (under AddressSanitizer a touch stops the process).
    edicao::instalar();
    auto p = std::make_unique<CorvanaProcessor>();
    p->adicionarPedal ("ganho", 99);
    AmbienteTeste::bombearMensagens (CorvanaProcessor::intervaloEstadoHostMs + 200);

    PedidoDoHost pedido (*p);
    const bool aTempo = pedido.esperarSemMensagens (CorvanaProcessor::esperaMaximaEstadoMs + folgaMs);

    if (! aTempo)
    {
        pedido.terminar();
        FAIL() << "the state request waited for the blocked message thread";
    }

    pedido.host.join();
    EXPECT_EQ (pedaisDoEstado (pedido.bloco), (edicao::Lista { "ganho" }));
    p.reset();
    AmbienteTeste::bombearMensagens (50);
}

TEST (EstadoEspera, EstadoDoHostEmAplicacaoDemoradaEhAResposta)
{
    // The host hands over its state S from its own thread; applying it takes
    // longer than a state request waits (a hosted plug-in that blocks while it
    // loads its settings). Until S is applied the answer is S, and afterwards the
    // board built from it, also when the message thread cannot answer: never the
    // board from before S.
    edicao::instalar();
    CorvanaProcessor p;
    p.adicionarPedal ("ganho", 0);
    p.adicionarPedal ("inversor", 1);
    p.nomePreset = "Projeto";
    const auto chegando = EstadoTeste::estadoHost (p);
    p.removerPedal (1);
    p.nomePreset = {};
    edicao::definirGanho (*p.cadeia[0], 3.0f);
    AmbienteTeste::bombearMensagens (CorvanaProcessor::intervaloEstadoHostMs + 200);

    auto* parametro = CorvanaProcessor::encontrarParametroHospedado (*p.cadeia[0]->plugin, "ganho");
    ASSERT_NE (parametro, nullptr);
    LacoAninhado laco;
    parametro->addListener (&laco);

    juce::MemoryBlock respostaDurante;
    bool aTempo = false;

    laco.aoEntrar = [&]
    {
        // Blocks the message thread, as a slow plug-in would, past the bound.
        PedidoDoHost pedido (p);
        aTempo = pedido.esperarSemMensagens (CorvanaProcessor::esperaMaximaEstadoMs + folgaMs);
        pedido.host.join();
        respostaDurante = pedido.bloco;
    };

    std::thread host ([&] { p.setStateInformation (chegando.getData(), (int) chegando.getSize()); });
    host.join();

    const edicao::Lista esperado { "ganho", "inversor" };
    ASSERT_TRUE (AmbienteTeste::esperarAte ([&] { return laco.disparou && ! laco.dentro && edicao::idsDaCadeia (p) == esperado; }, 20000));
    ASSERT_TRUE (aTempo) << "the state request waited for the blocked message thread";
    EXPECT_EQ (pedaisDoEstado (respostaDurante), esperado);

    // Applied, with the message thread blocked again before anything else ran.
    PedidoDoHost depois (p);
    ASSERT_TRUE (depois.esperarSemMensagens (CorvanaProcessor::esperaMaximaEstadoMs + folgaMs));
    depois.host.join();
    EXPECT_EQ (pedaisDoEstado (depois.bloco), esperado);

    if (auto xml = EstadoTeste::xmlDe (depois.bloco))
        EXPECT_EQ (xml->getStringAttribute ("preset"), "Projeto");

    parametro->removeListener (&laco);
    AmbienteTeste::bombearMensagens (50);
}

namespace
{
    enum class MudancaSemAviso { pisantePedal, pisanteAmp, editorDoPedal };

    struct CasoSemAviso
    {
        const char* nome;
        MudancaSemAviso mudanca;
    };

    /** The element of a slot in a host state tree: "Pedal" by index, or the "Amp" of slot 0. */
    juce::ValueTree elementoDe (const juce::ValueTree& arvore, const char* tipo, int indice)
    {
        int n = 0;

        for (const auto& filho : arvore)
            if (filho.hasType (tipo) && n++ == indice)
                return filho;

        return {};
    }
}

TEST (EstadoEspera, UltimoEstadoSegueOPisanteEOEditorDoPedal)
{
    // The stage switches a slot by writing its flag, and a pedal's own editor
    // changes its plug-in's settings: neither sends a board notice, yet the
    // last-resort state must follow within the usual delay.
    const CasoSemAviso casos[] {
        { "PisanteDoPedal",  MudancaSemAviso::pisantePedal },
        { "PisanteDoAmp",    MudancaSemAviso::pisanteAmp },
        { "EditorDoPedal",   MudancaSemAviso::editorDoPedal },
    };

    edicao::instalar();

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        CorvanaProcessor p;
        p.adicionarPedal ("ganho", 0);
        p.definirAmp (0, "amp-esquerdo");
        AmbienteTeste::bombearMensagens (CorvanaProcessor::intervaloEstadoHostMs + 200);

        auto& ganho = *p.cadeia[0];
        auto& amp = *p.amps[0];
        std::function<bool (const juce::ValueTree&)> seguiu;

        switch (caso.mudanca)
        {
            case MudancaSemAviso::pisantePedal:
                ganho.ligado.exchange (false);
                seguiu = [] (const juce::ValueTree& a) { return elementoDe (a, "Pedal", 0).getProperty ("ligado").toString() == "0"; };
                break;
            case MudancaSemAviso::pisanteAmp:
                amp.ligado.exchange (false);
                seguiu = [] (const juce::ValueTree& a) { return elementoDe (a, "Amp", 0).getProperty ("ligado").toString() == "0"; };
                break;
            case MudancaSemAviso::editorDoPedal:
            {
                // What JUCE's host does when the plug-in's editor moves a parameter.
                auto* parametro = CorvanaProcessor::encontrarParametroHospedado (*ganho.plugin, "ganho");
                ASSERT_NE (parametro, nullptr);
                const auto antes = [&p]
                {
                    const juce::ScopedLock trava (p.travaUltimoEstado);
                    return elementoDe (p.ultimoEstado, "Pedal", 0).getProperty ("estado").toString();
                }();

                parametro->setValueNotifyingHost (0.75f);
                seguiu = [antes] (const juce::ValueTree& a) { return elementoDe (a, "Pedal", 0).getProperty ("estado").toString() != antes; };
                break;
            }
        }

        auto ultimo = [&p]
        {
            const juce::ScopedLock trava (p.travaUltimoEstado);
            return p.ultimoEstado;
        };

        ASSERT_FALSE (seguiu (ultimo()));
        const auto inicio = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (AmbienteTeste::esperarAte ([&] { return seguiu (ultimo()); }, 5000)) << "never rebuilt";
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - inicio, CorvanaProcessor::intervaloEstadoHostMs + 500.0);

        if (caso.mudanca == MudancaSemAviso::editorDoPedal)
            EXPECT_NEAR (edicao::ganhoDe (ganho), 3.0, 1.0e-3);
    }
}
