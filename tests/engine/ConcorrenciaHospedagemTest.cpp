// A plug-in that arrives while the audio thread is rendering: the library refresh
// gives a plug-in to a slot that is already in the render list, and prepares it.
// The renderer must pass the slot over meanwhile, never wait on the hosted
// plug-in's own lock, and then run it.

#include <atomic>
#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "support/AudioRodando.h"
#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

TEST (ConcorrenciaHospedagem, PluginQueChegaComOAudioRodando)
{
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Ganho").isDirectory());
    BoardTeste board;
    board.adicionar ("ganho");
    auto& tardio = board.adicionar ("atraso-64");
    board.adicionar ("ganho");
    ASSERT_EQ (tardio.plugin, nullptr);
    board.preparar (48000.0, 64);

    AudioRodando audio (*board.processador, [] (juce::AudioBuffer<float>& buffer)
    {
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
    });
    auto& blocos = audio.blocos;

    for (int rodada = 0; rodada < 3; ++rodada)
    {
        AmbienteTeste::esperarAte ([&] { return blocos.load() > 200 * (rodada + 1); });

        // Refreshes with the audio running: the catalogue, the plug-in, the list.
        {
            const juce::ScopedLock trava (board.processador->travaCadeia);

            if (rodada == 1)
            {
                ASSERT_TRUE (FixturesPedais::instalarFixture ("Atraso64").isDirectory());
            }

            board.processador->catalogo.escanear();

            for (auto& vaga : board.processador->cadeia)
                board.processador->instanciarPlugin (*vaga);

            board.processador->reconstruirRender();
        }

        board.processador->informarLatencia();
    }

    AmbienteTeste::esperarAte ([&] { return blocos.load() > 1000; });
    audio.terminar();

    ASSERT_NE (tardio.plugin, nullptr) << tardio.erro;
    EXPECT_EQ (board.processador->getLatencySamples(), 64);

    const auto estado = Fixtures::estado (*tardio.plugin);
    ASSERT_NE (estado, nullptr);
    EXPECT_GT (estado->getIntAttribute ("processos"), 0);
    EXPECT_EQ (estado->getIntAttribute ("preparos"), 1);
}
