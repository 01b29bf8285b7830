// Creating hosted instances from catalogue sheets, with the real fixture bundles.

#include <gtest/gtest.h>

#include "engine/CatalogoPedais.h"
#include "engine/CorvanaProcessor.h"
#include "fixtures/Fixtures.h"
#include "support/AmbienteTeste.h"

// Follows a bundle from disk to a hosted instance: a fixture goes into the user's pedal folder, a
// scan turns it into a sheet, and carregarPlugin answers with an instance or an error text.
// Successful loads leave an entry in descricoes, keyed by the bundle's full path, which has to
// outlive a rescan. The last test scans through the processor instead, so its fixtures must be in
// place before construction.
TEST (CatalogoPlugin, CriaInstanciaQueFunciona)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    ASSERT_NE (Fixtures::instalar ("Inversor", raiz), juce::File());

    CatalogoPedais catalogo;
    catalogo.escanear();
    // The photo checked below is read only once this wait has succeeded; the scan's return alone
    // is not relied on for it.
    ASSERT_TRUE (catalogo.esperarFotos());
    auto* ficha = catalogo.encontrar ("inversor");
    ASSERT_NE (ficha, nullptr);
    EXPECT_EQ (ficha->nome, "Inversor de Fase");
    EXPECT_TRUE (ficha->foto.isValid());

    juce::String erro;
    auto plugin = catalogo.carregarPlugin (*ficha, 44100.0, 256, erro);
    ASSERT_NE (plugin, nullptr) << erro;
    EXPECT_TRUE (erro.isEmpty());
    EXPECT_EQ (catalogo.descricoes.count (ficha->caminho.getFullPathName()), 1u);

    plugin->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> b (2, 256);
    juce::MidiBuffer midi;
    // With a constant input, the inverter must give -0.3 at any index, so sample 100 stands for
    // the whole block.
    juce::FloatVectorOperations::fill (b.getWritePointer (0), 0.3f, 256);
    juce::FloatVectorOperations::fill (b.getWritePointer (1), 0.3f, 256);
    plugin->processBlock (b, midi);
    EXPECT_FLOAT_EQ (b.getSample (0, 100), -0.3f);
    // One processBlock call must reach the hosted instance exactly once.
    EXPECT_EQ (Fixtures::estado (*plugin)->getIntAttribute ("processos"), 1);
    plugin->releaseResources();
}

TEST (CatalogoPlugin, DescricaoGuardadaSobreviveAoReescaneamento)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    ASSERT_NE (Fixtures::instalar ("Ganho", raiz), juce::File());

    CatalogoPedais catalogo;
    catalogo.escanear();
    juce::String erro;
    // The instance is not kept: what matters here is the description the load leaves in the
    // catalogue.
    ASSERT_NE (catalogo.carregarPlugin (*catalogo.encontrar ("ganho"), 48000.0, 64, erro), nullptr) << erro;
    ASSERT_EQ (catalogo.descricoes.size(), 1u);

    // Mark the cached entry: a new instance after a rescan must come from it.
    auto& guardada = catalogo.descricoes.begin()->second;
    guardada.descriptiveName = "marcada";

    catalogo.escanear();
    // The sheet is looked up again because the one used before the rescan may no longer exist.
    auto segunda = catalogo.carregarPlugin (*catalogo.encontrar ("ganho"), 48000.0, 64, erro);
    ASSERT_NE (segunda, nullptr) << erro;
    EXPECT_EQ (catalogo.descricoes.size(), 1u);
    // Had the rescan or the second load rebuilt the entry, the mark would be gone.
    EXPECT_EQ (catalogo.descricoes.begin()->second.descriptiveName, "marcada");
}

TEST (CatalogoPlugin, TextoDeErroDosPacotesQueFalham)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();

    for (auto nome : { "SemBinario", "BinarioCorrompido" })
        ASSERT_NE (Fixtures::instalar (nome, raiz), juce::File()) << nome;

    CatalogoPedais catalogo;
    catalogo.escanear();

    const struct { const char* id; const char* texto; } casos[] =
    {
        { "sem-binario", "Nao consegui abrir SemBinario.vst3" },
        { "binario-corrompido", "Nao consegui abrir BinarioCorrompido.vst3" },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.id);
        auto* ficha = catalogo.encontrar (caso.id);
        ASSERT_NE (ficha, nullptr);

        // The second attempt shows that a failed load does not change the next answer; a fresh
        // erro each time keeps the first text from passing for the second.
        for (int tentativa = 0; tentativa < 2; ++tentativa)
        {
            juce::String erro;
            EXPECT_EQ (catalogo.carregarPlugin (*ficha, 48000.0, 512, erro), nullptr);
            EXPECT_EQ (erro, caso.texto);
        }
    }

    // Nothing is cached for a bundle without a plug-in.
    EXPECT_TRUE (catalogo.descricoes.empty());

    // A ".vst3" that is a plain file (never catalogued) gives the same text
    // with its own name, also when the name holds a backslash.
    for (auto nome : { "ArquivoVst3.vst3", "Com\\Barra.vst3" })
    {
        SCOPED_TRACE (nome);
        const auto arquivo = raiz.getChildFile (nome);
        arquivo.replaceWithText ("nao sou uma pasta");
        // Filled by hand with just an id and a path; the expected text uses the path's file name,
        // not "arquivo".
        FichaPedal ficha;
        ficha.id = "arquivo";
        ficha.caminho = arquivo;
        juce::String erro;
        EXPECT_EQ (catalogo.carregarPlugin (ficha, 48000.0, 512, erro), nullptr);
        EXPECT_EQ (erro, juce::String ("Nao consegui abrir ") + nome);
    }
}

TEST (CatalogoPlugin, ProcessadorEscaneiaAoNascer)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    ASSERT_NE (Fixtures::instalar ("Ganho", raiz), juce::File());
    ASSERT_NE (Fixtures::instalar ("AmpEsquerdo", raiz), juce::File());
    ASSERT_NE (Fixtures::instalar ("FichaNaoObjeto", raiz), juce::File());

    CorvanaProcessor processador;
    EXPECT_NE (processador.catalogo.encontrar ("ganho"), nullptr);
    // Must hold before element 0 is read.
    ASSERT_EQ (processador.catalogo.amps.size(), 1);
    EXPECT_EQ (processador.catalogo.amps[0].id, "amp-esquerdo");
    // Three bundles give one amplifier and one pedal, so FichaNaoObjeto adds to neither list.
    EXPECT_EQ (processador.catalogo.pedais.size(), 1);
}
