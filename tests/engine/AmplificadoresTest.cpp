// One amplifier (stereo) or two (left and right). The amplifier fixtures add a
// constant to what they output: 0.25 the left one, 0.5 the right one, so the output
// shows which amplifier was fed with which side.

#include <gtest/gtest.h>

#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    struct CasoAmps
    {
        const char* nome;
        const char* amp0;       // null = empty slot
        const char* amp1;
        float esquerda;         // output for a constant input of 1 left, 2 right
        float direita;
    };

    void PrintTo (const CasoAmps& caso, std::ostream* saida) { *saida << caso.nome; }

    class Amplificadores : public ::testing::TestWithParam<CasoAmps> {};
}

TEST_P (Amplificadores, CadaLadoPeloSeuAmplificador)
{
    const auto& caso = GetParam();
    ASSERT_TRUE (FixturesPedais::instalarFixture ("AmpEsquerdo").isDirectory());
    ASSERT_TRUE (FixturesPedais::instalarFixture ("AmpDireito").isDirectory());

    BoardTeste board;

    if (caso.amp0 != nullptr)
        board.definirAmp (0, caso.amp0);

    if (caso.amp1 != nullptr)
        board.definirAmp (1, caso.amp1);

    board.preparar (48000.0, 64);

    juce::AudioBuffer<float> entrada (2, 256);
    juce::FloatVectorOperations::fill (entrada.getWritePointer (0), 1.0f, 256);
    juce::FloatVectorOperations::fill (entrada.getWritePointer (1), 2.0f, 256);
    const auto saida = board.processar (entrada, 64);

    for (int k = 0; k < 256; ++k)
    {
        ASSERT_EQ (saida.getSample (0, k), caso.esquerda) << "amostra " << k;
        ASSERT_EQ (saida.getSample (1, k), caso.direita) << "amostra " << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Amplificadores, Amplificadores, ::testing::Values (
    CasoAmps { "Dois",                 "amp-esquerdo", "amp-direito",   1.25f, 2.5f },
    CasoAmps { "DoisTrocados",         "amp-direito",  "amp-esquerdo",  1.5f,  2.25f },
    CasoAmps { "SoNaVaga0",            "amp-esquerdo", nullptr,         1.25f, 2.25f },
    CasoAmps { "SoNaVaga1",            nullptr,        "amp-direito",   1.5f,  2.5f },
    CasoAmps { "DireitoNaoInstalado",  "amp-esquerdo", "nao-instalado", 1.25f, 2.0f },
    CasoAmps { "Nenhum",               nullptr,        nullptr,         1.0f,  2.0f }
), [] (const auto& p) { return std::string (p.param.nome); });

TEST (Amplificadores, LatenciasDiferentesFicamAlinhadas)
{
    ASSERT_TRUE (FixturesPedais::instalarFixture ("AmpEsquerdo100").isDirectory());
    ASSERT_TRUE (FixturesPedais::instalarFixture ("AmpDireito300").isDirectory());

    BoardTeste board;
    board.definirAmp (0, "amp-esquerdo-100");
    board.definirAmp (1, "amp-direito-300");
    board.preparar (48000.0, 64);
    EXPECT_EQ (board.processador->getLatencySamples(), 300);

    // The same impulse on both sides comes out of both amplifiers at once.
    const auto saida = board.processar (BoardTeste::impulso (2048, 500), 64);

    for (int k = 300; k < 2048; ++k)
    {
        ASSERT_EQ (saida.getSample (0, k), 0.25f + (k == 800 ? 1.0f : 0.0f)) << "amostra " << k;
        ASSERT_EQ (saida.getSample (1, k), 0.5f + (k == 800 ? 1.0f : 0.0f)) << "amostra " << k;
    }

    // A mono output gets the mean of two aligned sides: one peak, not two.
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::stereo());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (board.processador->setBusesLayout (mono));
    board.preparar (48000.0, 64);

    juce::AudioBuffer<float> bloco (2, 2048);
    bloco.makeCopyOf (BoardTeste::impulso (2048, 500));
    const auto media = board.processar (bloco, 64);

    for (int k = 300; k < 2048; ++k)
        ASSERT_EQ (media.getSample (0, k), 0.375f + (k == 800 ? 1.0f : 0.0f)) << "amostra " << k;
}
