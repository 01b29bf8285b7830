// The render list and its latency walk, on fixture delay pedals whose latency is
// real (they delay their output by what they report).

#include <gtest/gtest.h>

#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    // One pedal to add: its identifier and its path, 0 for A and 1 for B.
    struct Passo
    {
        const char* id;
        int caminho;
    };

    struct CasoLatencia
    {
        // Also becomes the name of the generated test, so it must be unique and hold only
        // characters that are valid there.
        const char* nome;
        std::vector<Passo> cadeia;
        const char* ampL;     // null = empty slot
        const char* ampR;
        // The delay the merge adds to path A so that both paths line up. In rows without a merge
        // slot neither delay is compared, and the zeros are only fillers.
        int atrasoA;          // of the last merge slot of the chain
        int atrasoB;
        int latencia;
    };

    // Found by GoogleTest through the type's namespace, so that a failing case is printed by name
    // and not as raw bytes.
    void PrintTo (const CasoLatencia& caso, std::ostream* saida) { *saida << caso.nome; }

    void instalarTodas()
    {
        // An ASSERT in a helper leaves only the helper. The test goes on, and a pedal that didn't
        // load is caught by its own check there.
        for (auto* nome : { "Divisor", "Juncao", "Atraso64", "Atraso128", "Atraso256", "Atraso9000",
                            "AmpEsquerdo100", "AmpDireito300" })
            ASSERT_TRUE (FixturesPedais::instalarFixture (nome).isDirectory()) << nome;
    }

    class CaminhadaLatencia : public ::testing::TestWithParam<CasoLatencia> {};
}

TEST_P (CaminhadaLatencia, AtrasosDaJuncaoELatenciaInformada)
{
    const auto& caso = GetParam();
    instalarTodas();
    BoardTeste board;
    Slot* juncao = nullptr;

    for (auto& passo : caso.cadeia)
    {
        auto& vaga = board.adicionar (passo.id, passo.caminho);
        ASSERT_NE (vaga.plugin, nullptr) << passo.id << ": " << vaga.erro;

        // Routing 2 marks a merge. With several of them the last one wins, and the pointer must
        // stay valid while more pedals are added.
        if (vaga.roteamento == 2)
            juncao = &vaga;
    }

    // Null leaves the amplifier slot empty, which is different from an unknown identifier: that
    // one fills the slot without a plug-in.
    if (caso.ampL != nullptr)
        board.definirAmp (0, caso.ampL);

    if (caso.ampR != nullptr)
        board.definirAmp (1, caso.ampR);

    board.preparar();

    EXPECT_EQ (board.processador->getLatencySamples(), caso.latencia);

    if (juncao != nullptr)
    {
        EXPECT_EQ (juncao->atrasoA.load(), caso.atrasoA);
        EXPECT_EQ (juncao->atrasoB.load(), caso.atrasoB);
    }
}

// In the first row path A takes 64 and B 256, so A waits 192 and the total is 256. A second
// divider starts both paths from the current total: 64 on A against 64 + 256 on B gives a wait of
// 256 and a total of 320. The wait is capped at 8191, while the reported latency stays at 9000.
// Path B without a divider runs in series, 128 + 64 = 192. Two amplifiers count as the slower one,
// 64 + 300 = 364.
INSTANTIATE_TEST_SUITE_P (ListaRender, CaminhadaLatencia, ::testing::Values (
    CasoLatencia { "CaminhoBMaisLento", { { "divisor", 0 }, { "atraso-64", 0 }, { "atraso-256", 1 }, { "juncao", 0 } },
                   nullptr, nullptr, 192, 0, 256 },
    CasoLatencia { "AmbosNoCaminhoA", { { "divisor", 0 }, { "atraso-64", 0 }, { "atraso-256", 0 }, { "juncao", 0 } },
                   nullptr, nullptr, 0, 320, 320 },
    CasoLatencia { "JuncaoSemDivisor", { { "atraso-64", 0 }, { "juncao", 0 } },
                   nullptr, nullptr, 0, 0, 64 },
    CasoLatencia { "DiferencaAcimaDoAnel", { { "divisor", 0 }, { "atraso-9000", 1 }, { "juncao", 0 } },
                   nullptr, nullptr, 8191, 0, 9000 },
    CasoLatencia { "DoisDivisoresUmaJuncao", { { "divisor", 0 }, { "atraso-64", 0 }, { "divisor", 0 }, { "atraso-256", 1 }, { "juncao", 0 } },
                   nullptr, nullptr, 256, 0, 320 },
    CasoLatencia { "DivisorSemJuncao", { { "atraso-64", 0 }, { "divisor", 0 }, { "atraso-128", 1 } },
                   nullptr, nullptr, 0, 0, 192 },
    CasoLatencia { "CaminhoBSemDivisor", { { "atraso-128", 1 }, { "atraso-64", 0 } },
                   nullptr, nullptr, 0, 0, 192 },
    CasoLatencia { "DoisAmplificadores", { { "atraso-64", 0 } },
                   "amp-esquerdo-100", "amp-direito-300", 0, 0, 364 },
    CasoLatencia { "AmplificadorSoNaVaga1", {},
                   nullptr, "amp-direito-300", 0, 0, 300 },
    CasoLatencia { "AmplificadorNaoInstalado", { { "atraso-128", 0 } },
                   "nao-instalado", "amp-esquerdo-100", 0, 0, 228 }
), [] (const auto& p) { return std::string (p.param.nome); });

TEST (ListaRender, PassosEmOrdemEAmplificadoresMesmoSemPlugin)
{
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Atraso64").isDirectory());
    BoardTeste board;
    auto& a = board.adicionar ("atraso-64");
    auto& ausente = board.adicionar ("nao-instalado");
    auto& b = board.adicionar ("atraso-64");
    auto& amp = board.definirAmp (1, "nao-instalado");
    board.preparar();

    const auto& lista = board.processador->listaRender;
    // The pedal that isn't installed keeps its place in the list, so the order matches the board.
    // It adds no latency: 64 + 0 + 64 = 128.
    ASSERT_EQ (lista.passos.size(), 3u);
    EXPECT_EQ (lista.passos[0], &a);
    EXPECT_EQ (lista.passos[1], &ausente);
    EXPECT_EQ (lista.passos[2], &b);
    EXPECT_EQ (lista.ampL, nullptr);
    EXPECT_EQ (lista.ampR, &amp);
    EXPECT_EQ (ausente.plugin, nullptr);
    EXPECT_EQ (board.processador->getLatencySamples(), 128);
}

TEST (ListaRender, MudarCaminhoEReconstruirMudaOsAtrasos)
{
    for (auto* nome : { "Divisor", "Juncao", "Atraso256" })
        ASSERT_TRUE (FixturesPedais::instalarFixture (nome).isDirectory());

    BoardTeste board;
    board.adicionar ("divisor");
    // On path A at first, so it is path B that has to wait 256 samples at the merge.
    auto& lento = board.adicionar ("atraso-256", 0);
    auto& juncao = board.adicionar ("juncao");
    board.preparar();
    EXPECT_EQ (juncao.atrasoA.load(), 0);
    EXPECT_EQ (juncao.atrasoB.load(), 256);

    // Changing the path is only half of it: the delays are checked after the rebuild, which walks
    // the chain again. The wait moves to the other side while the total stays at 256.
    lento.caminho = 1;
    board.reconstruir();
    EXPECT_EQ (juncao.atrasoA.load(), 256);
    EXPECT_EQ (juncao.atrasoB.load(), 0);
    EXPECT_EQ (board.processador->getLatencySamples(), 256);
}
