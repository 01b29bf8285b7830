// A host that prepares and releases the board on a thread of its own while the
// message thread edits the chain. Hosted VST3 plug-ins may be prepared and
// released only on the message thread (JUCE asserts it in debug builds, and any
// JUCE assertion fails the test), the host thread must hold none of our locks
// while it waits for that, and every plug-in ends prepared for the host's last
// rate and block size.

#include <atomic>
#include <functional>
#include <thread>

#include "EdicaoTeste.h"

namespace
{
    /** Runs the call on a thread of its own, as a host does, while the message
        loop keeps running here; false when it did not finish within a minute. */
    bool naThreadDoHost (const std::function<void()>& chamada)
    {
        std::atomic<bool> pronto { false };
        std::thread host ([&]
        {
            chamada();
            pronto = true;
        });

        const bool terminou = AmbienteTeste::esperarAte ([&] { return pronto.load(); }, 60000);
        host.join();
        return terminou;
    }

    /** The fixture counters of every hosted plug-in on the board, chain first. */
    std::vector<std::unique_ptr<juce::XmlElement>> estadosDoBoard (CorvanaProcessor& p)
    {
        std::vector<std::unique_ptr<juce::XmlElement>> estados;

        for (auto& vaga : p.cadeia)
            if (vaga->plugin != nullptr)
                estados.push_back (Fixtures::estado (*vaga->plugin));

        for (auto& amp : p.amps)
            if (amp != nullptr && amp->plugin != nullptr)
                estados.push_back (Fixtures::estado (*amp->plugin));

        return estados;
    }
}

TEST (Concorrencia, PreparoDoHostComEdicoesNaThreadDeMensagens)
{
    edicao::instalar();
    CorvanaProcessor p;

    for (auto* id : { "divisor", "ganho", "atraso-64", "juncao" })
        p.adicionarPedal (id, 99);

    p.definirCaminho (2, 1);
    p.definirAmp (0, "amp-esquerdo");
    ASSERT_EQ (edicao::idsDaCadeia (p), (edicao::Lista { "divisor", "ganho", "atraso-64", "juncao" }));

    std::atomic<bool> pronto { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 6; ++i)
        {
            p.prepareToPlay (i % 2 == 0 ? 44100.0 : 96000.0, 64 + 7 * i);
            p.releaseResources();
        }

        p.prepareToPlay (48000.0, 128);
        pronto = true;
    });

    // Meanwhile the message thread adds, moves and removes a pedal, running its
    // loop between the edits as it does for a user.
    juce::Random aleatorio (13);
    int edicoes = 0;
    const auto fim = juce::Time::getMillisecondCounter() + 60000;

    while (! pronto && juce::Time::getMillisecondCounter() < fim)
    {
        const int n = (int) p.cadeia.size();
        const auto ids = edicao::idsDaCadeia (p);
        const int inversor = (int) (std::find (ids.begin(), ids.end(), "inversor") - ids.begin());

        if (inversor == n)
            p.adicionarPedal ("inversor", aleatorio.nextInt (n + 1));
        else if (aleatorio.nextBool())
            p.removerPedal (inversor);
        else
            p.moverPedal (inversor, (inversor + 1 + aleatorio.nextInt (n - 1)) % n);

        ++edicoes;
        AmbienteTeste::bombearMensagens (1);
    }

    ASSERT_TRUE (pronto.load()) << "the host's prepare never finished";
    host.join();
    EXPECT_GT (edicoes, 0);

    EXPECT_TRUE (p.preparado);
    EXPECT_DOUBLE_EQ (p.taxaAmostragem, 48000.0);
    EXPECT_EQ (p.tamanhoBloco, 128);
    EXPECT_EQ (p.getLatencySamples(), 64);

    auto estados = estadosDoBoard (p);
    ASSERT_GE (estados.size(), 5u);

    for (auto& estado : estados)
    {
        ASSERT_NE (estado, nullptr);
        SCOPED_TRACE (estado->getStringAttribute ("comportamento"));
        EXPECT_DOUBLE_EQ (estado->getDoubleAttribute ("taxa"), 48000.0);
        EXPECT_EQ (estado->getIntAttribute ("bloco"), 128);
    }

    // Released from the host thread: every plug-in once more.
    ASSERT_TRUE (naThreadDoHost ([&] { p.releaseResources(); }));
    EXPECT_FALSE (p.preparado);

    const auto depois = estadosDoBoard (p);
    ASSERT_EQ (depois.size(), estados.size());

    for (size_t i = 0; i < depois.size(); ++i)
    {
        ASSERT_NE (depois[i], nullptr);
        SCOPED_TRACE (depois[i]->getStringAttribute ("comportamento"));
        EXPECT_GT (depois[i]->getIntAttribute ("liberacoes"), estados[i]->getIntAttribute ("liberacoes"));
    }
}

TEST (PreparoHost, ThreadDeMensagensBloqueadaPreparaOsPluginsDepois)
{
    // The host prepares on its thread while the message thread waits for that
    // thread without running its loop. The prepare gives up waiting after its
    // bound; the plug-ins are prepared when the message loop runs again, or not
    // at all when the processor is gone by then (under AddressSanitizer a touch
    // stops the process).
    edicao::instalar();
    constexpr int folgaMs = 5000;

    for (const bool destruirAntes : { false, true })
    {
        SCOPED_TRACE (destruirAntes ? "processor destroyed first" : "message loop comes back");
        auto p = std::make_unique<CorvanaProcessor>();
        p->adicionarPedal ("atraso-64", 0);
        p->adicionarPedal ("ganho", 99);
        p->prepareToPlay (44100.0, 256);

        juce::WaitableEvent pronto { true };
        std::thread host ([&]
        {
            p->prepareToPlay (48000.0, 128);
            pronto.signal();
        });

        const bool aTempo = pronto.wait (CorvanaProcessor::esperaMaximaPreparoMs + folgaMs);
        AmbienteTeste::esperarAte ([&] { return pronto.wait (0); }, 60000);
        host.join();
        ASSERT_TRUE (aTempo) << "the host's prepare waited for the blocked message thread";
        EXPECT_EQ (p->tamanhoBloco, 128);

        if (destruirAntes)
        {
            p.reset();
            AmbienteTeste::bombearMensagens (100);
            continue;
        }

        AmbienteTeste::bombearMensagens (100);
        EXPECT_EQ (p->getLatencySamples(), 64);

        for (auto& estado : estadosDoBoard (*p))
        {
            ASSERT_NE (estado, nullptr);
            SCOPED_TRACE (estado->getStringAttribute ("comportamento"));
            EXPECT_DOUBLE_EQ (estado->getDoubleAttribute ("taxa"), 48000.0);
            EXPECT_EQ (estado->getIntAttribute ("bloco"), 128);
        }
    }
}
