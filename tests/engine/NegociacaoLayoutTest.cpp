// The bus layout that preparing a slot negotiates with its plug-in, read back from
// the fixture itself (the layout it was prepared with and the "board" value it saw
// while processing).

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    // One fixture package and what its slot should look like after preparation. The slot's own
    // fields and the layout reported by the plug-in are both checked, since the two could
    // disagree.
    struct CasoLayout
    {
        const char* pacote;
        const char* id;
        bool quatroCanais;
        int canaisEntrada;
        int canaisSaida;
        // In these cases it is the wider of the two sides but never below 2: 2 in and 4 out need
        // 4, and the mono fixture with 1 and 1 still gets 2.
        int canaisBuffer;
        const char* layout;   // as the fixture describes it: input buses | output buses
        double board;         // the "board" value the plug-in saw; -1 = it has none
    };

    // Without this, GoogleTest would print the parameter of a failed case as raw bytes.
    void PrintTo (const CasoLayout& caso, std::ostream* saida) { *saida << caso.pacote; }

    class NegociacaoLayout : public ::testing::TestWithParam<CasoLayout> {};
}

TEST_P (NegociacaoLayout, LayoutCanaisEBoardLidosDoPlugin)
{
    const auto& caso = GetParam();
    ASSERT_TRUE (FixturesPedais::instalarFixture (caso.pacote).isDirectory());

    BoardTeste board;
    auto& vaga = board.adicionar (caso.id);
    ASSERT_NE (vaga.plugin, nullptr) << vaga.erro;
    board.preparar (48000.0, 128);

    EXPECT_EQ (vaga.quatroCanais, caso.quatroCanais);
    EXPECT_EQ (vaga.canaisEntrada, caso.canaisEntrada);
    EXPECT_EQ (vaga.canaisSaida, caso.canaisSaida);
    EXPECT_EQ (vaga.buffer.getNumChannels(), caso.canaisBuffer);
    EXPECT_EQ (vaga.buffer.getNumSamples(), 128);

    // One block, so that the plug-in receives the "board" value.
    board.processar (BoardTeste::impulso (128, 0), 128);

    // The state is read only after a block has run, because the "board" value is recorded during
    // processing.
    const auto estado = Fixtures::estado (*vaga.plugin);
    ASSERT_NE (estado, nullptr);
    EXPECT_EQ (estado->getStringAttribute ("layout"), caso.layout);
    EXPECT_EQ (estado->getDoubleAttribute ("boardNoProcesso"), caso.board);
    // One call to preparar must reach the plug-in as a single preparation, however many layouts
    // were tried before.
    EXPECT_EQ (estado->getIntAttribute ("preparos"), 1);
    EXPECT_EQ (estado->getIntAttribute ("processos"), 1);
}

// The two fixtures that refuse the four-channel layout fall back to plain stereo and see board as
// 0, while those that accept it see 1. The package name is also the test name, so it must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P (Layout, NegociacaoLayout, ::testing::Values (
    CasoLayout { "Divisor",       "divisor",        true,  2, 4, 4, "2|2+2", 1.0 },
    CasoLayout { "DivisorRecusa", "divisor-recusa", false, 2, 2, 2, "2|2",   0.0 },
    CasoLayout { "Juncao",        "juncao",         true,  4, 2, 4, "2+2|2", 1.0 },
    CasoLayout { "JuncaoRecusa",  "juncao-recusa",  false, 2, 2, 2, "2|2",   0.0 },
    CasoLayout { "Ganho",         "ganho",          false, 2, 2, 2, "2|2",  -1.0 },
    CasoLayout { "MonoEstereo",   "mono-estereo",   false, 1, 2, 2, "1|2",  -1.0 },
    CasoLayout { "Mono",          "mono",           false, 1, 1, 2, "1|1",  -1.0 }
), [] (const auto& p) { return std::string (p.param.pacote); });

TEST (NegociacaoLayout, PrepararDeNovoComOutroBlocoRedimensionaOBuffer)
{
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Divisor").isDirectory());
    BoardTeste board;
    auto& vaga = board.adicionar ("divisor");
    board.preparar (44100.0, 8);
    // A block of 8 still gets a buffer of 16 samples, while the 256 asked for below is used as it
    // is. The length of anelA does not follow the block size.
    EXPECT_EQ (vaga.buffer.getNumSamples(), 16);
    EXPECT_EQ (vaga.anelA.getNumSamples(), Slot::tamanhoAnel);

    board.preparar (96000.0, 256);
    EXPECT_EQ (vaga.buffer.getNumSamples(), 256);
    EXPECT_EQ (vaga.buffer.getNumChannels(), 4);
    EXPECT_TRUE (vaga.quatroCanais);

    const auto estado = Fixtures::estado (*vaga.plugin);
    ASSERT_NE (estado, nullptr);
    // The count goes to 2 because the same plug-in instance is prepared again, and the taxa and
    // bloco it reports must be those of the second call.
    EXPECT_EQ (estado->getIntAttribute ("preparos"), 2);
    EXPECT_EQ (estado->getDoubleAttribute ("taxa"), 96000.0);
    EXPECT_EQ (estado->getIntAttribute ("bloco"), 256);
}
