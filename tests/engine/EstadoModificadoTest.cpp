// The modified mark of the current preset: which changes count and which do not.

#include <gtest/gtest.h>
#include "support/EstadoTeste.h"

namespace
{
    // One row of the table: a label for the failure trace, whether the change should set the mark,
    // and the change itself.
    struct Mudanca
    {
        const char* nome;
        bool conta;
        std::function<void (CorvanaProcessor&)> fazer;
    };
}

// Saves a preset, applies one change and reads the mark. The changes that don't count touch things
// the preset form leaves out, or only run audio.
TEST (EstadoModificado, QuaisMudancasContam)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());

    const Mudanca mudancas[] = {
        { "bypass",                   false, [] (CorvanaProcessor& p) { EstadoTeste::definirParametro (p, "bypass", 1.0f); } },
        { "modo da entrada",          false, [] (CorvanaProcessor& p) { EstadoTeste::definirParametro (p, "entrada_canais", 3.0f); } },
        { "gaveta",                   false, [] (CorvanaProcessor& p) { const juce::ScopedLock t (p.travaCadeia); p.gaveta["x"] = juce::MemoryBlock ("y", 1); } },
        { "processar audio",          false, [] (CorvanaProcessor& p) { EstadoTeste::processar (p); } },
        { "desligar um pedal",        true,  [] (CorvanaProcessor& p) { p.cadeia[0]->ligado = false; } },
        { "mover um pedal",           true,  [] (CorvanaProcessor& p) { p.moverPedal (0, 1); } },
        { "caminho",                  true,  [] (CorvanaProcessor& p) { p.definirCaminho (1, 1); } },
        { "ganho de entrada",         true,  [] (CorvanaProcessor& p) { EstadoTeste::definirParametro (p, "entrada", 1.0f); } },
        { "ganho de saida",           true,  [] (CorvanaProcessor& p) { EstadoTeste::definirParametro (p, "saida", -1.0f); } },
        { "ajuste de um plug-in",     true,  [] (CorvanaProcessor& p) { EstadoTeste::definirGanho (*p.cadeia[1], 3.0f); } },
        { "tirar o amp",              true,  [] (CorvanaProcessor& p) { p.definirAmp (0, {}); } },
        { "remover um pedal",         true,  [] (CorvanaProcessor& p) { p.removerPedal (0); } },
    };

    for (const auto& m : mudancas)
    {
        SCOPED_TRACE (m.nome);
        // A new processor for each row, so no change carries over into the next one.
        CorvanaProcessor p;
        p.setRateAndBufferSizeDetails (48000.0, 256);
        p.prepareToPlay (48000.0, 256);
        // The rows address pedals 0 and 1 and amplifier slot 0 directly, so this board has to be
        // complete before they run.
        p.adicionarPedal ("estavel", 0);
        p.adicionarPedal ("estavel-2", 1);
        p.definirAmp (0, "amp-estavel");
        ASSERT_TRUE (p.salvarPreset ("Base"));
        // Confirms the starting point: a mark seen later can only come from the row's change.
        ASSERT_FALSE (p.estaModificado());

        m.fazer (p);
        // Pending messages run before the mark is read, so effects that arrive late are included
        // for both kinds of row.
        AmbienteTeste::bombearMensagens (20);
        EXPECT_EQ (p.estaModificado(), m.conta);
    }
}

// The mark follows the board's current content, not the fact that something was touched: putting
// both values back clears it without a save.
TEST (EstadoModificado, DesfazerVoltaANaoModificado)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    CorvanaProcessor p;
    p.adicionarPedal ("estavel", 0);
    ASSERT_TRUE (p.salvarPreset ("Base"));

    p.cadeia[0]->ligado = false;
    EstadoTeste::definirParametro (p, "entrada", 6.0f);
    EXPECT_TRUE (p.estaModificado());

    p.cadeia[0]->ligado = true;
    EstadoTeste::definirParametro (p, "entrada", 0.0f);
    EXPECT_FALSE (p.estaModificado());

    // Without a current preset nothing is modified, whatever the board.
    p.nomePreset = {};
    p.cadeia[0]->ligado = false;
    EXPECT_FALSE (p.estaModificado());

    // The mark restored from a host state holds until the next load or save.
    p.nomePreset = "Base";
    // Switches the pedal back on so the board matches the preset again. Only the flag set next can
    // then make estaModificado return true.
    p.cadeia[0]->ligado = true;
    p.marcadoModificado = true;
    EXPECT_TRUE (p.estaModificado());
    // Loading the preset clears the restored flag, although the board already matched it.
    ASSERT_TRUE (p.carregarPreset (CorvanaProcessor::pastaPresets().getChildFile ("Base.corvset")));
    EXPECT_FALSE (p.estaModificado());
}
