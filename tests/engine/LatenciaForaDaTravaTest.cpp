// The board tells the host its new latency only after it has released
// travaCadeia: a host that answers the change on another thread (as a host
// reactivating the plug-in would) and waits for it must not find the board locked.

#include <atomic>
#include <thread>
#include <gtest/gtest.h>

#include "support/AmbienteTeste.h"
#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    /** A host that, told of a latency change, has one of its own threads take
        travaCadeia (giving up after 2 s) and waits for it. */
    struct HostQueReativa : juce::AudioProcessorListener
    {
        explicit HostQueReativa (CorvanaProcessor& p) : processador (p) {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& detalhes) override
        {
            if (! detalhes.latencyChanged)
                return;

            std::atomic<bool> conseguiu { false };

            std::thread outro ([this, &conseguiu]
            {
                const auto fim = juce::Time::getMillisecondCounter() + 2000;

                while (juce::Time::getMillisecondCounter() < fim)
                {
                    if (processador.travaCadeia.tryEnter())
                    {
                        processador.travaCadeia.exit();
                        conseguiu = true;
                        return;
                    }

                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
            });

            outro.join();
            ++avisos;
            travas += conseguiu ? 0 : 1;
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        CorvanaProcessor& processador;
        int avisos = 0;
        int travas = 0; // changes reported while the board was locked
    };

    struct Caso
    {
        const char* nome;
        bool prepararAntes;                               // the board is prepared before the listener comes
        std::function<void (BoardTeste&)> montar;         // before the listener
        std::function<void (BoardTeste&)> mudarLatencia;  // with the listener
    };

    void PrintTo (const Caso& caso, std::ostream* saida) { *saida << caso.nome; }

    class LatenciaForaDaTrava : public ::testing::TestWithParam<Caso> {};

    void nada (BoardTeste&) {}
}

TEST_P (LatenciaForaDaTrava, HostTomaATravaAoSaberDaLatencia)
{
    const auto& caso = GetParam();

    for (auto* nome : { "Atraso64", "LatenciaVariavel" })
        ASSERT_TRUE (FixturesPedais::instalarFixture (nome).isDirectory()) << nome;

    BoardTeste board;
    caso.montar (board);

    if (caso.prepararAntes)
        board.preparar (48000.0, 64);

    HostQueReativa host (*board.processador);
    board.processador->addListener (&host);
    caso.mudarLatencia (board);
    AmbienteTeste::bombearMensagens (100);
    board.processador->removeListener (&host);

    EXPECT_GT (host.avisos, 0) << "no latency change reported";
    EXPECT_EQ (host.travas, 0) << "latency reported with travaCadeia held";
}

INSTANTIATE_TEST_SUITE_P (Latencia, LatenciaForaDaTrava, ::testing::Values (
    Caso { "AdicionarPedal", true, nada,
           [] (BoardTeste& b) { b.processador->adicionarPedal ("atraso-64", 0); } },
    Caso { "PrepareToPlay", false,
           [] (BoardTeste& b) { b.adicionar ("atraso-64"); },
           [] (BoardTeste& b) { b.preparar (48000.0, 64); } },
    Caso { "EstadoAplicado", true, nada,
           [] (BoardTeste& b)
           {
               juce::ValueTree arvore ("Corvana");
               juce::ValueTree pedal ("Pedal");
               pedal.setProperty ("id", "atraso-64", nullptr);
               pedal.setProperty ("ligado", true, nullptr);
               arvore.appendChild (pedal, nullptr);
               b.processador->aplicarEstado (arvore, false);
           } },
    Caso { "ReescanDaBiblioteca", true,
           [] (BoardTeste& b) { b.adicionar ("atraso-tardio"); },
           [] (BoardTeste& b)
           {
               // The bundle of a pedal already on the board arrives; the rescan loads it.
               ASSERT_TRUE (FixturesPedais::instalarVariante ("Atraso64", "AtrasoTardio",
                   R"({"comportamento":"ganho","latencia":64})",
                   R"({"id":"atraso-tardio","nome":"Atraso Tardio","estereo":true})").isDirectory());
               b.processador->reescanearPedais();
               ASSERT_EQ (b.processador->getLatencySamples(), 64);
           } },
    Caso { "PedalMudaSuaLatencia", true,
           [] (BoardTeste& b) { b.adicionar ("latencia-variavel"); },
           [] (BoardTeste& b)
           {
               auto& vaga = *b.processador->cadeia.front();
               Fixtures::parametro (*vaga.plugin, "latencia")->setValueNotifyingHost (300.0f / 4096.0f);
               AmbienteTeste::esperarAte ([&b] { return b.processador->getLatencySamples() == 300; });
           } }
), [] (const auto& p) { return std::string (p.param.nome); });
