// Saving a board as a preset and loading it back: settings, gains, the store of
// remembered settings, and what a failed load leaves alone.

#include <gtest/gtest.h>
#include "support/EstadoTeste.h"

namespace
{
    // Writes raw text into the presets folder, creating it if needed, so a test can load content
    // that salvarPreset would not produce. A file of the same name is replaced.
    juce::File escrever (const juce::String& nome, const juce::String& texto)
    {
        auto pasta = CorvanaProcessor::pastaPresets();
        pasta.createDirectory();
        auto arquivo = pasta.getChildFile (nome);
        arquivo.replaceWithText (texto);
        return arquivo;
    }
}

TEST (PresetCarregar, SalvoECarregadoEmOutroProcessador)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    // Filled in a fixed order: the pedals in chain order, then the amp at index 0, so salvos[2] is
    // the amp.
    std::vector<juce::MemoryBlock> salvos;

    {
        // This processor is destroyed at the end of the block; the expected states survive it as
        // copies in salvos.
        CorvanaProcessor p;
        p.setRateAndBufferSizeDetails (48000.0, 256);
        p.prepareToPlay (48000.0, 256);
        p.adicionarPedal ("estavel", 0);
        p.adicionarPedal ("estavel-2", 1);
        p.definirCaminho (1, 1);
        p.definirAmp (0, "amp-estavel");
        EstadoTeste::definirGanho (*p.cadeia[0], 2.25f);
        EstadoTeste::definirGanho (*p.cadeia[1], 0.75f);
        EstadoTeste::definirParametro (p, "entrada", 4.2f);
        EstadoTeste::definirParametro (p, "saida", -7.5f);
        EstadoTeste::definirParametro (p, "bypass", 1.0f);
        EstadoTeste::processar (p);

        ASSERT_TRUE (p.salvarPreset ("Noite"));
        // Saving makes the current board the reference, so it no longer counts as modified.
        EXPECT_FALSE (p.estaModificado());

        // The chain lock is held while the slots are walked and their states are read.
        const juce::ScopedLock trava (p.travaCadeia);
        for (auto& v : p.cadeia)
            salvos.push_back (p.estadoDaVaga (*v));
        salvos.push_back (p.estadoDaVaga (*p.amps[0]));
    }

    CorvanaProcessor q;
    q.setRateAndBufferSizeDetails (48000.0, 256);
    q.prepareToPlay (48000.0, 256);
    // Set away from the default index 0, so the check after loading can tell a value left alone
    // from one that was reset.
    EstadoTeste::definirParametro (q, "entrada_canais", 2.0f);
    const auto arquivo = CorvanaProcessor::pastaPresets().getChildFile ("Noite.corvset");
    ASSERT_TRUE (q.carregarPreset (arquivo));

    ASSERT_EQ (q.cadeia.size(), 2u);
    ASSERT_NE (q.amps[0], nullptr);
    {
        const juce::ScopedLock trava (q.travaCadeia);
        EXPECT_EQ (q.estadoDaVaga (*q.cadeia[0]), salvos[0]);
        EXPECT_EQ (q.estadoDaVaga (*q.cadeia[1]), salvos[1]);
        EXPECT_EQ (q.estadoDaVaga (*q.amps[0]), salvos[2]);
    }
    // The first pedal was left on its default path and the second moved to path 1, so this shows
    // the path is stored per slot.
    EXPECT_EQ (q.cadeia[1]->caminho.load(), 1);
    EXPECT_NEAR (EstadoTeste::parametro (q, "entrada"), 4.2f, 1e-4f);
    EXPECT_NEAR (EstadoTeste::parametro (q, "saida"), -7.5f, 1e-4f);
    // A preset carries no bypass and no input mode.
    EXPECT_FLOAT_EQ (EstadoTeste::parametro (q, "bypass"), 0.0f);
    EXPECT_FLOAT_EQ (EstadoTeste::parametro (q, "entrada_canais"), 2.0f);
    EXPECT_EQ (q.nomePreset, "Noite");

    // Checked twice: right after the load, and again once audio has run and queued messages were
    // delivered. Changes that plug-ins announce late, while settling into the loaded state, must
    // not mark the board as edited.
    EXPECT_FALSE (q.estaModificado());
    EstadoTeste::processar (q, 20);
    AmbienteTeste::bombearMensagens (50);
    EXPECT_FALSE (q.estaModificado());
}

TEST (PresetCarregar, GanhosDoArquivo)
{
    struct Caso { const char* params; float entrada; float saida; };
    // Both gains start at 2 and -5, so a kept value is visible. The value 30 is clamped to 24, a
    // PARAM without a value gives 0, and a missing PARAM leaves the gain at -5. 3.14159 snaps to
    // the 0.1 step as 3.1, and -40 stops at -36. "nan" and "inf" both become 0 instead of reaching
    // a limit. Identifiers are case-sensitive, so "Entrada" changes nothing and the 2 stays.
    const Caso casos[] = {
        { "<PARAM id=\"entrada\" value=\"30\"/>", 24.0f, -5.0f },
        { "<PARAM id=\"entrada\"/>", 0.0f, -5.0f },
        { "<PARAM id=\"entrada\" value=\"3.14159\"/><PARAM id=\"saida\" value=\"-40\"/>", 3.1f, -36.0f },
        { "<PARAM id=\"entrada\" value=\"nan\"/><PARAM id=\"saida\" value=\"inf\"/>", 0.0f, 0.0f },
        { "<PARAM id=\"Entrada\" value=\"5\"/><PARAM id=\"bypass\" value=\"1\"/>", 2.0f, -5.0f },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.params);
        CorvanaProcessor p;
        EstadoTeste::definirParametro (p, "entrada", 2.0f);
        EstadoTeste::definirParametro (p, "saida", -5.0f);
        // The same file name is rewritten for each case, with only the PARAM elements changing.
        const auto arquivo = escrever ("g.corvset", juce::String ("<Corvana versao=\"3\"><PARAMS>") + c.params + "</PARAMS></Corvana>");
        ASSERT_TRUE (p.carregarPreset (arquivo));
        EXPECT_NEAR (EstadoTeste::parametro (p, "entrada"), c.entrada, 1e-4f);
        EXPECT_NEAR (EstadoTeste::parametro (p, "saida"), c.saida, 1e-4f);
        // The last case does write bypass as 1, and the parameter still stays off.
        EXPECT_FLOAT_EQ (EstadoTeste::parametro (p, "bypass"), 0.0f);
    }
}

TEST (PresetCarregar, ArquivosQueNaoSaoPresetNaoMudamNada)
{
    CorvanaProcessor p;
    // The test installs no plug-in for this id; the slot itself is enough, because the checks read
    // only its id.
    p.adicionarPedal ("fica", 0);
    p.nomePreset = "Atual";
    {
        const juce::ScopedLock trava (p.travaCadeia);
        // One known entry in the store, so that both a lost and an added entry change the size
        // checked below.
        p.gaveta["lembrado"] = juce::MemoryBlock ("x", 1);
    }

    const auto midi = AmbienteTeste::casa().getChildFile ("Music/Corvana/midi.xml");
    midi.getParentDirectory().createDirectory();
    // Well-formed XML with another root element: it has to be turned down for its root, not for a
    // parse error.
    midi.replaceWithText ("<MidiCorvana pcTrocaPreset=\"1\" canalPC=\"0\"/>");

    // The remaining cases are a tag cut off midway, plain text, an empty file, a path with no file
    // and the presets folder itself.
    const juce::File casos[] = {
        midi,
        escrever ("quebrado.corvset", "<Corvana versao=\"3\"><Pedal id=\"x\""),
        escrever ("texto.corvset", "isto nao e XML"),
        escrever ("vazio.corvset", ""),
        CorvanaProcessor::pastaPresets().getChildFile ("nao-existe.corvset"),
        CorvanaProcessor::pastaPresets(),
    };

    for (const auto& arquivo : casos)
    {
        SCOPED_TRACE (arquivo.getFileName());
        EXPECT_FALSE (p.carregarPreset (arquivo));
        ASSERT_EQ (p.cadeia.size(), 1u);
        EXPECT_EQ (p.cadeia[0]->id, "fica");
        EXPECT_EQ (p.nomePreset, "Atual");
        // The store must not grow either: a load that put the current pedals away before finding
        // the file unusable would leave "fica" in here.
        EXPECT_EQ (p.gaveta.size(), 1u);
    }

    // The root in lower case is a preset.
    EXPECT_TRUE (p.carregarPreset (escrever ("minusculas.corvset", "<corvana versao=\"3\"><Pedal id=\"novo\" ligado=\"1\"/></corvana>")));
    ASSERT_EQ (p.cadeia.size(), 1u);
    EXPECT_EQ (p.cadeia[0]->id, "novo");
    // A successful load replaces the chain, and the settings of the pedal it removed go into the
    // store under its id.
    EXPECT_EQ (p.gaveta.count ("fica"), 1u);
}

TEST (PresetCarregar, BoardVazioGuardaTudoEMantemOsGanhos)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    CorvanaProcessor p;
    p.adicionarPedal ("estavel", 0);
    p.definirAmp (1, "amp-estavel");
    EstadoTeste::definirParametro (p, "saida", -2.0f);
    ASSERT_TRUE (p.salvarPreset ("Cheio"));

    // Clears the pedals, the amps and the preset name, and the empty board counts as unmodified.
    // The output gain is not part of that and stays at -2.
    p.novoBoard();
    EXPECT_TRUE (p.cadeia.empty());
    EXPECT_EQ (p.amps[1], nullptr);
    EXPECT_EQ (p.nomePreset, "");
    EXPECT_FALSE (p.estaModificado());
    EXPECT_FLOAT_EQ (EstadoTeste::parametro (p, "saida"), -2.0f);
    EXPECT_EQ (p.gaveta.count ("estavel"), 1u);
    // The amp was placed at index 1, and its store key carries the suffix "#2"; a pedal is stored
    // under its bare id. A change to this key would stop stored amp settings from being found.
    EXPECT_EQ (p.gaveta.count ("amp-estavel#2"), 1u);
}
