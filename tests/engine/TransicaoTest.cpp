// Switching a pedal on and off: a 10 ms linear dry/wet crossfade, whatever the
// block size, and a pedal that has faded out is no longer called.

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    struct CasoTransicao
    {
        double taxa;
        int bloco;
        bool ligar;     // false: on -> off; true: off -> on
    };

    // Gives GoogleTest readable text for a failing case, which otherwise has no name, only its
    // index.
    void PrintTo (const CasoTransicao& caso, std::ostream* saida)
    {
        *saida << caso.taxa << " Hz, blocks of " << caso.bloco << (caso.ligar ? ", on" : ", off");
    }


    class TransicaoLinear : public ::testing::TestWithParam<CasoTransicao> {};
}

TEST_P (TransicaoLinear, DezMilissegundosEPluginDesligadoNaoEChamado)
{
    const auto& caso = GetParam();
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Inversor").isDirectory());

    BoardTeste board;
    // The pedal starts in the state opposite to the one under test, so that setting ligado later
    // is a real change.
    auto& vaga = board.adicionar ("inversor", 0, ! caso.ligar);
    ASSERT_NE (vaga.plugin, nullptr) << vaga.erro;
    board.preparar (caso.taxa, caso.bloco);
    // transicao is the wet share, 0 for dry and 1 for wet. After preparar it must already sit at
    // its end value, or a fade would be running before the switch.
    EXPECT_EQ (vaga.transicao, caso.ligar ? 0.0f : 1.0f);

    // Steady before the switch: the inverter gives -1 for a constant 1, dry gives 1.
    const float inicial = caso.ligar ? 1.0f : -1.0f;
    const float final = -inicial;
    auto antes = board.processar (BoardTeste::constante (caso.bloco * 4, 1.0f), caso.bloco);
    ASSERT_EQ (antes.getSample (0, antes.getNumSamples() - 1), inicial);

    // The count so far is the baseline: when switching on, the first chunk must add exactly one
    // call to it.
    const int chamadasAntes = Fixtures::contador (*vaga.plugin, "processos");
    vaga.ligado = caso.ligar;

    // The fade length in samples: 480 at 48 kHz, 441 at 44.1 kHz, 960 at 96 kHz.
    const int esperado = juce::roundToInt (caso.taxa * 0.01);
    // Room for the whole fade plus at least as long again, so the tail shows that the output stays
    // at its final value.
    const int total = esperado * 2 + caso.bloco * 2;
    juce::AudioBuffer<float> saida (2, total);
    // The first block runs alone so that the call counter can be read after a single chunk.
    // makeCopyOf also shrinks saida to that one block.
    saida.makeCopyOf (board.processar (BoardTeste::constante (caso.bloco, 1.0f), caso.bloco));

    if (caso.ligar)
    {
        EXPECT_EQ (Fixtures::contador (*vaga.plugin, "processos"), chamadasAntes + 1) << "switched on: called from the first chunk";
    }

    const auto resto = board.processar (BoardTeste::constante (total - caso.bloco, 1.0f), caso.bloco);
    // Grows the buffer back to its full length; the third argument keeps the first block, and the
    // rest is copied in behind it.
    saida.setSize (2, total, true);

    for (int canal = 0; canal < 2; ++canal)
        saida.copyFrom (canal, caso.bloco, resto, canal, 0, total - caso.bloco);

    int fim = -1;

    // fim counts the samples up to and including the first that equals the final value exactly, so
    // a ramp that only came close to it would leave fim at -1.
    for (int k = 0; k < total && fim < 0; ++k)
        if (saida.getSample (0, k) == final)
            fim = k + 1;

    ASSERT_GT (fim, 0);
    EXPECT_NEAR (fim, esperado, 1);

    // Linear: each sample moves by the same step, and both channels alike.
    const float passo = (final - inicial) / (float) esperado;

    // A step is 2 / 480, about 0.00417, at 48 kHz. The loop stops before the step that lands on
    // the final value, because that one may be shorter when the fade length is off by a sample.
    for (int k = 1; k < fim - 1; ++k)
    {
        ASSERT_NEAR (saida.getSample (0, k) - saida.getSample (0, k - 1), passo, 1e-4f) << "amostra " << k;
        ASSERT_EQ (saida.getSample (1, k), saida.getSample (0, k));
    }

    for (int k = fim; k < total; ++k)
        ASSERT_EQ (saida.getSample (0, k), final) << "amostra " << k;

    if (! caso.ligar)
    {
        // Faded out: from the next chunk on the plug-in is left alone.
        const int chamadas = Fixtures::contador (*vaga.plugin, "processos");
        // The counter is read again just before this, since the pedal was still being called
        // during the fade; eight more blocks must not move it.
        board.processar (BoardTeste::constante (caso.bloco * 8, 1.0f), caso.bloco);
        EXPECT_EQ (Fixtures::contador (*vaga.plugin, "processos"), chamadas);
    }
}

// The sizes put the end of the fade in different places: 480 samples end inside the first block of
// 512, 37 does not divide 480, and blocks of 1 spread the fade over 960 calls.
INSTANTIATE_TEST_SUITE_P (Transicao, TransicaoLinear, ::testing::Values (
    CasoTransicao { 48000.0, 64, false },
    CasoTransicao { 48000.0, 64, true },
    CasoTransicao { 48000.0, 512, false },
    CasoTransicao { 48000.0, 512, true },
    CasoTransicao { 48000.0, 37, false },
    CasoTransicao { 44100.0, 128, true },
    CasoTransicao { 96000.0, 1, false }
));

TEST (Transicao, PedalDesligadoComLatenciaAindaAtrasa)
{
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Atraso128").isDirectory());

    for (const bool ligado : { true, false })
    {
        SCOPED_TRACE (ligado ? "on" : "off");
        BoardTeste board;
        auto& vaga = board.adicionar ("atraso-128", 0, ligado);
        board.preparar (48000.0, 64);
        // The reported latency must be 128 in both states; if it changed with the switch, the
        // host's delay compensation would shift.
        EXPECT_EQ (board.processador->getLatencySamples(), 128);

        const auto saida = board.processar (BoardTeste::impulso (1024, 100), 64);

        // The impulse goes in at sample 100 and must come out whole at 100 + 128 = 228, with
        // silence everywhere else.
        for (int k = 0; k < 1024; ++k)
            ASSERT_EQ (saida.getSample (0, k), k == 228 ? 1.0f : 0.0f) << "amostra " << k;

        if (! ligado)
        {
            // The plug-in was never called, so the delay seen above comes from the board's own dry
            // path.
            EXPECT_EQ (Fixtures::contador (*vaga.plugin, "processos"), 0);
        }
    }
}

TEST (Transicao, DesligarComLatenciaNaoMudaOTempo)
{
    // A ramp shows timing: wet and dry of a pedal that only delays are the same
    // signal when the dry one is delayed by the pedal's latency, so switching the
    // pedal off (or a split that reports latency) must leave the output untouched.
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Atraso128").isDirectory());
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Juncao").isDirectory());
    // With ganhoB at 1 both paths carry the full input and the merge doubles it, hence the gain of
    // 2 expected both before and after the switch.
    ASSERT_TRUE (FixturesPedais::instalarVariante ("Divisor", "DivisorLento",
        R"({"comportamento":"divisor","ganhoB":1,"latencia":32})",
        R"({"id":"divisor-lento","nome":"Divisor Lento","estereo":true,"roteamento":"divisor"})").isDirectory());

    struct Caso { const char* nome; std::vector<const char*> cadeia; int desligar; int latencia; float ganho; };
    const Caso casos[] = {
        { "pedal", { "atraso-128" }, 0, 128, 1.0f },
        { "divisor", { "divisor-lento", "juncao" }, 0, 32, 2.0f },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        BoardTeste board;

        for (auto* id : caso.cadeia)
            board.adicionar (id);

        board.preparar (48000.0, 64);
        ASSERT_EQ (board.processador->getLatencySamples(), caso.latencia);

        constexpr int total = 4096;
        juce::AudioBuffer<float> rampa (2, total);

        for (int canal = 0; canal < 2; ++canal)
            for (int k = 0; k < total; ++k)
                rampa.setSample (canal, k, (float) k * 0.001f);

        // 1024 is a whole number of 64-sample blocks, so the switch falls on a block edge and no
        // short block comes before it.
        const int troca = 1024;
        // Both buffers are views into rampa, not copies, so rampa has to outlive them.
        juce::AudioBuffer<float> antes (rampa.getArrayOfWritePointers(), 2, 0, troca);
        juce::AudioBuffer<float> depois (rampa.getArrayOfWritePointers(), 2, troca, total - troca);
        const auto a = board.processar (antes, 64);
        board.processador->cadeia[(size_t) caso.desligar]->ligado = false;
        const auto b = board.processar (depois, 64);

        // The first samples are skipped because the delayed ramp has not arrived yet. After that
        // the match is exact, even during the fade: for the pedal, sample 1024 must be 896 *
        // 0.001.
        for (int k = caso.latencia; k < total; ++k)
        {
            const float obtido = k < troca ? a.getSample (0, k) : b.getSample (0, k - troca);
            ASSERT_EQ (obtido, caso.ganho * ((float) (k - caso.latencia) * 0.001f)) << "amostra " << k;
        }
    }
}
