// The two paths between a split and its merge meet in time. Path A runs through a
// 64-sample delay, path B through a 256-sample delay and a phase inverter, and the
// merge sums them: when the board aligns the paths the impulse cancels exactly.

#include <gtest/gtest.h>

#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    constexpr int posicaoImpulso = 1000;
    constexpr int totalAmostras = 4096;

    struct CasoAlinhamento
    {
        const char* nome;
        const char* divisor;    // sheet id of the split
        const char* juncao;     // sheet id of the merge
        bool atrasosLigados;    // the two delay pedals on
        bool divisorLigado;
        bool juncaoLigada;
        bool doisAmps;          // left and right amplifiers of latency 100 and 300
        int latencia;           // expected reported latency
        float ganhoImpulso;     // the impulse's height at the output without the inverter
    };

    void PrintTo (const CasoAlinhamento& caso, std::ostream* saida) { *saida << caso.nome; }

    void instalar()
    {
        for (auto* nome : { "Divisor", "Juncao", "JuncaoRecusa", "Atraso64", "Atraso256", "Inversor",
                            "AmpEsquerdo100", "AmpDireito300" })
            ASSERT_TRUE (FixturesPedais::instalarFixture (nome).isDirectory()) << nome;

        // A split and a merge that report latency themselves.
        ASSERT_TRUE (FixturesPedais::instalarVariante ("Divisor", "DivisorLento",
            R"({"comportamento":"divisor","ganhoB":1,"latencia":32})",
            R"({"id":"divisor-lento","nome":"Divisor Lento","estereo":true,"roteamento":"divisor"})").isDirectory());
        ASSERT_TRUE (FixturesPedais::instalarVariante ("Juncao", "JuncaoLenta",
            R"({"comportamento":"juncao","juncao":"soma","latencia":16})",
            R"({"id":"juncao-lenta","nome":"Juncao Lenta","estereo":true,"roteamento":"juncao"})").isDirectory());

        // A merge whose plug-in cannot be opened: the board averages, still aligned.
        ASSERT_TRUE (FixturesPedais::instalarVariante ("Juncao", "JuncaoAusente",
            R"({"comportamento":"juncao"})",
            R"({"id":"juncao-ausente","nome":"Juncao Ausente","estereo":true,"roteamento":"juncao"})", true).isDirectory());

        // A split whose two outputs are both the input, for the sum to be exact.
        ASSERT_TRUE (FixturesPedais::instalarVariante ("Divisor", "DivisorInteiro",
            R"({"comportamento":"divisor","ganhoB":1})",
            R"({"id":"divisor-inteiro","nome":"Divisor Inteiro","estereo":true,"roteamento":"divisor"})").isDirectory());
    }

    /** Builds split, A: 64, B: 256 (+ inverter), merge, and renders an impulse. */
    juce::AudioBuffer<float> renderizar (const CasoAlinhamento& caso, bool inversor, int& latencia, int bloco = 64, int total = totalAmostras)
    {
        BoardTeste board;
        auto& divisor = board.adicionar (caso.divisor, 0, caso.divisorLigado);
        auto& a = board.adicionar ("atraso-64", 0, caso.atrasosLigados);
        auto& b = board.adicionar ("atraso-256", 1, caso.atrasosLigados);

        if (inversor)
            board.adicionar ("inversor", 1);

        board.adicionar (caso.juncao, 0, caso.juncaoLigada);

        if (caso.doisAmps)
        {
            board.definirAmp (0, "amp-esquerdo-100");
            board.definirAmp (1, "amp-direito-300");
        }

        EXPECT_NE (divisor.plugin, nullptr);
        EXPECT_NE (a.plugin, nullptr);
        EXPECT_NE (b.plugin, nullptr);

        board.preparar (48000.0, bloco);
        latencia = board.processador->getLatencySamples();
        return board.processar (BoardTeste::impulso (total, posicaoImpulso), bloco);
    }

    class AlinhamentoDosCaminhos : public ::testing::TestWithParam<CasoAlinhamento> {};
}

TEST_P (AlinhamentoDosCaminhos, InversorCancelaEImpulsoChegaNaLatencia)
{
    const auto& caso = GetParam();
    instalar();

    // The amplifier fixtures add a constant to their output (0.25 left, 0.5 right);
    // the aligned left one starts after its alignment delay has filled.
    const float base[2] = { caso.doisAmps ? 0.25f : 0.0f, caso.doisAmps ? 0.5f : 0.0f };
    const int inicio = caso.doisAmps ? 512 : 0;

    int latencia = 0;
    const auto cancelado = renderizar (caso, true, latencia);
    EXPECT_EQ (latencia, caso.latencia);

    for (int canal = 0; canal < 2; ++canal)
        for (int k = inicio; k < totalAmostras; ++k)
            ASSERT_EQ (cancelado.getSample (canal, k), base[canal]) << "canal " << canal << ", amostra " << k;

    const auto somado = renderizar (caso, false, latencia);
    EXPECT_EQ (latencia, caso.latencia);

    for (int canal = 0; canal < 2; ++canal)
        for (int k = inicio; k < totalAmostras; ++k)
        {
            const float esperado = base[canal] + (k == posicaoImpulso + caso.latencia ? caso.ganhoImpulso : 0.0f);
            ASSERT_EQ (somado.getSample (canal, k), esperado) << "canal " << canal << ", amostra " << k;
        }
}

INSTANTIATE_TEST_SUITE_P (Alinhamento, AlinhamentoDosCaminhos, ::testing::Values (
    CasoAlinhamento { "JuncaoQueSoma", "divisor-inteiro", "juncao", true, true, true, false, 256, 2.0f },
    CasoAlinhamento { "AtrasosDesligados", "divisor-inteiro", "juncao", false, true, true, false, 256, 2.0f },
    CasoAlinhamento { "DivisorEJuncaoDesligados", "divisor-inteiro", "juncao", true, false, false, false, 256, 1.0f },
    CasoAlinhamento { "JuncaoSemPluginFazAMedia", "divisor-inteiro", "juncao-ausente", true, true, true, false, 256, 1.0f },
    CasoAlinhamento { "JuncaoSemQuatroCanais", "divisor-inteiro", "juncao-recusa", true, true, true, false, 256, 2.0f },
    CasoAlinhamento { "DivisorEJuncaoComLatencia", "divisor-lento", "juncao-lenta", true, true, true, false, 304, 2.0f },
    CasoAlinhamento { "DivisorEJuncaoComLatenciaDesligados", "divisor-lento", "juncao-lenta", true, false, false, false, 304, 1.0f },
    CasoAlinhamento { "DoisAmpsDeLatenciasDiferentes", "divisor-inteiro", "juncao", true, true, true, true, 556, 2.0f }
), [] (const auto& p) { return std::string (p.param.nome); });

TEST (Alinhamento, BlocosMaioresQueOAnel)
{
    // Chunks longer than what is left of the 8192-sample rings beyond the delay.
    instalar();
    const CasoAlinhamento caso { "BlocoGrande", "divisor-inteiro", "juncao", true, true, true, true, 556, 2.0f };

    for (const int bloco : { 8000, 12000 })
    {
        SCOPED_TRACE (bloco);
        int latencia = 0;
        const auto saida = renderizar (caso, false, latencia, bloco, 30000);
        ASSERT_EQ (latencia, 556);

        for (int k = 512; k < 30000; ++k)
        {
            ASSERT_EQ (saida.getSample (0, k), 0.25f + (k == posicaoImpulso + 556 ? 2.0f : 0.0f)) << "amostra " << k;
            ASSERT_EQ (saida.getSample (1, k), 0.5f + (k == posicaoImpulso + 556 ? 2.0f : 0.0f)) << "amostra " << k;
        }
    }
}

TEST (Alinhamento, AtrasoQueCresceDeZeroNaoRepeteAudioVelho)
{
    instalar();
    BoardTeste board;
    board.adicionar ("divisor-inteiro");
    board.adicionar ("atraso-256", 1);
    auto& juncao = board.adicionar ("juncao");
    board.preparar (48000.0, 64);
    ASSERT_EQ (juncao.atrasoA.load(), 256);

    // Loud audio through the rings while path A is delayed.
    juce::AudioBuffer<float> ruido (2, 2048);
    juce::Random aleatorio (7);

    for (int canal = 0; canal < 2; ++canal)
        for (int k = 0; k < ruido.getNumSamples(); ++k)
            ruido.setSample (canal, k, aleatorio.nextFloat() * 2.0f - 1.0f);

    board.processar (ruido, 64);

    // The delay pedal moves before the split: both merge delays are 0. Then silence,
    // long enough to empty the pedal's own delay.
    auto trocarPrimeiros = [&board]
    {
        const juce::ScopedLock trava (board.processador->travaCadeia);
        auto& cadeia = board.processador->cadeia;
        std::swap (cadeia[0], cadeia[1]);
        board.processador->reconstruirRender();
    };

    trocarPrimeiros();
    ASSERT_EQ (juncao.atrasoA.load(), 0);
    ASSERT_EQ (juncao.atrasoB.load(), 0);
    juce::AudioBuffer<float> silencio (2, 1024);
    silencio.clear();
    board.processar (silencio, 64);

    // Back on path B: the delay of path A grows from 0 and must read the recent
    // silence, not the noise of before.
    trocarPrimeiros();
    ASSERT_EQ (juncao.atrasoA.load(), 256);
    const auto depois = board.processar (silencio, 64);

    for (int canal = 0; canal < 2; ++canal)
        EXPECT_EQ (depois.getMagnitude (canal, 0, depois.getNumSamples()), 0.0f) << "canal " << canal;
}
