/*
 * Runs known signals through the processor's audio block and compares the output sample by sample
 * with values worked out here. The signal is a function of channel and absolute sample, so a test
 * can tell what any block should contain, even the last of many. The tests cover input routing,
 * the smoothed mono sum, gain ramps, bypass, peak meters and unusual buffers. Each test prepares
 * the processor first and sets parameters afterwards, except for the one that calls it unprepared
 * on purpose.
 */
#include <gtest/gtest.h>
#include "support/AjudaProcessador.h"

namespace
{
    constexpr double taxa = 48000.0;

    /** Runs nBlocos blocks of the test signal through the processor; returns the last output. */
    juce::AudioBuffer<float> rodar (CorvanaProcessor& p, int entradas, int saidas, int bloco, int nBlocos,
                                    const std::function<float (int canal, int amostra)>& fonte = ajuda::sinal)
    {
        // Processing is in place, so the buffer needs room for whichever side has more channels.
        juce::AudioBuffer<float> buffer (juce::jmax (entradas, saidas), bloco);
        juce::MidiBuffer midi;

        for (int b = 0; b < nBlocos; ++b)
        {
            // The buffer still holds the previous output; without this, channels beyond the inputs
            // would feed it back in.
            buffer.clear();

            // The sample index runs on across blocks: with blocks of 256, the fourth starts at
            // 768.
            for (int c = 0; c < entradas; ++c)
                for (int k = 0; k < bloco; ++k)
                    buffer.setSample (c, k, fonte (c, b * bloco + k));

            p.processBlock (buffer, midi);
        }

        return buffer;
    }

    enum Fonte { entrada1, entrada2, somaEquilibrada };

    // A mode with its channel counts, and the input expected on each side of the output.
    struct CasoModo
    {
        int modo, entradas, saidas;
        Fonte esquerda, direita;
    };

    float esperado (Fonte fonte, int amostra, int entradas)
    {
        switch (fonte)
        {
            case entrada1: return ajuda::sinal (0, amostra);
            // With a single input there is no second one to take, so the first is expected
            // instead.
            case entrada2: return ajuda::sinal (entradas >= 2 ? 1 : 0, amostra);
            case somaEquilibrada: break;
        }

        return 0.0f;
    }
}

class ModosDeEntrada : public ::testing::TestWithParam<CasoModo> {};

TEST_P (ModosDeEntrada, CadaModoLevaAsEntradasCertasAsSaidas)
{
    const auto caso = GetParam();
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, caso.entradas, caso.saidas, taxa, 256));
    ajuda::definir (p, "entrada_canais", (float) caso.modo);

    const int blocos = 4;
    auto saida = rodar (p, caso.entradas, caso.saidas, 256, blocos);
    // Only the fourth block is returned, so the expected values start at sample 768.
    const int base = (blocos - 1) * 256;

    for (int k = 0; k < 256; ++k)
    {
        const float l = esperado (caso.esquerda, base + k, caso.entradas);
        const float r = esperado (caso.direita, base + k, caso.entradas);

        if (caso.saidas == 2)
        {
            ASSERT_FLOAT_EQ (saida.getSample (0, k), l) << k;
            ASSERT_FLOAT_EQ (saida.getSample (1, k), r) << k;
        }
        else
        {
            // A mono output is the mean of both sides. When both carry the same input the level
            // does not change; mode 3 with two inputs gives half of their sum.
            ASSERT_FLOAT_EQ (saida.getSample (0, k), (r + l) * 0.5f) << k;
        }
    }
}

// With one input, all the modes must give that input on every output.
INSTANTIATE_TEST_SUITE_P (Tabela, ModosDeEntrada, ::testing::Values (
    // mode 0 with two inputs is the balanced sum, tested on its own below
    CasoModo { 0, 1, 2, entrada1, entrada1 },
    CasoModo { 0, 1, 1, entrada1, entrada1 },
    CasoModo { 1, 2, 2, entrada1, entrada1 },
    CasoModo { 1, 2, 1, entrada1, entrada1 },
    CasoModo { 1, 1, 2, entrada1, entrada1 },
    CasoModo { 1, 1, 1, entrada1, entrada1 },
    CasoModo { 2, 2, 2, entrada2, entrada2 },
    CasoModo { 2, 2, 1, entrada2, entrada2 },
    CasoModo { 2, 1, 2, entrada1, entrada1 },
    CasoModo { 2, 1, 1, entrada1, entrada1 },
    CasoModo { 3, 2, 2, entrada1, entrada2 },
    CasoModo { 3, 2, 1, entrada1, entrada2 },
    CasoModo { 3, 1, 2, entrada1, entrada1 },
    CasoModo { 3, 1, 1, entrada1, entrada1 }),
    [] (const ::testing::TestParamInfo<CasoModo>& info)
    {
        const auto& c = info.param;
        // Test names must be unique and limited to letters, digits and underscores; mode and
        // channel counts together differ in every row.
        return "modo" + std::to_string (c.modo) + "_entradas" + std::to_string (c.entradas)
             + "_saidas" + std::to_string (c.saidas);
    });

TEST (SomaMonoEquilibrada, EntradasIguaisAssentamEmMeioESilenciosaEmUm)
{
    struct Caso { const char* nome; float fatorEntrada2; float ganhoEsperado; };
    // Both cases end at the level of one input: 2x times 0.5, or x times 1.
    const Caso casos[] = { { "iguais", 1.0f, 0.5f }, { "entrada 2 muda", 0.0f, 1.0f } };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        CorvanaProcessor p;
        ASSERT_TRUE (ajuda::preparar (p, 2, 2, taxa, 512));
        ajuda::definir (p, "entrada_canais", 0.0f);

        auto fonte = [&] (int canal, int k) { return ajuda::sinal (0, k) * (canal == 0 ? 1.0f : caso.fatorEntrada2); };
        auto saida = rodar (p, 2, 2, 512, 200, fonte);  // about 2 s: a hundred time constants

        EXPECT_NEAR (p.ganhoSomaMono, caso.ganhoEsperado, 1e-4f);

        for (int k = 0; k < 512; k += 37)
        {
            // The returned block is the last of 200, which starts at sample 199 * 512 = 101888.
            const float x = ajuda::sinal (0, 199 * 512 + k);
            const float soma = x + x * caso.fatorEntrada2;
            EXPECT_NEAR (saida.getSample (0, k), soma * caso.ganhoEsperado, 1e-4f);
            EXPECT_EQ (saida.getSample (0, k), saida.getSample (1, k));
        }
    }
}

TEST (SomaMonoEquilibrada, SuavizaUmaVezPorTrechoComConstanteDeVinteMs)
{
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, taxa, 480));
    ajuda::definir (p, "entrada_canais", 0.0f);

    // Equal inputs aim at 0.5: one chunk of 480 samples moves by c = 1 - exp(-0.5).
    rodar (p, 2, 2, 480, 1, [] (int, int k) { return ajuda::sinal (0, k); });
    const float c = 1.0f - std::exp (-480.0f / (48000.0f * 0.02f));
    // The gain starts at 1. Here c is about 0.393, so one chunk takes it to about 0.803. Smoothing
    // per sample or per call would show in other tests, but a wrong time constant shows here.
    EXPECT_NEAR (p.ganhoSomaMono, 1.0f + (0.5f - 1.0f) * c, 1e-6f);
}

TEST (SomaMonoEquilibrada, AbaixoDoPisoDeEnergiaGuardaOUltimoGanho)
{
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, taxa, 512));
    ajuda::definir (p, "entrada_canais", 0.0f);

    rodar (p, 2, 2, 512, 20, [] (int, int k) { return ajuda::sinal (0, k); });
    const float antes = p.ganhoSomaMono;
    // Proves that the gain has moved from its initial 1; otherwise the equality below could pass
    // without testing the hold.
    ASSERT_LT (antes, 0.99f);

    rodar (p, 2, 2, 512, 20, [] (int, int) { return 1e-6f; });  // square 1e-12, under the 1e-10 floor
    // The quiet inputs are equal too, so they would aim at 0.5 again. After twenty blocks the gain
    // is still about 0.00001 above that, and only an exact comparison catches this last bit of
    // movement.
    EXPECT_EQ (p.ganhoSomaMono, antes);
}

TEST (BlocoAudio, BlocoMaiorQueOPreparadoEhIgualADuasChamadas)
{
    // Different inputs in mode 0 and a moving output gain: state that the
    // chunking must carry across exactly.
    CorvanaProcessor umaVez, duasVezes;

    for (auto* p : { &umaVez, &duasVezes })
    {
        ASSERT_TRUE (ajuda::preparar (*p, 2, 2, taxa, 512));
        ajuda::definir (*p, "entrada_canais", 0.0f);
        ajuda::definir (*p, "saida", -6.0f);
    }

    juce::AudioBuffer<float> inteiro (2, 1000);
    ajuda::encherSinal (inteiro, 2, 0);
    juce::MidiBuffer midi;
    // The 1000 samples exceed the prepared 512, so they must be processed as chunks of 512 and
    // 488, the same split as the two calls below.
    umaVez.processBlock (inteiro, midi);

    juce::AudioBuffer<float> primeiro (2, 512), segundo (2, 488);
    ajuda::encherSinal (primeiro, 2, 0);
    // Starts at sample 512 so that the signal continues where the first buffer ended.
    ajuda::encherSinal (segundo, 2, 512);
    duasVezes.processBlock (primeiro, midi);
    duasVezes.processBlock (segundo, midi);

    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < 512; ++k)
            ASSERT_EQ (inteiro.getSample (c, k), primeiro.getSample (c, k)) << c << " " << k;

        for (int k = 0; k < 488; ++k)
            ASSERT_EQ (inteiro.getSample (c, 512 + k), segundo.getSample (c, k)) << c << " " << k;
    }

    // The gain moves once per chunk, so splitting the block at another point would leave a
    // different value here.
    EXPECT_EQ (umaVez.ganhoSomaMono, duasVezes.ganhoSomaMono);
}

TEST (BlocoAudio, GanhoDeSaidaChegaAoAlvoDepoisDaRampaDeTrintaMs)
{
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, taxa, 480));
    // Mode 3 passes both inputs straight through, which keeps the gain of the mono sum out of the
    // measurement.
    ajuda::definir (p, "entrada_canais", 3.0f);
    ajuda::definir (p, "saida", -6.0f);

    auto saida = rodar (p, 2, 2, 480, 3, [] (int, int) { return 0.5f; });  // exactly 1440 = 30 ms
    // -6 dB is a factor of 10^(-6/20) = 10^-0.3, about 0.501, so 0.5 settles near 0.251.
    const float alvo = 0.5f * std::pow (10.0f, -0.3f);

    EXPECT_GT (saida.getSample (0, 0), alvo);               // still ramping in the last block
    EXPECT_NEAR (saida.getSample (0, 479), alvo, 1e-6f);    // at the target on the last sample

    // One more block checks that the gain stays at the target after the ramp has ended.
    saida = rodar (p, 2, 2, 480, 1, [] (int, int) { return 0.5f; });
    for (int k = 0; k < 480; ++k)
        ASSERT_NEAR (saida.getSample (1, k), alvo, 1e-6f);
}

TEST (BlocoAudio, BypassPassaAEntradaCondicionadaEOsPicosAndam)
{
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, taxa, 256));
    ajuda::definir (p, "entrada_canais", 2.0f);  // input 2 on both sides
    ajuda::definir (p, "entrada", 6.0f);
    ajuda::definir (p, "bypass", 1.0f);

    // Bypass is turned on after preparation, so it fades in. The block compared starts at sample
    // 4864, long after that fade, and contains only the conditioned input.
    auto saida = rodar (p, 2, 2, 256, 20);
    const float g = juce::Decibels::decibelsToGain (6.0f);

    for (int k = 0; k < 256; k += 11)
    {
        const float x = ajuda::sinal (1, 19 * 256 + k) * g;
        EXPECT_NEAR (saida.getSample (0, k), x, 1e-5f);
        EXPECT_NEAR (saida.getSample (1, k), x, 1e-5f);
    }

    // The exchange reads the peak and resets it to zero, as a meter would.
    EXPECT_GT (p.picoEntrada.exchange (0.0f), 0.0f);
    EXPECT_GT (p.picoSaida.exchange (0.0f), 0.0f);
}

TEST (BlocoAudio, PicosSaoOMaximoDesdeALeituraEASaidaMonoUsaOMaiorAntesDaMedia)
{
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 1, taxa, 64));
    ajuda::definir (p, "entrada_canais", 3.0f);

    // Averaging 0.8 and -0.2 gives 0.3 in the mono output, while the output peak must still report
    // 0.8, the louder side before the mean.
    auto fonte = [] (int canal, int) { return canal == 0 ? 0.8f : -0.2f; };
    auto saida = rodar (p, 2, 1, 64, 1, fonte);

    EXPECT_FLOAT_EQ (saida.getSample (0, 10), 0.3f);
    EXPECT_FLOAT_EQ (p.picoSaida.exchange (0.0f), 0.8f);
    EXPECT_FLOAT_EQ (p.picoEntrada.exchange (0.0f), 0.8f);

    // After the editor's reset, a quieter block publishes its own peak.
    rodar (p, 2, 1, 64, 1, [] (int, int) { return 0.1f; });
    EXPECT_FLOAT_EQ (p.picoEntrada.load(), 0.1f);
    EXPECT_FLOAT_EQ (p.picoSaida.load(), 0.1f);

    // A louder one raises it, a quieter one leaves the maximum.
    rodar (p, 2, 1, 64, 1, [] (int, int) { return 0.4f; });
    rodar (p, 2, 1, 64, 1, [] (int, int) { return 0.2f; });
    // Nothing reset the peak since 0.1 was read with a plain load, so it goes 0.1, 0.4 and stays
    // at 0.4 through the block of 0.2.
    EXPECT_FLOAT_EQ (p.picoEntrada.load(), 0.4f);
}

TEST (BlocoAudio, CanaisAlemDoSegundoSaoLimpos)
{
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, taxa, 128));

    juce::AudioBuffer<float> buffer (4, 128);
    // All four channels are filled, so the zeros expected in the last two can only come from the
    // processor clearing them.
    ajuda::encherSinal (buffer, 4, 0);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (2, 0, 128), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (3, 0, 128), 0.0f);
    EXPECT_GT (buffer.getMagnitude (0, 0, 128), 0.0f);
}

TEST (BlocoAudio, SemPrepararOuBlocoVazioNaoTocaNoAudioMasLimpaOMidi)
{
    CorvanaProcessor p;
    juce::AudioBuffer<float> buffer (2, 64);
    ajuda::encherSinal (buffer, 2, 0);
    // A copy is needed for the comparison because the processor writes into the same buffer.
    juce::AudioBuffer<float> original (buffer);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 3);
    p.processBlock (buffer, midi);

    // Even unprepared, the processor takes the event into its own queue and empties the host's
    // buffer, so the message is neither lost nor passed on.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (p.filaMidi.getNumReady(), 1);

    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 64; ++k)
            ASSERT_EQ (buffer.getSample (c, k), original.getSample (c, k));

    ASSERT_TRUE (ajuda::preparar (p, 2, 2, taxa, 64));
    // A block of zero samples is accepted after preparation and leaves the input peak at zero.
    juce::AudioBuffer<float> vazio (2, 0);
    p.processBlock (vazio, midi);
    EXPECT_EQ (p.picoEntrada.load(), 0.0f);
}
