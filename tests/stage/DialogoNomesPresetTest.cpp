// Names typed into the save dialog: the overwrite question and the save agree
// on which file a name is, whatever the name looks like.

#include "stage/AjudaPresets.h"

namespace
{
    juce::String marcaDe (const juce::File& arquivo)
    {
        // Three outcomes are kept apart: the mark itself, "(sem marca)" for a file that parses
        // without the attribute, and "(nada)" for one that is missing or does not parse. The rows
        // expect "(sem marca)" from a file the processor saved.
        const auto xml = juce::XmlDocument::parse (arquivo);
        return xml != nullptr ? xml->getStringAttribute ("marca", "(sem marca)") : "(nada)";
    }

    juce::String listados()
    {
        juce::StringArray s;
        for (auto& f : CorvanaProcessor::listarPresets())
            s.add (f.getFileName());
        return s.joinIntoString ("|");
    }

    /** Everything in the presets folder, sub-folders and hidden files included. */
    juce::String tudoNaPasta()
    {
        juce::StringArray s;
        const auto pasta = CorvanaProcessor::pastaPresets();
        for (const auto& e : juce::RangedDirectoryIterator (pasta, true, "*", juce::File::findFilesAndDirectories))
            s.add (e.getFile().getRelativePathFrom (pasta));
        // Directory iteration promises no order, so the names are sorted before they are compared
        // with one expected string.
        s.sort (false);
        return s.joinIntoString ("|");
    }

    juce::File aMao (const juce::String& nomeArquivo)
    {
        // Built by hand: the framework's child lookup reads a leading "~" as a home folder.
        const auto pasta = CorvanaProcessor::pastaPresets();
        // The loop below deletes the whole folder for each row, so it has to be made again before
        // a file can be planted in it.
        pasta.createDirectory();
        return juce::File (pasta.getFullPathName() + juce::File::getSeparatorString() + nomeArquivo);
    }
}

TEST (DialogosPreset, NomesDigitadosPerguntamEGravamOMesmoArquivo)
{
    if (! palco::temTela())
        GTEST_SKIP() << "modal dialogs need a display";

    presets::Bancada b (true);
    auto& p = *b.processador;
    p.adicionarPedal ("fuzz", 0);

    const auto x300 = juce::String::repeatedString ("x", 300);
    const auto c300 = juce::String::repeatedString (juce::String::fromUTF8 ("ç"), 300);
    // "ç" takes two bytes in UTF-8: 123 of them plus the 8 of ".corvset" make 254, while 124 would
    // make 256, over the usual limit of 255 bytes for a file name. The "x" row is cut at 128
    // characters instead, 136 bytes with the extension.
    const auto c123 = juce::String::repeatedString (juce::String::fromUTF8 ("ç"), 123);
    const auto acao = juce::String::fromUTF8 ("Ação Grave");

    // existente: a preset already in the folder (marked "antigo"); resposta: the
    // button pressed on the overwrite question, empty when none may come.
    struct Caso { juce::String digitado, existente, resposta, nomePreset, arquivos, marca; };
    const Caso casos[] = {
        { "~Solo", {}, {}, "~Solo", "~Solo.corvset", "(sem marca)" },
        { "~x", "~x.corvset", "Cancelar", {}, "~x.corvset", "antigo" },
        { "~x", "~x.corvset", "Sobrescrever", "~x", "~x.corvset", "(sem marca)" },
        { ".", {}, {}, {}, {}, {} },
        { "..", {}, {}, {}, {}, {} },
        { "a/b", {}, {}, "ab", "ab.corvset", "(sem marca)" },
        { "  x  ", "x.corvset", "Sobrescrever", "x", "x.corvset", "(sem marca)" },
        { x300, {}, {}, x300.substring (0, 128), x300.substring (0, 128) + ".corvset", "(sem marca)" },
        { c300, {}, {}, c123, c123 + ".corvset", "(sem marca)" },
        { acao, acao + ".corvset", "Cancelar", {}, acao + ".corvset", "antigo" },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.digitado.substring (0, 20) + " " + c.resposta);
        CorvanaProcessor::pastaPresets().deleteRecursively();
        // The new board also clears nomePreset, which is why the cancelled and refused rows expect
        // an empty name.
        p.novoBoard();
        p.adicionarPedal ("fuzz", 0);

        if (c.existente.isNotEmpty())
            ASSERT_TRUE (aMao (c.existente).replaceWithText ("<Corvana versao=\"3\" marca=\"antigo\"/>"));

        b.barra->abrirDialogoSalvar();
        auto* d = b.esperarDialogo();
        ASSERT_NE (d, nullptr);
        d->getTextEditor ("nome")->setText (c.digitado, false);
        presets::Bancada::apertar (*d, "Salvar");

        if (c.resposta.isNotEmpty())
        {
            d = b.esperarDialogo();
            ASSERT_NE (d, nullptr) << "no overwrite question";
            // The question quotes the name of the file at stake, not the typed text: "  x  " must
            // ask about "x".
            const auto nome = c.existente.upToLastOccurrenceOf (".corvset", false, false);
            EXPECT_EQ (d->getDescription(), juce::String::fromUTF8 ("Sobrescrever. Já existe um preset \"") + nome + "\". Sobrescrever?");
            presets::Bancada::apertar (*d, c.resposta);
        }

        // A dialog left over here is reported and closed, so that the next row does not start
        // under it.
        if (b.barra->dialogo != nullptr)
        {
            ADD_FAILURE() << "unexpected dialog: " << b.barra->dialogo->getDescription();
            presets::Bancada::apertar (*b.barra->dialogo, "Cancelar");
        }

        EXPECT_EQ (p.nomePreset, c.nomePreset);
        EXPECT_EQ (listados(), c.arquivos);
        // The same expectation as the list, but read from the disk: "a/b" must not leave a folder
        // "a" behind, nor a refused name a stray file.
        EXPECT_EQ (tudoNaPasta(), c.arquivos);

        if (c.arquivos.isNotEmpty())
            EXPECT_EQ (marcaDe (aMao (c.arquivos)), c.marca);
    }
}
