/*
 * Checks the folders, the trash and the clock that Plataforma offers, against a test home folder
 * and environment variables set for one scope. The folder tests change a variable, ask Plataforma
 * again and compare the answer with a table. The trash tests let Plataforma move a file, then read
 * the trash back with helpers of their own: itensDaLixeira pairs each info record with its file,
 * campo and decodificarPercentual recover the old path, and restaurar puts the file back. Those
 * tests share one home, so entries left in the trash change the counts, and a file still at its
 * old path blocks the next restore.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include "engine/NomePreset.h"
#include "engine/Plataforma.h"
#include "support/AmbienteTeste.h"

namespace
{
    /** Sets an environment variable for one scope and puts the old value back. */
    struct VariavelTemporaria
    {
        // A null valor removes the variable, while "" sets it to an empty text; the tables below
        // depend on that difference.
        VariavelTemporaria (const char* n, const char* valor) : nome (n)
        {
            // The old value is copied before setenv runs, because the pointer from getenv may stop
            // being valid once the environment changes.
            if (const char* antes = std::getenv (nome)) { tinha = true; anterior = antes; }
            if (valor != nullptr) setenv (nome, valor, 1); else unsetenv (nome);
        }

        ~VariavelTemporaria()
        {
            // Without tinha, a variable that did not exist before would come back as an existing
            // empty one.
            if (tinha) setenv (nome, anterior.c_str(), 1); else unsetenv (nome);
        }

        // The pointer is kept, not the text, so the name must outlive this object; a string
        // literal does.
        const char* nome;
        bool tinha = false;
        std::string anterior;
    };

    // Turns the folders into text so that one comparison covers both the paths and their order.
    juce::StringArray caminhos (const juce::Array<juce::File>& pastas)
    {
        juce::StringArray texto;
        for (auto& p : pastas) texto.add (p.getFullPathName());
        return texto;
    }
}

TEST (Plataforma, PastaMusicaDaCasaDoUsuarioOuNenhuma)
{
    EXPECT_EQ (Plataforma::pastaMusica(), AmbienteTeste::casa().getChildFile ("Music"));

    // With HOME at the root or empty the answer must be the empty juce::File, not a path such as
    // "/Music".
    for (const char* casa : { "/", "" })
    {
        SCOPED_TRACE (casa);
        VariavelTemporaria home ("HOME", casa);
        EXPECT_EQ (Plataforma::pastaMusica(), juce::File());
    }
}

TEST (Plataforma, PastasDePedaisNaOrdemESemRaiz)
{
    struct Caso { const char* nome; const char* sistema; const char* local; juce::StringArray esperado; };
    const auto casa = AmbienteTeste::casa().getFullPathName();

    // The system list is split at ":" and comes before the user's folder. Null gives the two
    // default system folders, "" gives none. In the last row "/:x/y" splits into "/" and "x/y";
    // the root and the relative path are both dropped, which leaves the home folder. That home
    // folder stands in when LOCALAPPDATA is absent, but not when it is relative or the root: those
    // rows expect an empty list.
    const Caso casos[] = {
        { "padrao", nullptr, "/opt/app",
          { "/usr/lib/vst3", "/usr/local/lib/vst3", "/opt/app/Programs/Common/VST3" } },
        { "sistema trocado", "/a/vst3:/b/vst3", "/opt/app",
          { "/a/vst3", "/b/vst3", "/opt/app/Programs/Common/VST3" } },
        { "sem sistema e sem LOCALAPPDATA", "", nullptr, { casa + "/.vst3" } },
        { "LOCALAPPDATA relativa", "", "relativa", {} },
        { "LOCALAPPDATA na raiz", "", "/", {} },
        { "sistema com raiz e relativo", "/:x/y", nullptr, { casa + "/.vst3" } },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        VariavelTemporaria sistema ("CORVANA_VST3_SISTEMA", caso.sistema);
        VariavelTemporaria local ("LOCALAPPDATA", caso.local);
        EXPECT_EQ (caminhos (Plataforma::pastasPedais()), caso.esperado);
    }
}

TEST (Plataforma, LixeiraRecebeOArquivo)
{
    auto arquivo = AmbienteTeste::casa().getChildFile ("Music/velho.corvset");
    ASSERT_TRUE (arquivo.replaceWithText ("x"));
    EXPECT_TRUE (Plataforma::moverParaLixeira (arquivo));
    EXPECT_FALSE (arquivo.exists());
    EXPECT_TRUE (AmbienteTeste::casa().getChildFile (".local/share/Trash/files/velho.corvset").exists());
    // The file is gone by now, so a second move has nothing to take and must report failure.
    EXPECT_FALSE (Plataforma::moverParaLixeira (arquivo));
}

namespace
{
    /** One entry of a desktop trash, read as a file manager reads it. */
    struct ItemLixeira
    {
        juce::File arquivo;   ///< the entry in files/
        juce::File info;      ///< its info/NAME.trashinfo
        // Blank lines are removed on reading, so index 0 is the header even if the file has
        // spacing.
        juce::StringArray linhas;
    };

    // Works on bytes and reads them as UTF-8 only at the end: an accented letter such as "ç" is
    // two escapes, %C3%A7, and neither is a character alone.
    juce::String decodificarPercentual (const juce::String& texto)
    {
        const auto utf8 = texto.toStdString();
        juce::MemoryOutputStream bytes;

        for (size_t i = 0; i < utf8.size(); ++i)
        {
            // Two characters must follow the sign. In "%20" the size is 3 and i is 0, so 2 < 3
            // holds and one space is written; a "%" too near the end is copied as it is.
            if (utf8[i] == '%' && i + 2 < utf8.size())
            {
                bytes.writeByte ((char) std::stoi (utf8.substr (i + 1, 2), nullptr, 16));
                i += 2;
            }
            else
            {
                bytes.writeByte (utf8[i]);
            }
        }

        return bytes.toUTF8();
    }

    // Starts from the info records, so a file in files/ without a record is not listed, and a
    // trash that does not exist gives an empty array.
    juce::Array<ItemLixeira> itensDaLixeira (const juce::File& lixeira)
    {
        juce::Array<ItemLixeira> itens;

        for (auto& info : lixeira.getChildFile ("info").findChildFiles (juce::File::findFiles, false, "*"))
        {
            ItemLixeira item;
            item.info = info;
            // "velho.corvset.trashinfo" leads to "velho.corvset". The path is built with
            // Plataforma::filho because juce::File::getChildFile takes a name beginning with "~"
            // for an absolute path.
            item.arquivo = Plataforma::filho (lixeira.getChildFile ("files"), info.getFileName().upToLastOccurrenceOf (".trashinfo", false, false));
            info.readLines (item.linhas);
            item.linhas.removeEmptyStrings();
            itens.add (item);
        }

        return itens;
    }

    // Cuts at the first "=", so a value that holds another "=" stays whole; a missing key gives an
    // empty string.
    juce::String campo (const ItemLixeira& item, const juce::String& chave)
    {
        for (auto& linha : item.linhas)
            if (linha.startsWith (chave + "="))
                return linha.fromFirstOccurrenceOf ("=", false, false);

        return {};
    }

    /** Restores an entry the way a desktop does: back to its Path, info removed. */
    bool restaurar (const ItemLixeira& item)
    {
        const juce::File destino (decodificarPercentual (campo (item, "Path")));
        // The order matters: an occupied destination stops the restore before moveFileTo can
        // replace that file, and the record is deleted only after the move worked.
        return ! destino.exists() && item.arquivo.moveFileTo (destino) && item.info.deleteFile();
    }
}

TEST (Plataforma, LixeiraDoDesktopListaERestauraOPreset)
{
    struct Caso { const char* nome; const char* xdgDataHome; const char* lixeira; };
    // "@" stands for the test home, whose path is known only at run time. The lixeira column is
    // relative to that home.
    const Caso casos[] = {
        { "sem XDG_DATA_HOME: a lixeira da casa", nullptr, ".local/share/Trash" },
        { "XDG_DATA_HOME vazia: a da casa", "", ".local/share/Trash" },
        { "XDG_DATA_HOME relativa: a da casa", "relativa/dados", ".local/share/Trash" },
        { "XDG_DATA_HOME numa pasta", "@/dados", "dados/Trash" },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        const auto casa = AmbienteTeste::casa();
        const auto xdg = juce::String (caso.xdgDataHome).replace ("@", casa.getFullPathName());
        VariavelTemporaria dados ("XDG_DATA_HOME", caso.xdgDataHome != nullptr ? xdg.toRawUTF8() : nullptr);
        const auto lixeira = casa.getChildFile (caso.lixeira);
        // Three of the cases use the same trash, and the count of one below needs it empty.
        lixeira.deleteRecursively();

        // Spaces, accents, "%" and "#" all need escaping in Path.
        const auto pasta = casa.getChildFile (juce::String::fromUTF8 ("Music/Corvana Presets"));
        const auto arquivo = pasta.getChildFile (juce::String::fromUTF8 ("Solo ação 100%#1.corvset"));
        ASSERT_TRUE (pasta.createDirectory());
        ASSERT_TRUE (arquivo.replaceWithText ("preset"));

        const auto antes = juce::Time::getCurrentTime();
        ASSERT_TRUE (Plataforma::moverParaLixeira (arquivo));
        EXPECT_FALSE (arquivo.exists());

        const auto itens = itensDaLixeira (lixeira);
        ASSERT_EQ (itens.size(), 1);
        const auto& item = itens.getReference (0);
        EXPECT_EQ (item.arquivo.getFileName(), arquivo.getFileName());
        EXPECT_EQ (item.arquivo.loadFileAsString(), "preset");
        ASSERT_GE (item.linhas.size(), 3);
        EXPECT_EQ (item.linhas[0], "[Trash Info]");

        const auto caminho = campo (item, "Path");
        EXPECT_TRUE (caminho.startsWith ("/"));
        // "%" cannot be in this list, since it begins each escape; the round trip on the next line
        // covers it.
        EXPECT_FALSE (caminho.containsAnyOf (juce::String::fromUTF8 (" ç#ã"))) << caminho;
        EXPECT_EQ (decodificarPercentual (caminho), arquivo.getFullPathName());

        // Local time to the second, as the desktop's trash shows it.
        const auto data = campo (item, "DeletionDate");
        // "YYYY-MM-DDTHH:MM:SS" has 19 characters. With a fixed width and the largest unit first,
        // comparing the texts below is comparing the times. Both bounds accept equality because
        // fractions of a second are cut off.
        ASSERT_EQ (data.length(), 19) << data;
        EXPECT_TRUE (data.substring (0, 10).containsOnly ("0123456789-") && data[10] == 'T') << data;
        EXPECT_GE (data, antes.formatted ("%Y-%m-%dT%H:%M:%S"));
        EXPECT_LE (data, juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S"));

        ASSERT_TRUE (restaurar (item));
        EXPECT_EQ (arquivo.loadFileAsString(), "preset");
        EXPECT_TRUE (itensDaLixeira (lixeira).isEmpty());
        pasta.deleteRecursively();
    }
}

TEST (Plataforma, LixeiraComTilNoComecoDoNomeListaERestaura)
{
    // A preset name may begin with "~"; in the trash it is still only a name,
    // never a home folder, and nothing lands in the working folder.
    const auto casa = AmbienteTeste::casa();
    // An empty working folder makes a stray file visible: a name taken for a relative path would
    // be created here.
    const auto trabalho = casa.getChildFile ("trabalho");
    ASSERT_TRUE (trabalho.createDirectory());
    const auto antes = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (trabalho.setAsCurrentWorkingDirectory());

    const auto lixeira = casa.getChildFile (".local/share/Trash");
    const auto pasta = casa.getChildFile ("Music/Corvana/Presets");
    ASSERT_TRUE (pasta.createDirectory());

    for (const auto* digitado : { "~Solo", "~/x", "~root" })
    {
        SCOPED_TRACE (digitado);
        lixeira.deleteRecursively();
        const auto arquivo = NomePreset::arquivo (pasta, NomePreset::limpar (digitado));
        // If the cleaning dropped the "~", the rest of the loop would pass without testing
        // anything about it.
        ASSERT_TRUE (arquivo.getFileName().startsWithChar ('~')) << arquivo.getFullPathName();
        ASSERT_TRUE (arquivo.replaceWithText (digitado));

        ASSERT_TRUE (Plataforma::moverParaLixeira (arquivo));
        EXPECT_FALSE (arquivo.exists());

        const auto itens = itensDaLixeira (lixeira);
        ASSERT_EQ (itens.size(), 1);
        const auto& item = itens.getReference (0);
        EXPECT_EQ (item.info.getFileName(), arquivo.getFileName() + ".trashinfo");
        EXPECT_EQ (item.arquivo.loadFileAsString(), digitado);
        EXPECT_EQ (decodificarPercentual (campo (item, "Path")), arquivo.getFullPathName());
        EXPECT_EQ (trabalho.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 0);

        ASSERT_TRUE (restaurar (item));
        EXPECT_EQ (arquivo.loadFileAsString(), digitado);
        EXPECT_TRUE (itensDaLixeira (lixeira).isEmpty());
    }

    // The working folder belongs to the whole process, so later tests would inherit the change.
    antes.setAsCurrentWorkingDirectory();
    pasta.deleteRecursively();
}

TEST (Plataforma, LixeiraDuasVezesOMesmoNomeGuardaAsDuas)
{
    // Nothing empties the trash here, so the count of three below needs the test to start with no
    // entries.
    const auto lixeira = AmbienteTeste::casa().getChildFile (".local/share/Trash");
    const auto arquivo = AmbienteTeste::casa().getChildFile ("Music/velho.corvset");
    const juce::StringArray conteudos { "primeiro", "segundo", "terceiro" };

    for (auto& conteudo : conteudos)
    {
        ASSERT_TRUE (arquivo.replaceWithText (conteudo));
        ASSERT_TRUE (Plataforma::moverParaLixeira (arquivo));
    }

    const auto itens = itensDaLixeira (lixeira);
    ASSERT_EQ (itens.size(), conteudos.size());
    // Counted apart from the records, since a file without a record would not show up in itens.
    EXPECT_EQ (lixeira.getChildFile ("files").getNumberOfChildFiles (juce::File::findFilesAndDirectories), conteudos.size());

    juce::StringArray nomes, achados;

    for (auto& item : itens)
    {
        nomes.add (item.arquivo.getFileName());
        achados.add (item.arquivo.loadFileAsString());
        EXPECT_EQ (decodificarPercentual (campo (item, "Path")), arquivo.getFullPathName());
        // Whatever tells the duplicates apart must go before the extension, or the entry would no
        // longer look like a preset.
        EXPECT_TRUE (item.arquivo.getFileName().endsWith (".corvset")) << item.arquivo.getFileName();
    }

    // Neither the listing order nor the names given to the later copies are fixed here, so the
    // contents are compared sorted.
    achados.sort (false);
    auto esperados = conteudos;
    esperados.sort (false);
    EXPECT_EQ (achados, esperados);
    EXPECT_TRUE (nomes.contains ("velho.corvset"));

    // Each one goes back where it came from, one after the other.
    for (auto& item : itens)
    {
        // The three entries share one Path and restaurar refuses an occupied destination, so each
        // file is deleted before the next comes back.
        ASSERT_TRUE (restaurar (item));
        EXPECT_TRUE (arquivo.existsAsFile());
        ASSERT_TRUE (arquivo.deleteFile());
    }
}

TEST (Plataforma, LixeiraImpossivelDeixaOArquivo)
{
    // The data folder is a plain file: no trash can be made under it.
    const auto casa = AmbienteTeste::casa();
    ASSERT_TRUE (casa.getChildFile ("ocupado").replaceWithText ("x"));
    // The path is absolute, so it is not replaced by the home's trash as a relative one would be;
    // the move has to fail and leave the file where it was.
    VariavelTemporaria dados ("XDG_DATA_HOME", casa.getChildFile ("ocupado").getFullPathName().toRawUTF8());

    const auto arquivo = casa.getChildFile ("Music/fica.corvset");
    ASSERT_TRUE (arquivo.replaceWithText ("fica"));
    EXPECT_FALSE (Plataforma::moverParaLixeira (arquivo));
    EXPECT_EQ (arquivo.loadFileAsString(), "fica");
}

TEST (Plataforma, RelogioAvancaEmMilissegundos)
{
    const double a = Plataforma::milissegundos();
    juce::Thread::sleep (20);
    const double b = Plataforma::milissegundos();
    // The bounds also pin the unit: 20 ms would read as 0.02 in seconds and as 20000 in
    // microseconds, and both fall outside.
    EXPECT_GE (b - a, 15.0);
    EXPECT_LT (b - a, 2000.0);
}
