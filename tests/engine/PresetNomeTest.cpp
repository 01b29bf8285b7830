// One rule from a typed or outside name to a preset file: what the save writes,
// the list shows, the overwrite check finds and a MIDI "preset:=" loads are the
// same file for every name, and a name that is no file name writes nothing.

#include <iterator>
#include <vector>
#include <gtest/gtest.h>
#include "support/EstadoTeste.h"
#include "engine/NomePreset.h"

namespace
{
    juce::StringArray arquivosDaPasta()
    {
        juce::StringArray s;
        for (auto& f : CorvanaProcessor::listarPresets())
            s.add (f.getFileName());
        return s;
    }

    void carregarPorMidi (CorvanaProcessor& p, const juce::String& nome)
    {
        p.executarAcao ({ "preset:=" + nome, GatilhoMidi { 1, 1, 1 }, false }, EventoMidi { 1, 1, 1, 127 });
    }

    juce::File aMao (const juce::String& nomeArquivo)
    {
        // Built by hand: the framework's child lookup reads a leading "~" as a home folder.
        const auto pasta = CorvanaProcessor::pastaPresets();
        pasta.createDirectory();
        return juce::File (pasta.getFullPathName() + juce::File::getSeparatorString() + nomeArquivo);
    }

    const juce::String acentos300 = juce::String::repeatedString (juce::String::fromUTF8 ("ç"), 300);
    const juce::String acentosCortados = juce::String::repeatedString (juce::String::fromUTF8 ("ç"), 123);
}

TEST (PresetNome, SalvarListarAcharECarregarPeloMesmoNome)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());

    // An empty preset name: refused, nothing is written.
    struct Caso { juce::String digitado, nomePreset; };
    const Caso casos[] = {
        { "~Solo", "~Solo" },
        { "~\nSolo", {} },
        { ".", {} },
        { "..", {} },
        { "...", {} },
        { " . ", {} },
        { "a/b", "ab" },
        { "  x  ", "x" },
        { "a\tb", {} },
        { juce::String::repeatedString ("x", 300), juce::String::repeatedString ("x", 128) },
        // Two bytes a letter: cut to what a file name of 255 bytes holds with the extension.
        { acentos300, acentosCortados },
        { juce::String::fromUTF8 ("Ação Grave"), juce::String::fromUTF8 ("Ação Grave") },
        // Names Windows reads as a device or changes by itself: saved under a
        // name every system writes, so a folder copied between machines works.
        { "CON", "CON_" },
        { "nul.txt", "nul_.txt" },
        { "com1", "com1_" },
        { "a.", "a" },
    };

    for (const auto& c : casos)
    {
        const auto& esperado = c.nomePreset;
        SCOPED_TRACE (c.digitado.substring (0, 20).replace ("\n", "\\n").replace ("\t", "\\t"));

        CorvanaProcessor::pastaPresets().deleteRecursively();
        CorvanaProcessor p;
        p.setRateAndBufferSizeDetails (48000.0, 256);
        p.prepareToPlay (48000.0, 256);
        p.adicionarPedal ("estavel", 0);

        EXPECT_EQ (p.salvarPreset (c.digitado), esperado.isNotEmpty());
        EXPECT_EQ (p.nomePreset, esperado);

        if (esperado.isEmpty())
        {
            EXPECT_TRUE (arquivosDaPasta().isEmpty()) << arquivosDaPasta().joinIntoString ("|");
            EXPECT_TRUE (EstadoTeste::arquivosEm (CorvanaProcessor::pastaPresets()).isEmpty());
            continue;
        }

        // Written as the name plus the extension, listed under that name, found
        // by the overwrite check, and reached by stepping and by MIDI.
        EXPECT_EQ (arquivosDaPasta(), juce::StringArray (esperado + ".corvset"));
        const auto arquivo = CorvanaProcessor::arquivoPreset (p.nomePreset);
        EXPECT_TRUE (arquivo.existsAsFile());
        EXPECT_EQ (arquivo.getParentDirectory(), CorvanaProcessor::pastaPresets());
        EXPECT_EQ (CorvanaProcessor::listarPresets()[0].getFileNameWithoutExtension(), esperado);

        const auto xml = juce::parseXML (arquivo);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("nome"), c.digitado.trim());

        p.novoBoard();
        EXPECT_TRUE (p.passoPreset (1));
        EXPECT_EQ (p.nomePreset, esperado);
        EXPECT_EQ (p.cadeia.size(), 1u);

        p.novoBoard();
        carregarPorMidi (p, esperado);
        EXPECT_EQ (p.nomePreset, esperado);
        EXPECT_EQ (p.cadeia.size(), 1u);
    }
}

TEST (PresetNome, ArquivoExistenteEAchadoPeloNomeQueOSalvarDaria)
{
    // Files written by hand, as another instance or an older version left them:
    // the check for an existing preset finds each under the name the save gives.
    struct Caso { const char* arquivo; const char* nome; };
    const Caso casos[] = {
        { "~x.corvset", "~x" },
        { "~.corvset", "~" },
        { "x~.corvset", "x~" },
        { "Ensaio 1.corvset", "Ensaio 1" },
        { "Ação.corvset", "Ação" },
    };

    for (const auto& c : casos)
    {
        const auto nome = juce::String::fromUTF8 (c.nome);
        SCOPED_TRACE (nome);
        const auto alvo = aMao (juce::String::fromUTF8 (c.arquivo));
        ASSERT_TRUE (alvo.replaceWithText ("<Corvana versao=\"3\"/>"));
        EXPECT_EQ (CorvanaProcessor::arquivoPreset (nome), alvo);
        EXPECT_TRUE (CorvanaProcessor::arquivoPreset (nome).existsAsFile());

        CorvanaProcessor p;
        carregarPorMidi (p, nome);
        EXPECT_EQ (p.nomePreset, nome);
    }

    // A name the save would clean is not a preset's name: from outside it names nothing.
    for (const auto* nome : { "  x  ", "~/x", "a:b", "~\nx", ".", "..", "" })
    {
        SCOPED_TRACE (nome);
        EXPECT_EQ (CorvanaProcessor::arquivoPreset (nome), juce::File());
    }
}

TEST (PresetNome, ArquivosDeNomesQueOSalvarNaoDaMaisContinuamNaListaECarregam)
{
    // Saved before the save refused "." and ".." and trimmed after cleaning
    // ("a :"), and before it kept Windows' device names and a final dot.
    const char* const arquivos[] = { "..corvset", "...corvset", "a .corvset",
                                     "CON.corvset", "nul.txt.corvset", "com1.corvset", "a..corvset" };

    for (const auto* arquivo : arquivos)
        ASSERT_TRUE (aMao (arquivo).replaceWithText ("<Corvana versao=\"3\"/>"));

    const auto lista = CorvanaProcessor::listarPresets();
    ASSERT_EQ (lista.size(), (int) std::size (arquivos));

    CorvanaProcessor p;

    for (const auto& arquivo : lista)
    {
        const auto nome = arquivo.getFileNameWithoutExtension();
        SCOPED_TRACE (arquivo.getFileName());
        EXPECT_TRUE (p.carregarPreset (arquivo));
        EXPECT_EQ (p.nomePreset, nome);

        // A key the MIDI panel made from the list.
        p.novoBoard();
        carregarPorMidi (p, nome);
        EXPECT_EQ (p.nomePreset, nome);
    }

    EXPECT_TRUE (p.passoPreset (1));
    EXPECT_EQ (p.nomePreset, lista[0].getFileNameWithoutExtension());
}

TEST (PresetNome, NomesQueOWindowsNaoGravaViramNomesLegais)
{
    // Windows opens the device for these whatever the extension and the letter
    // case ("nul.txt.corvset" is the NUL device), and drops a final dot or blank.
    juce::StringArray dispositivos { "CON", "PRN", "AUX", "NUL" };

    for (int n = 1; n <= 9; ++n)
    {
        dispositivos.add ("COM" + juce::String (n));
        dispositivos.add ("LPT" + juce::String (n));
    }

    // Windows counts the superscript digits as digits here.
    for (const auto* sobrescrito : { "\xc2\xb9", "\xc2\xb2", "\xc2\xb3" })
    {
        dispositivos.add ("COM" + juce::String::fromUTF8 (sobrescrito));
        dispositivos.add ("LPT" + juce::String::fromUTF8 (sobrescrito));
    }

    struct Caso { juce::String digitado, nomePreset; };
    std::vector<Caso> casos;

    for (const auto& d : dispositivos)
    {
        const auto minusculo = d.toLowerCase();
        const auto misto = d.substring (0, 1) + minusculo.substring (1);

        casos.push_back ({ d, d + "_" });
        casos.push_back ({ minusculo, minusculo + "_" });
        casos.push_back ({ misto + ".txt", misto + "_.txt" });
        casos.push_back ({ d + ".ensaio.2", d + "_.ensaio.2" });
        casos.push_back ({ d + " .x", d + "_ .x" });
        casos.push_back ({ d + ".", d + "_" });
        casos.push_back ({ d + " . .", d + "_" });
        casos.push_back ({ d.substring (0, 1) + ":" + d.substring (1), d + "_" });
    }

    // Ending in a dot or a blank, or close to a device name without being one.
    const Caso outros[] = {
        { "a.", "a" },
        { "Solo...", "Solo" },
        { "Solo. . ", "Solo" },
        { "a.b.", "a.b" },
        { "CONSOLE", "CONSOLE" },
        { "COM10", "COM10" },
        { "COM0", "COM0" },
        { "LPT", "LPT" },
        { "xCON", "xCON" },
        { "Nulo", "Nulo" },
        { "a.CON", "a.CON" },
        { "a.nul.txt", "a.nul.txt" },
        { "CON_", "CON_" },
        { juce::String::repeatedString ("x", 127) + ".", juce::String::repeatedString ("x", 127) },
        { "CON." + juce::String::repeatedString ("x", 200), "CON_." + juce::String::repeatedString ("x", 123) },
    };

    casos.insert (casos.end(), std::begin (outros), std::end (outros));

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.digitado.substring (0, 30));
        const auto nome = NomePreset::limpar (c.digitado);
        EXPECT_EQ (nome, c.nomePreset);

        // A clean name cleans to itself, and its file is where the save puts it.
        EXPECT_EQ (NomePreset::limpar (nome), nome);
        EXPECT_EQ (CorvanaProcessor::arquivoPreset (nome).getFileName(), nome + ".corvset");
    }
}
