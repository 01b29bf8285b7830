// How the slots route the signal: splits and merges with and without their
// two-bus layout, by averaging, without a plug-in, and plain pedals folded to mono.
// Constant input 1 left, 3 right; the Divisor fixture gives path B half the input.

#include <gtest/gtest.h>

#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    // The chain runs in the order the steps are listed, so a split has to stand before the merge
    // it feeds.
    struct Passo
    {
        const char* id;
        // 0 is path A and 1 is path B. With no split ahead, a pedal on path 1 still works on the
        // whole signal: CaminhoBSemDivisor expects -1 and -3.
        int caminho;
        bool ligado;
    };

    struct CasoRoteamento
    {
        const char* nome;
        std::vector<Passo> cadeia;
        float esquerda;
        float direita;
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
    // CasoRoteamento; a failing case is then printed by name.
    void PrintTo (const CasoRoteamento& caso, std::ostream* saida) { *saida << caso.nome; }

    class Roteamento : public ::testing::TestWithParam<CasoRoteamento> {};
}

TEST_P (Roteamento, SaidaDeUmaEntradaConstante)
{
    const auto& caso = GetParam();

    // The pedals are added by id further down, so their folders have to be installed before the
    // chain is built.
    for (auto* nome : { "Divisor", "DivisorRecusa", "Juncao", "JuncaoRecusa", "Inversor", "Mono", "MonoEstereo" })
        ASSERT_TRUE (FixturesPedais::instalarFixture (nome).isDirectory()) << nome;

    // This sheet leaves out "estereo", so the input is folded to (1 + 3) / 2 = 2 and both outputs
    // carry 2.
    ASSERT_TRUE (FixturesPedais::instalarVariante ("Ganho", "GanhoSemEstereo", R"({"comportamento":"ganho"})",
                                                   R"({"id":"ganho-sem-estereo","nome":"Ganho"})").isDirectory());
    ASSERT_TRUE (FixturesPedais::instalarVariante ("Divisor", "DivisorAusente", R"({"comportamento":"divisor"})",
                                                   R"({"id":"divisor-ausente","nome":"Divisor","estereo":true,"roteamento":"divisor"})",
                                                   true).isDirectory());

    BoardTeste board;

    for (auto& passo : caso.cadeia)
        board.adicionar (passo.id, passo.caminho, passo.ligado);

    board.preparar (48000.0, 64);

    juce::AudioBuffer<float> entrada (2, 256);
    juce::FloatVectorOperations::fill (entrada.getWritePointer (0), 1.0f, 256);
    juce::FloatVectorOperations::fill (entrada.getWritePointer (1), 3.0f, 256);
    const auto saida = board.processar (entrada, 64);

    for (int k = 0; k < 256; ++k)
    {
        // Exact comparison holds because the expected values are all short binary fractions. It
        // starts at sample 0, so a fade-in after preparar would fail the test.
        ASSERT_EQ (saida.getSample (0, k), caso.esquerda) << "amostra " << k;
        ASSERT_EQ (saida.getSample (1, k), caso.direita) << "amostra " << k;
    }
}

// The merge adds its paths: 1 + 0.5 = 1.5 on the left, 3 + 1.5 = 4.5 on the right. Paths that meet
// without a working merge are averaged: (1 + 0.5) / 2 = 0.75. A second split averages first, then
// splits 0.75 into 0.75 and 0.375, which add up to 1.125. Without a split, or with one that has no
// plug-in, the merge gets the full input twice: 1 + 1 = 2.
INSTANTIATE_TEST_SUITE_P (Roteamento, Roteamento, ::testing::Values (
    CasoRoteamento { "DivisorEJuncaoQuatroCanais",  { { "divisor", 0, true }, { "juncao", 0, true } }, 1.5f, 4.5f },
    CasoRoteamento { "JuncaoSemQuatroCanais",       { { "divisor", 0, true }, { "juncao-recusa", 0, true } }, 3.0f, 3.0f },
    CasoRoteamento { "DivisorSemQuatroCanais",      { { "divisor-recusa", 0, true }, { "juncao", 0, true } }, 2.5f, 2.5f },
    CasoRoteamento { "JuncaoDesligadaFazAMedia",    { { "divisor", 0, true }, { "juncao", 0, false } }, 0.75f, 2.25f },
    CasoRoteamento { "DivisorSemJuncaoFazAMedia",   { { "divisor", 0, true } }, 0.75f, 2.25f },
    CasoRoteamento { "DoisDivisoresUmaJuncao",      { { "divisor", 0, true }, { "divisor", 0, true }, { "juncao", 0, true } }, 1.125f, 3.375f },
    CasoRoteamento { "JuncaoSemDivisor",            { { "juncao", 0, true } }, 2.0f, 6.0f },
    CasoRoteamento { "CaminhoBSemDivisor",          { { "inversor", 1, true } }, -1.0f, -3.0f },
    CasoRoteamento { "PedalNoCaminhoB",             { { "divisor", 0, true }, { "inversor", 1, true }, { "juncao", 0, true } }, 0.5f, 1.5f },
    CasoRoteamento { "DivisorSemPlugin",            { { "divisor-ausente", 0, true }, { "juncao", 0, true } }, 2.0f, 6.0f },
    CasoRoteamento { "FichaSemEstereo",             { { "ganho-sem-estereo", 0, true } }, 2.0f, 2.0f },
    CasoRoteamento { "PluginMono",                  { { "mono", 0, true } }, 2.0f, 2.0f },
    CasoRoteamento { "MonoParaEstereo",             { { "mono-estereo", 0, true } }, 2.0f, 1.0f }
), [] (const auto& p) { return std::string (p.param.nome); });
