// A host asks for the state on a thread of its own while the message thread
// cannot answer: here the message thread (the test's thread) is itself blocked
// waiting for that host thread. The request gives up after a bounded wait and
// answers with the last board built on the message thread; with the message
// loop running it answers with the board as it is.

#include <cmath>
#include <functional>
#include <thread>

#include "EdicaoTeste.h"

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
