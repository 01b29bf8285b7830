// A host that destroys the board on a thread of its own, as JUCE's Linux VST3
// wrapper does whenever the host never opened the editor. Hosted VST3 plug-ins
// may be released and deleted only on the message thread (JUCE asserts it in
// debug builds, and any JUCE assertion fails the test); a message thread that
// is itself waiting for the destroying thread must not hang the host for good.

#include <atomic>
#include <thread>

#include "EdicaoTeste.h"

namespace
{
    /** Gives every installed fixture bundle the file its plug-ins note their
        releases and their end in, with the calling thread. */
    juce::File registrarNosPacotes()
    {
        const auto registro = AmbienteTeste::casa().getChildFile ("registro.txt");

        for (const auto& pacote : AmbienteTeste::pastaPedaisUsuario().findChildFiles (juce::File::findDirectories, false, "*.vst3"))
        {
            const auto arquivo = pacote.getChildFile ("Contents/Resources/fixture.json");
            auto json = juce::JSON::parse (arquivo.loadFileAsString());

            if (auto* o = json.getDynamicObject())
            {
                o->setProperty ("registro", registro.getFullPathName());
                EXPECT_TRUE (arquivo.replaceWithText (juce::JSON::toString (json)));
            }
        }

        return registro;
    }

    /** The hosted plug-ins on the board. */
    int pluginsNoBoard (const CorvanaProcessor& p)
    {
        int n = 0;

        for (auto& vaga : p.cadeia)
            n += vaga->plugin != nullptr ? 1 : 0;

        for (auto& amp : p.amps)
            n += amp != nullptr && amp->plugin != nullptr ? 1 : 0;

        return n;
    }

    /** A board of split, pedals, merge and both amplifiers, prepared or not. */
    std::unique_ptr<CorvanaProcessor> boardCheio (bool preparar)
    {
        auto p = std::make_unique<CorvanaProcessor>();

        for (auto* id : { "divisor", "ganho", "atraso-64", "juncao", "inversor" })
            p->adicionarPedal (id, 99);

        p->definirCaminho (2, 1);
        p->definirAmp (0, "amp-esquerdo");
        p->definirAmp (1, "amp-direito");

        if (preparar)
            ajuda::preparar (*p, 2, 2, 48000.0, 128);

        return p;
    }

    /** What the plug-ins noted: how many lines of each kind, and how many came
        from a thread other than this one (the message thread). */
    struct Notas
    {
        int liberacoes = 0, fins = 0, foraDaThreadDeMensagens = 0;
    };

    Notas lerNotas (const juce::File& registro)
    {
        Notas n;
        const auto aqui = juce::String ((juce::int64) (juce::pointer_sized_int) juce::Thread::getCurrentThreadId());

        for (auto& linha : juce::StringArray::fromLines (registro.loadFileAsString()))
        {
            if (linha.isEmpty())
                continue;

            n.liberacoes += linha.startsWith ("liberacao ") ? 1 : 0;
            n.fins += linha.startsWith ("fim ") ? 1 : 0;
            n.foraDaThreadDeMensagens += linha.fromFirstOccurrenceOf (" ", false, false) == aqui ? 0 : 1;
        }

        return n;
    }
}

TEST (Concorrencia, DestruirNaThreadDoHostComAThreadDeMensagensRodando)
{
    edicao::instalar();
    const auto registro = registrarNosPacotes();

    for (const bool preparado : { true, false })
    {
        SCOPED_TRACE (preparado ? "prepared board" : "board never prepared");
        auto p = boardCheio (preparado);
        const int plugins = pluginsNoBoard (*p);
        ASSERT_EQ (plugins, 7);
        registro.deleteFile();   // what preparing and creating noted

        std::atomic<bool> pronto { false };
        std::thread host ([&]
        {
            p.reset();
            pronto = true;
        });

        // The message loop runs meanwhile, as in a host.
        const bool terminou = AmbienteTeste::esperarAte ([&] { return pronto.load(); }, 60000);
        host.join();
        ASSERT_TRUE (terminou) << "the destruction never finished";

        // Every plug-in released at least once and deleted, all on the message
        // thread (on a loaded machine the destructor may have stopped waiting
        // before the message thread was through them).
        EXPECT_TRUE (AmbienteTeste::esperarAte ([&] { return lerNotas (registro).fins >= plugins; }, 20000));
        const auto notas = lerNotas (registro);
        EXPECT_GE (notas.liberacoes, plugins);
        EXPECT_EQ (notas.fins, plugins);
        EXPECT_EQ (notas.foraDaThreadDeMensagens, 0);
    }
}

TEST (Concorrencia, DestruirNaThreadDoHostComAThreadDeMensagensEsperandoPorEla)
{
    // The message thread waits for the destroying thread without running its
    // loop. The destructor gives up waiting after its bound and returns; the
    // plug-ins are released and deleted when the message loop runs again,
    // touching nothing of the processor that is gone (under the sanitizers a
    // touch stops the process).
    edicao::instalar();
    const auto registro = registrarNosPacotes();
    constexpr int folgaMs = 5000;

    auto p = boardCheio (true);
    const int plugins = pluginsNoBoard (*p);
    registro.deleteFile();

    juce::WaitableEvent pronto { true };
    std::thread host ([&]
    {
        p.reset();
        pronto.signal();
    });

    const bool aTempo = pronto.wait (CorvanaProcessor::esperaMaximaDestruicaoMs + folgaMs);

    // Either way the loop runs again, so that the thread can end.
    AmbienteTeste::esperarAte ([&] { return pronto.wait (0); }, 60000);
    host.join();
    ASSERT_TRUE (aTempo) << "the destruction waited for the blocked message thread";

    ASSERT_TRUE (AmbienteTeste::esperarAte ([&] { return lerNotas (registro).fins == plugins; }, 20000));
    const auto notas = lerNotas (registro);
    EXPECT_GE (notas.liberacoes, plugins);
    EXPECT_EQ (notas.foraDaThreadDeMensagens, 0);
}
