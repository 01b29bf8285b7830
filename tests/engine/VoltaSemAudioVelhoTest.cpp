// When the board comes back from bypass, or a pedal is switched back on, nothing
// older than the switch may come out: not what a hosted plug-in still held when it
// stopped being called (a delay line, echoes), nor what the board's own rings held
// (a merge's alignment, a switched-off pedal's dry delay, the amplifiers').
//
// Each case runs twice, with and without an impulse that arrives while the board
// or pedal fades out; after the switch back, over silence, both runs must give
// the same output sample for sample.

#include <gtest/gtest.h>

#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    struct Pedal
    {
        const char* id;
        int caminho = 0;
        bool ligado = true;
    };

    struct CasoVolta
    {
        const char* nome;
        std::vector<Pedal> cadeia;
        std::vector<const char*> amps;  // amplifier slots 0 and 1
        int trocar;                     // chain index of the pedal switched off and on; -1 = the board's bypass
        int bloco;
        int desligado = 72000;          // samples off before the switch back; 1.5 s is longer than every latency and tail here
    };

    void PrintTo (const CasoVolta& caso, std::ostream* saida) { *saida << caso.nome << ", blocks of " << caso.bloco; }

    constexpr double taxa = 48000.0;
    constexpr int amostrasDepois = 48000;
    constexpr int posicaoImpulso = 450;       // late in the 480-sample fade-out

    struct Saidas
    {
        juce::AudioBuffer<float> desligado, depois;
    };

    Saidas rodar (const CasoVolta& caso, float impulso)
    {
        BoardTeste board;

        for (auto& pedal : caso.cadeia)
            board.adicionar (pedal.id, pedal.caminho, pedal.ligado);

        for (size_t i = 0; i < caso.amps.size(); ++i)
            board.definirAmp ((int) i, caso.amps[i]);

        board.preparar (taxa, caso.bloco);
        board.processar (BoardTeste::constante (4096, 0.0f), caso.bloco);

        auto trocar = [&] (bool ligar)
        {
            if (caso.trocar < 0)
                board.definirParametro ("bypass", ligar ? 0.0f : 1.0f);
            else
                board.processador->cadeia[(size_t) caso.trocar]->ligado = ligar;
        };

        trocar (false);
        auto entrada = BoardTeste::constante (caso.desligado, 0.0f);
        entrada.setSample (0, posicaoImpulso, impulso);
        entrada.setSample (1, posicaoImpulso, impulso);

        Saidas saidas;
        saidas.desligado = board.processar (entrada, caso.bloco);
        trocar (true);
        saidas.depois = board.processar (BoardTeste::constante (amostrasDepois, 0.0f), caso.bloco);
        return saidas;
    }

    bool iguais (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int& primeira)
    {
        for (int k = 0; k < a.getNumSamples(); ++k)
            for (int canal = 0; canal < 2; ++canal)
                if (a.getSample (canal, k) != b.getSample (canal, k))
                {
                    primeira = k;
                    return false;
                }

        return true;
    }

    class VoltaSemAudioVelho : public ::testing::TestWithParam<CasoVolta> {};
}

TEST_P (VoltaSemAudioVelho, NadaDoImpulsoSaiDepoisDaVolta)
{
    const auto& caso = GetParam();

    for (auto* nome : { "Atraso256", "Eco", "Ganho", "Divisor", "Juncao", "AmpEsquerdo100", "AmpDireito300" })
        ASSERT_TRUE (FixturesPedais::instalarFixture (nome).isDirectory()) << nome;

    const auto comImpulso = rodar (caso, 1.0f);
    const auto semImpulso = rodar (caso, 0.0f);

    // The impulse was heard while the board or pedal was off (bypassed, or dry).
    int k = -1;
    ASSERT_FALSE (iguais (comImpulso.desligado, semImpulso.desligado, k));

    EXPECT_TRUE (iguais (comImpulso.depois, semImpulso.depois, k))
        << "the impulse comes back " << k << " samples after the switch: "
        << comImpulso.depois.getSample (0, k) << " instead of " << semImpulso.depois.getSample (0, k);
}

INSTANTIATE_TEST_SUITE_P (Volta, VoltaSemAudioVelho, ::testing::Values (
    CasoVolta { "board com pedal de latencia", { { "atraso-256" } }, {}, -1, 64 },
    CasoVolta { "board com pedal de latencia", { { "atraso-256" } }, {}, -1, 512 },
    CasoVolta { "board com eco", { { "eco" } }, {}, -1, 64 },
    CasoVolta { "board com caminho B desligado e atrasado",
                { { "divisor" }, { "atraso-256", 1, false }, { "ganho", 0 }, { "juncao" } }, {}, -1, 128 },
    CasoVolta { "board com amplificadores de latencias diferentes", {},
                { "amp-esquerdo-100", "amp-direito-300" }, -1, 64 },
    CasoVolta { "pedal de latencia", { { "ganho" }, { "atraso-256" } }, {}, 1, 64 },
    CasoVolta { "pedal de latencia", { { "atraso-256" } }, {}, 0, 333 },
    CasoVolta { "pedal com cauda", { { "eco" } }, {}, 0, 64 },
    CasoVolta { "pedal com cauda no caminho B", { { "divisor" }, { "eco", 1 }, { "juncao" } }, {}, 1, 256 },
    // Switched back on while the plug-in is still being fed silence (the echo's
    // tail lasts 0.5 s): its repeats still ring inside it.
    CasoVolta { "pedal com cauda religado enquanto esvazia", { { "eco" } }, {}, 0, 64, 9600 },
    CasoVolta { "pedal com cauda religado enquanto esvazia", { { "eco" } }, {}, 0, 512, 9600 },
    CasoVolta { "pedal com cauda no caminho B religado enquanto esvazia",
                { { "divisor" }, { "eco", 1 }, { "juncao" } }, {}, 1, 256, 9600 },
    CasoVolta { "board com eco religado enquanto esvazia", { { "eco" } }, {}, -1, 64, 9600 }
), [] (const auto& parametro) { return std::to_string (parametro.index); });

TEST (VoltaSemAudioVelho, PedalReligadoEnquantoEsvaziaVoltaAoSomLogoQueEsvazia)
{
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Eco").isDirectory());

    for (int bloco : { 64, 512 })
    {
        SCOPED_TRACE (bloco);
        BoardTeste board;
        auto& eco = board.adicionar ("eco");
        board.preparar (taxa, bloco);
        board.processar (BoardTeste::constante (4096, 0.0f), bloco);

        // Off for 0.2 s, then on again: the rest of its 0.5 s of silence (0.31 s
        // after the 10 ms fade-out) still goes in before it is heard again.
        eco.ligado = false;
        board.processar (BoardTeste::constante (9600, 0.0f), bloco);
        eco.ligado = true;

        constexpr int inicioImpulso = 19200;  // 0.4 s after the switch: past the wait and the fade-in
        auto depois = board.processar (BoardTeste::impulso (28800, inicioImpulso), bloco);

        EXPECT_FLOAT_EQ (depois.getSample (0, inicioImpulso), 1.0f) << "the dry impulse";
        EXPECT_FLOAT_EQ (depois.getSample (0, inicioImpulso + 2400), 0.25f) << "its first repeat, 50 ms later";
        EXPECT_FLOAT_EQ (depois.getSample (1, inicioImpulso + 4800), 0.0625f) << "and the second";
    }
}
