// The catalogue on Windows: bundles found in the LOCALAPPDATA pedal folder keep
// their bundle folders as paths, and their plug-ins are created from the
// library file inside them.

#include <gtest/gtest.h>

#include "AmbienteWindows.h"
#include "engine/CatalogoPedais.h"
#include "fixtures/Fixtures.h"

TEST (CatalogoWindows, AchaPacotesEmLocalAppData)
{
    const auto pasta = AmbienteWindows::pastaPedaisUsuario();

    for (auto* nome : { "Ganho", "AmpEsquerdo", "FichaNaoObjeto" })
        ASSERT_NE (Fixtures::instalar (nome, pasta), juce::File()) << nome;

    // Down in a maker's sub-folder, too.
    ASSERT_NE (Fixtures::instalar ("Inversor", pasta.getChildFile ("Stompara\\Efeitos")), juce::File());

    CatalogoPedais catalogo;
    catalogo.escanear();
    ASSERT_TRUE (catalogo.esperarFotos());

    ASSERT_EQ (catalogo.pedais.size(), 2);
    ASSERT_EQ (catalogo.amps.size(), 1);

    const auto* ganho = catalogo.encontrar ("ganho");
    ASSERT_NE (ganho, nullptr);
    EXPECT_EQ (ganho->nome, "Ganho Limpo");
    EXPECT_EQ (ganho->caminho, pasta.getChildFile ("Ganho.vst3"));
    EXPECT_TRUE (ganho->foto.isValid());

    const auto* inversor = catalogo.encontrar ("inversor");
    ASSERT_NE (inversor, nullptr);
    EXPECT_EQ (inversor->caminho, pasta.getChildFile ("Stompara\\Efeitos\\Inversor.vst3"));

    EXPECT_EQ (catalogo.amps[0].id, "amp-esquerdo");
    EXPECT_EQ (CatalogoPedais::arquivoDoFormato (ganho->caminho),
               ganho->caminho.getChildFile ("Contents\\x86_64-win\\Ganho.vst3"));
}

// Loads one intact bundle, then two that are catalogued like the others but cannot be opened, so a
// broken library shows up as a load error and not as a missing entry.
TEST (CatalogoWindows, CriaOPluginPeloArquivoDentroDoPacote)
{
    const auto pasta = AmbienteWindows::pastaPedaisUsuario();

    for (auto* nome : { "Ganho", "SemBinario", "BinarioCorrompido" })
        ASSERT_NE (Fixtures::instalar (nome, pasta), juce::File()) << nome;

    CatalogoPedais catalogo;
    catalogo.escanear();

    juce::String erro;
    auto plugin = catalogo.carregarPlugin (*catalogo.encontrar ("ganho"), 48000.0, 256, erro);
    ASSERT_NE (plugin, nullptr) << erro;
    EXPECT_EQ (plugin->getName(), "Pedal de Teste");
    // After the load, one description is held under the full path of the bundle folder, not of the
    // library file.
    EXPECT_EQ (catalogo.descricoes.count (pasta.getChildFile ("Ganho.vst3").getFullPathName()), 1u);

    for (auto* id : { "sem-binario", "binario-corrompido" })
    {
        SCOPED_TRACE (id);
        const auto* ficha = catalogo.encontrar (id);
        ASSERT_NE (ficha, nullptr);

        // Cleared so that the text compared below comes from this load alone; for sem-binario it
        // ends in SemBinario.vst3.
        erro.clear();
        EXPECT_EQ (catalogo.carregarPlugin (*ficha, 48000.0, 256, erro), nullptr);
        EXPECT_EQ (erro, "Nao consegui abrir " + ficha->caminho.getFileName());
    }
}

TEST (CatalogoWindows, FotoComNomeDeDispositivoDeixaOPedalSemFoto)
{
    // Windows opens a device for these names in any folder, whatever the
    // extension: reading COM1 waits on the serial port for ever, CON on the
    // console. The sheet comes from anyone's bundle.
    struct Caso { const char* id; const char* foto; };
    const Caso casos[] = {
        { "foto-com1", "COM1" },
        { "foto-com1-png", "com1.png" },
        { "foto-con", "CON" },
        { "foto-nul-png", "nul.png" },
    };

    const auto pasta = AmbienteWindows::pastaPedaisUsuario();
    ASSERT_NE (Fixtures::instalar ("Ganho", pasta), juce::File());

    for (const auto& c : casos)
        Fixtures::criarPacote (pasta, juce::String (c.id) + ".vst3",
                               juce::String ("{\"id\":\"") + c.id + "\",\"foto\":\"" + c.foto + "\"}");

    const AmbienteWindows::Prazo prazo (60000, "the scan of sheets whose photo is a device name");
    CatalogoPedais catalogo;
    catalogo.escanear();
    ASSERT_TRUE (catalogo.esperarFotos());

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.foto);
        const auto* ficha = catalogo.encontrar (c.id);
        ASSERT_NE (ficha, nullptr);
        EXPECT_FALSE (ficha->foto.isValid());
        EXPECT_EQ (ficha->larguraFoto, 0);
        EXPECT_EQ (ficha->cor, juce::Colour (0xff3a3a3a));
    }

    // A photo that is a file still comes.
    const auto* ganho = catalogo.encontrar ("ganho");
    ASSERT_NE (ganho, nullptr);
    EXPECT_TRUE (ganho->foto.isValid());
}
