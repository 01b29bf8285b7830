// Board bypass keeps the latency the host was told, and switches with the same
// 10 ms crossfade as a pedal instead of a click.

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

TEST (Bypass, BoardEmBypassAtrasaPelaLatenciaInformada)
{
    for (auto* nome : { "Atraso128", "Atraso256", "Inversor" })
        ASSERT_TRUE (FixturesPedais::instalarFixture (nome).isDirectory());

    // Block sizes below and above the 384 samples of latency, so the delay has to carry over from
    // one block to the next as well as fit inside one.
    for (const int bloco : { 16, 64, 500 })
    {
        SCOPED_TRACE (bloco);
        BoardTeste board;
        board.adicionar ("atraso-128");
        auto& inversor = board.adicionar ("inversor");
        board.adicionar ("atraso-256");
        board.definirParametro ("bypass", 1.0f);
        board.preparar (48000.0, bloco);
        ASSERT_EQ (board.processador->getLatencySamples(), 384);

        // Prepared while bypassed: bypassed from the first sample, no pedal called.
        const auto saida = board.processar (BoardTeste::impulso (2048, 300), bloco);

        // The latencies add up to 128 + 256 = 384, so the impulse at 300 comes out at 300 + 384 =
        // 684. It keeps its sign, which the inverter would have flipped.
        for (int k = 0; k < 2048; ++k)
            ASSERT_EQ (saida.getSample (0, k), k == 684 ? 1.0f : 0.0f) << "amostra " << k;

        EXPECT_EQ (Fixtures::contador (*inversor.plugin, "processos"), 0);
    }
}

TEST (Bypass, LigarEDesligarComTransicaoDeDezMilissegundos)
{
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Inversor").isDirectory());

    for (const bool ligarBypass : { true, false })
    {
        SCOPED_TRACE (ligarBypass ? "bypass on" : "bypass off");
        BoardTeste board;
        auto& inversor = board.adicionar ("inversor");
        // Starts in the opposite state and runs 256 samples there, so that the change below is a
        // real transition from a settled output.
        board.definirParametro ("bypass", ligarBypass ? 0.0f : 1.0f);
        board.preparar (48000.0, 64);
        board.processar (BoardTeste::constante (256, 1.0f), 64);

        board.definirParametro ("bypass", ligarBypass ? 1.0f : 0.0f);
        const auto saida = board.processar (BoardTeste::constante (2048, 1.0f), 64);
        const float final = ligarBypass ? 1.0f : -1.0f;
        int fim = -1;

        for (int k = 0; k < 2048 && fim < 0; ++k)
            if (saida.getSample (0, k) == final)
                fim = k + 1;

        // 10 ms at 48000 Hz are 480 samples. fim is one past the first sample that equals the
        // final value, or -1 if none does, which fails here too.
        EXPECT_NEAR (fim, 480, 1);

        // The fade is linear between 1 and -1, so each step is 2 / 480, about 0.0042, up or down.
        // The step that lands on the final value is left out.
        for (int k = 1; k < fim - 1; ++k)
            ASSERT_NEAR (saida.getSample (0, k) - saida.getSample (0, k - 1), (final - -final) / 480.0f, 1e-4f);

        // Exact equality: once the fade ends, nothing of the other signal may remain in the mix.
        for (int k = fim; k < 2048; ++k)
            ASSERT_EQ (saida.getSample (0, k), final) << "amostra " << k;

        if (ligarBypass)
        {
            // Fully bypassed: the pedals are no longer called.
            const int chamadas = Fixtures::contador (*inversor.plugin, "processos");
            board.processar (BoardTeste::constante (512, 1.0f), 64);
            EXPECT_EQ (Fixtures::contador (*inversor.plugin, "processos"), chamadas);
        }
    }
}

TEST (Bypass, LatenciaQueCresceAlemDoAnelContinuaCompensada)
{
    // Past the ring the bypass starts with: it grows when the render list is rebuilt.
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Atraso9000").isDirectory());
    BoardTeste board;
    board.definirParametro ("bypass", 1.0f);
    board.preparar (48000.0, 512);

    {
        // The lock covers both the change to the chain and the rebuild of the render list, so the
        // two are never seen out of step. The board was prepared with no pedals, so all the
        // latency arrives here.
        const juce::ScopedLock trava (board.processador->travaCadeia);
        board.processador->cadeia.push_back (board.processador->criarVaga ("atraso-9000", nullptr, true));
        board.processador->reconstruirRender();
    }

    // Adding the slot does not by itself settle what the host is told; the latency is reported in
    // this separate step, after the rebuild it depends on. The impulse at 10 then comes out at 10
    // + 9000 = 9010.
    board.processador->informarLatencia();
    ASSERT_EQ (board.processador->getLatencySamples(), 9000);
    const auto saida = board.processar (BoardTeste::impulso (12000, 10), 512);

    for (int k = 0; k < 12000; ++k)
        ASSERT_EQ (saida.getSample (1, k), k == 9010 ? 1.0f : 0.0f) << "amostra " << k;
}
