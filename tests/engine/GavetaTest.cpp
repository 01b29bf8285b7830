// The remembered settings: a pedal or amplifier that leaves the board and comes
// back starts with the settings its hosted plug-in had, read back from the
// plug-in itself.

#include "EdicaoTeste.h"

TEST (Gaveta, PedalRemovidoVoltaComOGanhoELigado)
{
    edicao::instalar();
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 64));
    p.adicionarPedal ("inversor", 0);
    p.adicionarPedal ("ganho", 1);

    auto& ganho = *p.cadeia[1];
    edicao::definirGanho (ganho, 3.0f);
    ganho.ligado = false;
    ASSERT_NEAR (edicao::ganhoDe (ganho), 3.0, 1.0e-4);

    p.removerPedal (1);
    ASSERT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "ganho" }));

    p.adicionarPedal ("ganho", 0);
    ASSERT_EQ (edicao::idsDaCadeia (p), (edicao::Lista { "ganho", "inversor" }));

    const auto& voltou = *p.cadeia[0];
    EXPECT_NEAR (edicao::ganhoDe (voltou), 3.0, 1.0e-4);
    EXPECT_TRUE (voltou.ligado.load());
    EXPECT_TRUE (p.gaveta.empty());

    // A pedal that never left starts from its plug-in's defaults.
    EXPECT_NEAR (edicao::ganhoDe (*p.cadeia[1]), 1.0, 1.0e-4);
}

TEST (Gaveta, AmpDoSlot1GuardaComSufixo)
{
    edicao::instalar();
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 64));

    p.definirAmp (1, "amp-esquerdo");
    edicao::definirGanho (*p.amps[1], 2.5f);
    p.definirAmp (1, "");
    ASSERT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "amp-esquerdo#2" }));

    // Slot 0 looks under the bare identifier: defaults, and slot 1's entry stays.
    p.definirAmp (0, "amp-esquerdo");
    EXPECT_NEAR (edicao::ganhoDe (*p.amps[0]), 1.0, 1.0e-4);
    EXPECT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "amp-esquerdo#2" }));

    edicao::definirGanho (*p.amps[0], 0.5f);
    p.definirAmp (0, "");
    EXPECT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "amp-esquerdo", "amp-esquerdo#2" }));

    p.definirAmp (1, "amp-esquerdo");
    EXPECT_NEAR (edicao::ganhoDe (*p.amps[1]), 2.5, 1.0e-4);
    EXPECT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "amp-esquerdo" }));

    p.definirAmp (0, "amp-esquerdo");
    EXPECT_NEAR (edicao::ganhoDe (*p.amps[0]), 0.5, 1.0e-4);
    EXPECT_TRUE (p.gaveta.empty());
}

TEST (Gaveta, AmpSubstitutoHerdaOLigadoDoAnterior)
{
    struct Caso
    {
        const char* nome;
        bool haviaAmp;
        bool anteriorLigado;
        bool esperado;
    };

    const Caso casos[] = {
        { "DesligadoFicaDesligado", true, false, false },
        { "LigadoFicaLigado", true, true, true },
        { "SlotVazioLiga", false, false, true },
    };

    edicao::instalar();

    for (auto& caso : casos)
        for (int slotAmp : { 0, 1 })
        {
            SCOPED_TRACE (juce::String (caso.nome) + " slot " + juce::String (slotAmp));
            CorvanaProcessor p;

            if (caso.haviaAmp)
            {
                p.definirAmp (slotAmp, "amp-esquerdo");
                p.amps[slotAmp]->ligado = caso.anteriorLigado;
            }

            p.definirAmp (slotAmp, "amp-direito");
            ASSERT_EQ (edicao::idAmp (p, slotAmp), "amp-direito");
            EXPECT_EQ (p.amps[slotAmp]->ligado.load(), caso.esperado);

            // The amplifier that left is remembered, but not its on flag: it comes
            // back on the flag of the one it replaces.
            p.amps[slotAmp]->ligado = true;
            p.definirAmp (slotAmp, "amp-esquerdo");
            EXPECT_TRUE (p.amps[slotAmp]->ligado.load());
        }
}

TEST (Gaveta, ApagaSoAEntradaQueVolta)
{
    edicao::instalar();
    CorvanaProcessor p;

    for (auto* id : { "ganho", "inversor", "atraso-64" })
        p.adicionarPedal (id, 100);

    p.removerPedal (2);
    p.removerPedal (0);
    p.removerPedal (0);
    EXPECT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "atraso-64", "ganho", "inversor" }));

    // An entry the store already holds is replaced, never duplicated.
    p.adicionarPedal ("ganho", 0);
    edicao::definirGanho (*p.cadeia[0], 4.0f);
    p.removerPedal (0);
    EXPECT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "atraso-64", "ganho", "inversor" }));

    p.adicionarPedal ("inversor", 0);
    EXPECT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "atraso-64", "ganho" }));

    p.adicionarPedal ("ganho", 0);
    EXPECT_NEAR (edicao::ganhoDe (*p.cadeia[0]), 4.0, 1.0e-4);
}

TEST (Gaveta, FichaComCerquilhaNaoDivideAChaveDoAmpDoSlot1)
{
    // A pedal sheet "fuzz#2" beside amplifier "fuzz": slot 1 keeps the
    // amplifier's settings under "fuzz#2", the very key such a pedal would use.
    ASSERT_NE (FixturesPedais::instalarVariante ("AmpEsquerdo", "AmpFuzz", R"({"comportamento":"ganho","deslocamento":0.25})",
                                                 R"({"id":"fuzz","nome":"Amp Fuzz","tipo":"amp","estereo":true})"), juce::File());
    ASSERT_NE (FixturesPedais::instalarVariante ("Ganho", "Fuzz2", R"({"comportamento":"ganho"})",
                                                 R"({"id":"fuzz#2","nome":"Fuzz 2","estereo":true})"), juce::File());
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 64));
    ASSERT_NE (p.catalogo.encontrar ("fuzz"), nullptr);
    EXPECT_EQ (p.catalogo.encontrar ("fuzz#2"), nullptr);

    p.definirAmp (1, "fuzz");
    ASSERT_NE (p.amps[1], nullptr);
    edicao::definirGanho (*p.amps[1], 2.5f);
    p.definirAmp (1, "");
    ASSERT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "fuzz#2" }));

    // The pedal never reaches the board, so it can neither take the amplifier's
    // settings nor leave its own for the amplifier.
    p.adicionarPedal ("fuzz#2", 0);
    EXPECT_TRUE (p.cadeia.empty());
    EXPECT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "fuzz#2" }));

    // Nor from a preset written when such a sheet was still read.
    const juce::TemporaryFile temporario (".corvset");
    const auto& antigo = temporario.getFile();
    ASSERT_TRUE (antigo.replaceWithText ("<Corvana versao=\"3\"><Pedal id=\"fuzz#2\" ligado=\"1\"/></Corvana>"));
    ASSERT_TRUE (p.carregarPreset (antigo));
    EXPECT_TRUE (p.cadeia.empty());
    p.novoBoard();
    EXPECT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "fuzz#2" }));

    p.definirAmp (1, "fuzz");
    ASSERT_NE (p.amps[1], nullptr);
    EXPECT_NEAR (edicao::ganhoDe (*p.amps[1]), 2.5, 1.0e-4);
}
