// The presets folder, the one preset order, listing, naming and stepping.

#include <gtest/gtest.h>
#include "support/EstadoTeste.h"

namespace
{
    // Writes directly to the folder instead of through salvarPreset, so a test can place names
    // that saving would change. The file name is used as given, extension included.
    juce::File criarPreset (const juce::String& nomeArquivo, const juce::String& conteudo = "<Corvana versao=\"3\"/>")
    {
        auto pasta = CorvanaProcessor::pastaPresets();
        // A new home has no presets folder, and the write below needs one.
        pasta.createDirectory();
        auto arquivo = pasta.getChildFile (nomeArquivo);
        arquivo.replaceWithText (conteudo);
        return arquivo;
    }

    // One string checks both the names and their order; an empty list gives "".
    juce::String nomes (const juce::Array<juce::File>& lista)
    {
        juce::StringArray s;
        for (auto& f : lista)
            s.add (f.getFileName());
        return s.joinIntoString ("|");
    }

    /** No temporary or stray file in the presets folder: only what the test made. */
    void semRestosNaPasta()
    {
        for (auto& nome : EstadoTeste::arquivosEm (CorvanaProcessor::pastaPresets()))
        {
            SCOPED_TRACE (nome);
            EXPECT_TRUE (nome.endsWith (".corvset") || nome.endsWith (".CORVSET") || nome.endsWith (".txt")
                         || nome == "sub" || nome.startsWith ("sub/") || nome == "pasta.corvset");
            // Needed besides the check above, because a temporary file may keep the preset's own
            // extension, as in "Ensaio_temp1.corvset".
            EXPECT_FALSE (nome.containsIgnoreCase ("tmp") || nome.containsIgnoreCase ("_temp"));
        }
    }
}

TEST (PresetLista, PastaFicaNaMusicaDoUsuario)
{
    const auto pasta = CorvanaProcessor::pastaPresets();
    EXPECT_EQ (pasta, AmbienteTeste::casa().getChildFile ("Music/Corvana/Presets"));
    EXPECT_FALSE (pasta.exists()); // not created by asking
    EXPECT_TRUE (CorvanaProcessor::listarPresets().isEmpty());
}

TEST (PresetLista, OrdemNaturalSemCaixa)
{
    struct Caso { std::vector<const char*> arquivos; const char* esperado; };
    // Runs of digits compare as numbers, so 2 comes before 10 and "Show 2b" before "Show 12";
    // letter case does not count, so "A" comes before "b".
    const Caso casos[] = {
        { { "Preset 10.corvset", "Preset 2.corvset", "preset 1.corvset" }, "preset 1.corvset|Preset 2.corvset|Preset 10.corvset" },
        { { "b.corvset", "A.corvset", "c.CORVSET" }, "A.corvset|b.corvset|c.CORVSET" },
        { { "Show 2b.corvset", "Show 2a.corvset", "Show 1.corvset", "Show 12.corvset" }, "Show 1.corvset|Show 2a.corvset|Show 2b.corvset|Show 12.corvset" },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.esperado);
        CorvanaProcessor::pastaPresets().deleteRecursively();

        for (auto* a : c.arquivos)
            criarPreset (a);

        const auto lista = CorvanaProcessor::listarPresets();
        EXPECT_EQ (nomes (lista), c.esperado);

        // Ties the list to presetVemAntes: no preset may come before its predecessor under the
        // same rule.
        for (int i = 1; i < lista.size(); ++i)
            EXPECT_FALSE (CorvanaProcessor::presetVemAntes (lista[i], lista[i - 1]));
    }
}

TEST (PresetLista, SoArquivosCorvsetDiretamenteNaPasta)
{
    criarPreset ("um.corvset");
    criarPreset (".oculto.corvset");
    criarPreset ("DOIS.CorvSet");
    criarPreset ("notas.txt");
    // A folder is not a preset even when its name has the right ending, and the file inside "sub"
    // must stay out because subfolders are not searched. Hidden files and endings in another
    // letter case do count.
    CorvanaProcessor::pastaPresets().getChildFile ("pasta.corvset").createDirectory();
    CorvanaProcessor::pastaPresets().getChildFile ("sub").createDirectory();
    CorvanaProcessor::pastaPresets().getChildFile ("sub/fundo.corvset").replaceWithText ("<Corvana/>");

    EXPECT_EQ (nomes (CorvanaProcessor::listarPresets()), ".oculto.corvset|DOIS.CorvSet|um.corvset");
}

TEST (PresetLista, NomesAoSalvar)
{
    struct Caso { const char* nome; bool salva; const char* arquivo; const char* nomePreset; const char* nomeNoArquivo; };
    // The typed name lives on in two forms. "  Show: ao vivo  " is trimmed and stored in the XML
    // as "Show: ao vivo", while the file and nomePreset lose the ":" as well. "../fora" loses its
    // "/" and becomes the plain name "..fora". A name with nothing left after this is refused, and
    // no file appears.
    const Caso casos[] = {
        { "   ", false, "", "", "" },
        { "", false, "", "", "" },
        { "  Show: ao vivo  ", true, "Show ao vivo.corvset", "Show ao vivo", "Show: ao vivo" },
        { "a/b\\c", true, "abc.corvset", "abc", "a/b\\c" },
        { "../fora", true, "..fora.corvset", "..fora", "../fora" },
        { "\"*?<>|", false, "", "", "" },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        CorvanaProcessor::pastaPresets().deleteRecursively();
        CorvanaProcessor p;
        EXPECT_EQ (p.salvarPreset (c.nome), c.salva);
        EXPECT_EQ (p.nomePreset, c.nomePreset);
        EXPECT_EQ (nomes (CorvanaProcessor::listarPresets()), c.arquivo);

        if (c.salva)
        {
            const auto xml = juce::parseXML (CorvanaProcessor::pastaPresets().getChildFile (c.arquivo));
            ASSERT_NE (xml, nullptr);
            // The position of the two attributes is pinned, not just their presence.
            EXPECT_EQ (xml->getAttributeName (0), "versao");
            EXPECT_EQ (xml->getAttributeName (1), "nome");
            EXPECT_EQ (xml->getStringAttribute ("nome"), juce::String (c.nomeNoArquivo));
        }
    }

    // Nothing ever lands outside the temporary home.
    EXPECT_TRUE (CorvanaProcessor::pastaPresets().isAChildOf (AmbienteTeste::casa()));
    // This is where "../fora" would have landed if it had been followed as a path, one level above
    // the presets folder.
    EXPECT_FALSE (AmbienteTeste::casa().getChildFile ("Music/Corvana/fora.corvset").exists());
}

TEST (PresetLista, NomeLongoViraArquivoDe128Caracteres)
{
    CorvanaProcessor p;
    ASSERT_TRUE (p.salvarPreset (juce::String::repeatedString ("x", 200)));
    const auto lista = CorvanaProcessor::listarPresets();
    ASSERT_EQ (lista.size(), 1);
    // The limit covers the name without ".corvset". nomePreset is cut in the same way, so it still
    // matches the file.
    EXPECT_EQ (lista[0].getFileNameWithoutExtension().length(), 128);
    EXPECT_EQ (p.nomePreset.length(), 128);
}

TEST (PresetLista, SalvarCriaAsPastasESubstituiSemRestos)
{
    CorvanaProcessor p;
    EXPECT_FALSE (AmbienteTeste::casa().getChildFile ("Music/Corvana").exists());
    ASSERT_TRUE (p.salvarPreset ("Ensaio"));
    const auto arquivo = CorvanaProcessor::pastaPresets().getChildFile ("Ensaio.corvset");
    ASSERT_TRUE (arquivo.existsAsFile());

    // The framework's default text format: header, CR LF line ends.
    const auto texto = arquivo.loadFileAsString();
    EXPECT_TRUE (texto.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    // Changes the state between the two saves; otherwise the old and the new file would hold the
    // same pedals and the replacement could not be seen.
    p.adicionarPedal ("outro", 0);
    ASSERT_TRUE (p.salvarPreset ("Ensaio"));
    EXPECT_TRUE (arquivo.loadFileAsString().contains ("id=\"outro\""));
    EXPECT_EQ (nomes (CorvanaProcessor::listarPresets()), "Ensaio.corvset");
    semRestosNaPasta();
    EXPECT_EQ (EstadoTeste::arquivosEm (CorvanaProcessor::pastaPresets()).joinIntoString ("|"), "Ensaio.corvset");
}

TEST (PresetLista, SalvarTrocaOArquivoInteiroPorRenomeacao)
{
    CorvanaProcessor p;
    ASSERT_TRUE (p.salvarPreset ("Antigo"));
    const auto arquivo = CorvanaProcessor::pastaPresets().getChildFile ("Antigo.corvset");
    const auto antes = arquivo.loadFileAsString();

    // A reader that opened the old file keeps reading all of it: the new preset is
    // a new file renamed over the name, never the old one rewritten in place (a
    // crash mid-write would leave half a preset).
    juce::FileInputStream leitor (arquivo);
    ASSERT_TRUE (leitor.openedOk());
    p.adicionarPedal ("novo", 0);
    ASSERT_TRUE (p.salvarPreset ("Antigo"));

    // The stream is read for the first time here, after the second save. It still refers to the
    // file it opened, so a rewrite in place would show up as different text.
    EXPECT_EQ (leitor.readEntireStreamAsString(), antes);
    EXPECT_TRUE (arquivo.loadFileAsString().contains ("id=\"novo\""));
    semRestosNaPasta();
}

TEST (PresetLista, GravacaoQueFalhaNaoDeixaRestoNemPreset)
{
    // The rename cannot replace a folder: the write is complete, the last step fails.
    const auto pasta = CorvanaProcessor::pastaPresets();
    pasta.getChildFile ("Ensaio.corvset").createDirectory();
    // The file inside keeps the folder from being removed by a plain delete to make room for the
    // preset.
    pasta.getChildFile ("Ensaio.corvset/dentro.txt").replaceWithText ("x");

    CorvanaProcessor p;
    // A name other than the one being saved shows that nomePreset changes only after the file is
    // in place.
    p.nomePreset = "Anterior";
    EXPECT_FALSE (p.salvarPreset ("Ensaio"));
    EXPECT_EQ (p.nomePreset, "Anterior");
    EXPECT_TRUE (CorvanaProcessor::listarPresets().isEmpty());
    EXPECT_EQ (EstadoTeste::arquivosEm (pasta).joinIntoString ("|"), "Ensaio.corvset|Ensaio.corvset/dentro.txt");
}

TEST (PresetLista, SemPastaDeMusicaNadaEhEscrito)
{
    const auto casa = AmbienteTeste::casa();
    // The machine may have a /Music of its own, in which case finding it afterwards would prove
    // nothing.
    const bool raizJaTinhaMusic = juce::File ("/Music").exists();

    for (const char* home : { "", "/" })
    {
        SCOPED_TRACE (home);
        setenv ("HOME", home, 1);
        CorvanaProcessor p;
        EXPECT_EQ (CorvanaProcessor::pastaPresets(), juce::File());
        EXPECT_FALSE (p.salvarPreset ("Perdido"));
        EXPECT_TRUE (CorvanaProcessor::listarPresets().isEmpty());
        EXPECT_EQ (CorvanaProcessor::arquivoPreset ("Perdido"), juce::File());
        EXPECT_FALSE (p.passoPreset (1));
    }

    // HOME was set by hand in the loop, so it is put back from the path read before the first
    // change.
    setenv ("HOME", casa.getFullPathName().toRawUTF8(), 1);

    if (! raizJaTinhaMusic)
        EXPECT_FALSE (juce::File ("/Music").exists());

    EXPECT_FALSE (juce::File ("/Corvana").exists());
}

TEST (PresetLista, NomesDeForaNaoSaemDaPasta)
{
    criarPreset ("Bom.corvset");
    // The name ".." plus the ending is exactly "...corvset", and "../fora" leads to the file
    // written below. Both targets exist, so those names must be refused for what they are, not
    // because no file was found.
    criarPreset ("...corvset");
    AmbienteTeste::casa().getChildFile ("Music/Corvana/fora.corvset").replaceWithText ("<Corvana versao=\"3\"/>");

    struct Caso { const char* nome; bool aceito; };
    const Caso casos[] = {
        { "Bom", true }, { "../fora", false }, { "..", false }, { ".", false }, { "", false },
        { "a/b", false }, { "a\\b", false }, { "/etc/passwd", false }, { "~/fora", false },
        { "~root", true }, // a plain name: "~root.corvset" in the folder, never /root
        { "C:fora", false }, { "linha\nnova", false },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        const auto arquivo = CorvanaProcessor::arquivoPreset (c.nome);
        // An empty juce::File means refused. Acceptance does not need the file to exist: "~root"
        // is accepted with no such preset in the folder.
        EXPECT_EQ (arquivo != juce::File(), c.aceito);

        if (arquivo != juce::File())
            EXPECT_EQ (arquivo.getParentDirectory(), CorvanaProcessor::pastaPresets());
    }
}

TEST (PresetLista, PassosComVoltaNasDuasPontas)
{
    for (auto* n : { "A.corvset", "B.corvset", "C.corvset" })
        criarPreset (n);

    struct Caso { const char* atual; int passo; const char* esperado; };
    // With three presets the step wraps around: from A (0), +7 lands on 7 mod 3 = 1, B, and -7
    // wraps to 2, C. A name that is not in the list has no position, so +1 gives the first preset
    // and -1 or 0 the last. "b" falls in that group; had it matched B, the answer would be C.
    const Caso casos[] = {
        { "C", 1, "A" }, { "A", -1, "C" }, { "", 1, "A" }, { "", -1, "C" }, { "", 0, "C" },
        { "B", 1, "C" }, { "B", -1, "A" }, { "A", 7, "B" }, { "A", -7, "C" }, { "sumiu", 1, "A" },
        { "b", 1, "A" }, // byte for byte: "b" is not "B"
    };

    CorvanaProcessor p;

    for (const auto& c : casos)
    {
        SCOPED_TRACE (juce::String (c.atual) + " " + juce::String (c.passo));
        p.nomePreset = c.atual;
        EXPECT_TRUE (p.passoPreset (c.passo));
        // The files written by criarPreset hold no name, so this one can only come from the file
        // name.
        EXPECT_EQ (p.nomePreset, c.esperado);
    }

    // The same processor goes on with a changed folder, so a list remembered from before would
    // give the wrong answer.
    CorvanaProcessor::pastaPresets().deleteRecursively();
    criarPreset ("So.corvset");

    for (int passo : { 1, -1 })
    {
        p.nomePreset = "So";
        // With a single preset the step comes back to it and still counts as a success.
        EXPECT_TRUE (p.passoPreset (passo));
        EXPECT_EQ (p.nomePreset, "So");
    }

    CorvanaProcessor::pastaPresets().deleteRecursively();
    p.nomePreset = "So";
    // With no presets the step fails and leaves the current name alone.
    EXPECT_FALSE (p.passoPreset (1));
    EXPECT_EQ (p.nomePreset, "So");
}
