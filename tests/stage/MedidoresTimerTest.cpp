/*
 * Calls the editor's timerCallback by hand and checks what one tick, or a counted number of ticks,
 * does to meters, labels, lights and warnings. No messages are pumped, so the only ticks are those
 * the tests make. The editor keeps its tick counters between calls, which makes the number and
 * order of calls part of each test. The level and signature rules are static functions and are
 * also tested without an editor.
 */
#include <cmath>
#include <limits>

#include "stage/AjudaPalco.h"

namespace
{
    // The level shown before the tick, the linear peak read by it and the level expected after it.
    // Levels run from 0 to 1.
    struct CasoNivel
    {
        const char* nome;
        float nivel, pico, esperado;
    };

    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinito = std::numeric_limits<float>::infinity();

    // The scale is (dB + 60) / 66, so -60 dB is 0 and +6 dB is 1. A peak of 0.5 is about -6.02 dB
    // and gives 53.98 / 66 = 0.818. NaN and negative peaks count as silence, so a level of 0.5
    // only falls by one step to 0.46.
    const CasoNivel casosNivel[] = {
        { "silencio_de_zero",         0.0f,  0.0f,  0.0f },
        { "pico_1_e_0_dB",            0.0f,  1.0f,  60.0f / 66.0f },
        { "acima_de_6_dB_satura",     0.0f,  2.5f,  1.0f },
        { "infinito_satura",          0.0f,  infinito, 1.0f },
        { "nan_e_silencio",           0.5f,  nan,   0.46f },
        { "negativo_e_silencio",      0.5f,  -0.8f, 0.46f },
        { "minus_60_dB_e_zero",       0.0f,  0.001f, 0.0f },
        { "sobe_na_hora",             0.2f,  0.5f,  (20.0f * std::log10 (0.5f) + 60.0f) / 66.0f },
        // Falls by 0.04 even when the new target is just below: it does not
        // stop at the target.
        { "cai_004_sem_parar_no_alvo", 0.91f, 0.99f, 0.87f },
        { "nao_cai_abaixo_de_zero",   0.01f, 0.0f,  0.0f },
    };
}

// A higher target is taken at once, a lower one costs a fixed step. For the row that falls past
// its target, a peak of 0.99 is about -0.09 dB, or 0.908 on the scale; 0.91 is above that, so it
// drops to 0.87.
TEST (MedidoresTimer, BalisticaDosMedidores)
{
    for (const auto& c : casosNivel)
    {
        SCOPED_TRACE (c.nome);
        EXPECT_NEAR (CorvanaEditor::atualizarNivel (c.nivel, c.pico), c.esperado, 1.0e-5f);
    }
}

TEST (MedidoresTimer, DepoisDoSilencioCaiDeUmAZeroEm25Ticks)
{
    // A peak of 4 is about +12 dB, beyond the top of the scale, so the fall starts from exactly 1.
    float nivel = CorvanaEditor::atualizarNivel (0.0f, 4.0f);
    ASSERT_EQ (nivel, 1.0f);

    int ticks = 0;
    // The limit of 100 turns a level that never reaches zero into a failed count instead of an
    // endless loop.
    while (nivel > 0.0f && ticks < 100)
    {
        nivel = CorvanaEditor::atualizarNivel (nivel, 0.0f);
        ++ticks;
    }

    // 1 / 0.04 = 25. A tiny positive remainder from the repeated float subtraction would cost a
    // 26th tick and fail here.
    EXPECT_EQ (ticks, 25);
}

TEST (MedidoresTimer, CadaTickLeEZeraOsPicos)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);

    // Set directly in place of played audio. A peak of 2 is about 6.02 dB, just over the top, so
    // the output level can be compared exactly with 1.
    p->picoEntrada = 1.0f;
    p->picoSaida = 2.0f;
    editor.timerCallback();

    // The tick takes the peak away as it reads it. A peak left in place would hold the meter up
    // for good.
    EXPECT_EQ (p->picoEntrada.load(), 0.0f);
    EXPECT_EQ (p->picoSaida.load(), 0.0f);
    EXPECT_NEAR (editor.nivelEntrada, 60.0f / 66.0f, 1.0e-5f);
    EXPECT_EQ (editor.nivelSaida, 1.0f);

    // No new peak: the next tick reads 0 and the levels fall.
    editor.timerCallback();
    EXPECT_NEAR (editor.nivelEntrada, 60.0f / 66.0f - 0.04f, 1.0e-5f);
    EXPECT_NEAR (editor.nivelSaida, 0.96f, 1.0e-5f);
}

TEST (MedidoresTimer, TextoDosCanaisSegueOParametro)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);
    // The label is right before the first tick, so the constructor sets it too.
    EXPECT_EQ (editor.botaoCanais.getButtonText(), "MONO 1+2");

    const char* esperados[] = { "MONO 1+2", "MONO 1", "MONO 2", "ESTÉREO" };
    // Counts down because the label already shows mode 0. Starting at 3 forces each tick to change
    // the text, including the last one back to 0.
    for (int i = 3; i >= 0; --i)
    {
        SCOPED_TRACE (i);
        ajuda::definir (*p, "entrada_canais", (float) i);
        editor.timerCallback();
        EXPECT_EQ (editor.botaoCanais.getButtonText(), juce::String::fromUTF8 (esperados[i]));
    }

    // Values outside 0 to 3 fall back to the stereo label.
    EXPECT_EQ (CorvanaEditor::textoCanais (7), juce::String::fromUTF8 ("ESTÉREO"));
    EXPECT_EQ (CorvanaEditor::textoCanais (-1), juce::String::fromUTF8 ("ESTÉREO"));
}

// The signature starts as the number of slots in the chain, and each slot that is on toggles one
// bit of it. The timer can compare one number instead of the whole board.
TEST (MedidoresTimer, AssinaturaDosLigados)
{
    CorvanaProcessor p;
    EXPECT_EQ (CorvanaEditor::assinaturaLigados (p), 0u);

    // One pedal on: 1 XOR 1 = 0, the same as an empty chain.
    p.cadeia.push_back (palco::vaga ("a", true));
    EXPECT_EQ (CorvanaEditor::assinaturaLigados (p), 0u);

    p.cadeia[0]->ligado = false;
    // With the pedal off only the count is left.
    EXPECT_EQ (CorvanaEditor::assinaturaLigados (p), 1u);

    // 63 slots, only slot 62 on: it toggles bit 0, as slot 0 would.
    p.cadeia.clear();
    for (int i = 0; i < 63; ++i)
        p.cadeia.push_back (palco::vaga ("p" + juce::String (i), i == 62));
    // The count 63 with bit 0 toggled gives 62.
    EXPECT_EQ (CorvanaEditor::assinaturaLigados (p), (juce::uint64) 63 ^ 1u);

    // Amplifier slot 0 takes bit 63; slot 1 takes no part.
    p.cadeia.clear();
    p.amps[0] = palco::vaga ("amp", true);
    p.amps[1] = palco::vaga ("amp2", true);
    EXPECT_EQ (CorvanaEditor::assinaturaLigados (p), (juce::uint64) 1 << 63);
    p.amps[1]->ligado = false;
    EXPECT_EQ (CorvanaEditor::assinaturaLigados (p), (juce::uint64) 1 << 63);
}

TEST (MedidoresTimer, LivreDoPalcoSegueAsPaginasAbertas)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);

    editor.timerCallback();
    EXPECT_TRUE (editor.boardView.palcoLivre);

    // Each check follows a tick, so it sees the value the timer leaves behind.
    editor.abrirPainelMidi();
    editor.timerCallback();
    EXPECT_FALSE (editor.boardView.palcoLivre);

    editor.fecharPainelMidi();
    editor.timerCallback();
    EXPECT_TRUE (editor.boardView.palcoLivre);
}

TEST (MedidoresTimer, LuzDoTapPiscaNaBatidaDoUltimoToque)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);

    // No period yet: dark.
    editor.timerCallback();
    EXPECT_FALSE (editor.botaoTap.aceso);

    // Read once, so the four cases measure from the same moment. The taps are in milliseconds of
    // this same clock.
    const auto agora = juce::Time::getMillisecondCounterHiRes();
    p->periodoTapMs = 500.0f;
    p->contagemTap = 2;

    struct Caso { double desdeUltimo; bool aceso; };
    // The light follows the time since the last tap modulo the period of 500 ms: 5010 leaves 10
    // and is lit, 5300 leaves 300 and is dark. The flash therefore keeps its beat long after the
    // tapping ends.
    for (const auto c : { Caso { 10.0, true }, Caso { 200.0, false }, Caso { 5010.0, true }, Caso { 5300.0, false } })
    {
        SCOPED_TRACE (c.desdeUltimo);
        // With two taps counted, index 1 holds the latest.
        p->temposTap[1] = agora - c.desdeUltimo;
        editor.timerCallback();
        EXPECT_EQ (editor.botaoTap.aceso, c.aceso);
    }
}

TEST (MedidoresTimer, MarcaDeModificadoACadaDozeTicks)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);
    p->nomePreset = "Show";
    p->marcadoModificado = true;

    // The board state is computed only every twelfth tick: costly, it asks
    // every hosted plug-in for its settings.
    for (int tick = 1; tick <= 24; ++tick)
    {
        SCOPED_TRACE (tick);
        editor.timerCallback();
        // The check at tick 12 shows the mark. It stays through tick 23, although the state below
        // is cleared right after tick 12, and goes at the check of tick 24.
        EXPECT_EQ (editor.barraPresets.mostraModificado, tick >= 12 && tick < 24);

        if (tick == 12)
        {
            p->marcadoModificado = false;
            p->nomePreset.clear();
        }
    }
}

TEST (MedidoresTimer, AvisoDeEntradaSoNoStandaloneACada24Ticks)
{
    // Without the framework's standalone holder the analysis reports no
    // standalone program: the warning is not wanted and goes at the check.
    auto s = palco::processadorStandalone();
    CorvanaEditor noStandalone (*s);
    noStandalone.avisoEntrada.setVisible (true);
    noStandalone.timerCallback();
    EXPECT_FALSE (noStandalone.avisoEntrada.isVisible());

    // Between checks nothing touches it.
    noStandalone.avisoEntrada.setVisible (true);
    // The first tick above was a check. These 23 are not, and the next call, tick 25, is one
    // again.
    for (int i = 1; i < 24; ++i)
        noStandalone.timerCallback();
    EXPECT_TRUE (noStandalone.avisoEntrada.isVisible());
    noStandalone.timerCallback();
    EXPECT_FALSE (noStandalone.avisoEntrada.isVisible());

    // In the plug-in the check never runs.
    auto p = palco::processadorPlugin();
    CorvanaEditor noPlugin (*p);
    noPlugin.avisoEntrada.setVisible (true);
    // One tick is enough, since the standalone editor already checks on its first.
    noPlugin.timerCallback();
    EXPECT_TRUE (noPlugin.avisoEntrada.isVisible());
}
