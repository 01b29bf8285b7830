// The library refresh: a board pedal whose bundle was missing gets its plug-in
// and its kept settings once the bundle is installed; a broken bundle keeps the
// settings and shows why it could not be opened.

#include "EdicaoTeste.h"

TEST (EdicaoReescan, PedalAusenteGanhaPluginEAjustesQuandoInstalado)
{
    edicao::instalar();
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 64));

    // Real settings of the pedal, kept by the store.
    p.adicionarPedal ("ganho", 0);
    edicao::definirGanho (*p.cadeia[0], 3.0f);
    p.removerPedal (0);
    ASSERT_EQ (p.gaveta.count ("ganho"), 1u);
    const auto guardado = p.gaveta["ganho"];

    // The bundle goes away; the pedal comes back on the board without a plug-in.
    ASSERT_TRUE (AmbienteTeste::pastaPedaisUsuario().getChildFile ("Ganho.vst3").deleteRecursively());
    p.reescanearPedais();
    ASSERT_EQ (p.catalogo.encontrar ("ganho"), nullptr);

    p.adicionarPedal ("inversor", 0);
    p.adicionarPedal ("ganho", 1);
    Slot* const vaga = p.cadeia[1].get();
    ASSERT_EQ (vaga->plugin, nullptr);
    EXPECT_EQ (vaga->nome, "ganho");
    EXPECT_EQ (vaga->estado, guardado);

    edicao::Registro registro;
    p.ouvintes.add (&registro);

    ASSERT_TRUE (FixturesPedais::instalarFixture ("Ganho").isDirectory());
    p.reescanearPedais();
    p.ouvintes.remove (&registro);

    // The same slot (the stage's references stay valid), now hosted, with its settings.
    ASSERT_EQ (p.cadeia[1].get(), vaga);
    ASSERT_NE (vaga->plugin, nullptr);
    EXPECT_TRUE (vaga->erro.isEmpty());
    EXPECT_EQ (vaga->nome, p.catalogo.encontrar ("ganho")->nome);
    EXPECT_NEAR (edicao::ganhoDe (*vaga), 3.0, 1.0e-4);
    EXPECT_EQ (registro.avisos, 1);
    EXPECT_TRUE (registro.removidas.empty());
    EXPECT_TRUE (edicao::naListaRender (p, vaga));

    // It was prepared and is rendered: after the inverter, three times the signal comes out.
    ajuda::definir (p, "entrada_canais", 3.0f);
    juce::AudioBuffer<float> bloco (2, 64);
    juce::MidiBuffer midi;

    for (int i = 0; i < 8; ++i)
    {
        bloco.clear();
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (bloco.getWritePointer (c), 0.1f, 64);

        p.processBlock (bloco, midi);
    }

    const auto estado = Fixtures::estado (*vaga->plugin);
    ASSERT_NE (estado, nullptr);
    EXPECT_GE (estado->getIntAttribute ("preparos"), 1);
    EXPECT_GE (estado->getIntAttribute ("processos"), 1);
    EXPECT_NEAR (bloco.getSample (0, 63), -0.3f, 1.0e-4f);
    EXPECT_NEAR (bloco.getSample (1, 63), -0.3f, 1.0e-4f);
}

TEST (EdicaoReescan, PacoteQuebradoGuardaAjustesEMostraOErro)
{
    struct Caso
    {
        const char* pacote;
        const char* id;
    };

    const Caso casos[] = { { "SemBinario", "sem-binario" }, { "BinarioCorrompido", "binario-corrompido" } };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.pacote);
        edicao::instalar ({ caso.pacote, "Ganho" });
        CorvanaProcessor p;
        ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 64));
        ASSERT_NE (p.catalogo.encontrar (caso.id), nullptr);

        const juce::MemoryBlock ajustes ("ajustes de um show", 18);
        p.gaveta[caso.id] = ajustes;
        p.adicionarPedal (caso.id, 0);

        const juce::String erro = "Nao consegui abrir " + juce::String (caso.pacote) + ".vst3";
        Slot* const vaga = p.cadeia[0].get();
        EXPECT_EQ (vaga->plugin, nullptr);
        EXPECT_EQ (vaga->erro, erro);
        EXPECT_EQ (vaga->estado, ajustes);
        EXPECT_TRUE (p.gaveta.empty());

        p.reescanearPedais();
        ASSERT_EQ (p.cadeia[0].get(), vaga);
        EXPECT_EQ (vaga->plugin, nullptr);
        EXPECT_EQ (vaga->erro, erro);
        EXPECT_EQ (vaga->estado, ajustes);

        p.removerPedal (0);
        ASSERT_EQ (p.gaveta.count (caso.id), 1u);
        EXPECT_EQ (p.gaveta[caso.id], ajustes);

        AmbienteTeste::pastaPedaisUsuario().deleteRecursively();
    }
}

TEST (EdicaoReescan, AmpAusenteGanhaPluginNoSeuSlot)
{
    edicao::instalar ({ "Ganho" });
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 64));

    // An amplifier restored while its bundle was missing: a slot without plug-in
    // (definirAmp refuses an identifier without a sheet, so it is built directly).
    {
        const juce::ScopedLock trava (p.travaCadeia);
        p.amps[1] = p.criarVaga ("amp-direito", nullptr, false);
        p.reconstruirRender();
    }

    Slot* const amp = p.amps[1].get();
    ASSERT_EQ (amp->plugin, nullptr);

    ASSERT_TRUE (FixturesPedais::instalarFixture ("AmpDireito").isDirectory());
    p.reescanearPedais();

    ASSERT_EQ (p.amps[1].get(), amp);
    EXPECT_NE (amp->plugin, nullptr);
    EXPECT_FALSE (amp->ligado.load());
    EXPECT_EQ (amp->nome, p.catalogo.encontrar ("amp-direito")->nome);
    EXPECT_TRUE (edicao::naListaRender (p, amp));
}
