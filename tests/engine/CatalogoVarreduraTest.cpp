// The folder walk and the maker's bundle check, on real temporary trees under
// the test's own pedal folder.

#include <gtest/gtest.h>

#include "engine/CatalogoPedais.h"
#include "fixtures/Fixtures.h"
#include "support/AmbienteTeste.h"

namespace
{
    // The id goes into the JSON text as it is, without escaping, so it must hold no quote or
    // backslash.
    juce::String fichaCom (const juce::String& id)
    {
        return "{\"id\": \"" + id + "\"}";
    }

    // A new catalogue scans on each call, so the result reflects only what is on disk at that
    // moment. Pedals and amplifiers go into one list, and an id found twice would show up twice
    // and fail the comparison.
    juce::StringArray idsEncontrados()
    {
        CatalogoPedais catalogo;
        catalogo.escanear();
        juce::StringArray ids;

        for (auto& f : catalogo.pedais)
            ids.add (f.id);

        for (auto& f : catalogo.amps)
            ids.add (f.id);

        // Sorted, case-sensitively, so that the expected lists do not depend on the order in which
        // the walk meets the folders.
        ids.sort (false);
        return ids;
    }
}

TEST (CatalogoVarredura, ProcuraSoNasPastasDaPlataforma)
{
    const auto pastas = CatalogoPedais::pastasVst3();
    // The size is asserted before the first entry is read, so an empty list ends the test here.
    ASSERT_EQ (pastas.size(), 1);
    EXPECT_EQ (pastas[0], AmbienteTeste::pastaPedaisUsuario());
}

TEST (CatalogoVarredura, SemPlistSoNaRaizDaPastaDeBusca)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    Fixtures::criarPacote (raiz, "Raiz.vst3", fichaCom ("raiz"), {});
    // The same kind of bundle, one folder below the search folder, must stay out of the list.
    Fixtures::criarPacote (raiz.getChildFile ("Marca"), "Fundo.vst3", fichaCom ("fundo"), {});

    EXPECT_EQ (idsEncontrados(), juce::StringArray ({ "raiz" }));
}

TEST (CatalogoVarredura, DesceTresNiveisENaoQuatro)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    Fixtures::criarPacote (raiz.getChildFile ("a/b/c"), "Tres.vst3", fichaCom ("tres"));
    // The folder c is three levels below the search folder and its bundle is listed; d is the
    // fourth level and its bundle is not. A folder whose name starts with a dot is walked like the
    // others.
    Fixtures::criarPacote (raiz.getChildFile ("a/b/c/d"), "Quatro.vst3", fichaCom ("quatro"));
    Fixtures::criarPacote (raiz.getChildFile (".oculta"), "Oculto.vst3", fichaCom ("oculto"));

    EXPECT_EQ (idsEncontrados(), juce::StringArray ({ "oculto", "tres" }));
}

TEST (CatalogoVarredura, IdentificadorDoFabricanteNoInfoPlist)
{
    // The value is compared without regard to case or surrounding blanks, but the key must match
    // exactly and the dot after "stompara" counts. The value is the first complete string after
    // the key, even past an integer and another key.
    const struct { const char* caso; juce::String plist; bool aceito; } casos[] =
    {
        { "prefixo certo", Fixtures::plistCom ("com.stompara.fuzz"), true },
        { "maiusculas e brancos", Fixtures::plistCom ("  COM.Stompara.Fuzz \n "), true },
        { "outro fabricante", Fixtures::plistCom ("com.outro.fuzz"), false },
        { "prefixo sem ponto", Fixtures::plistCom ("com.stomparafuzz"), false },
        { "sem a chave", "<plist><dict><key>CFBundleName</key><string>com.stompara.x</string></dict></plist>", false },
        { "chave em minusculas", "<key>cfbundleidentifier</key><string>com.stompara.x</string>", false },
        { "sem string de fecho", "<key>CFBundleIdentifier</key><string>com.stompara.x", false },
        { "valor da chave seguinte", "<key>CFBundleIdentifier</key><integer>1</integer><key>A</key><string>com.stompara.x</string>", true },
        { "plist vazio", " ", false },
    };

    for (int profundidade = 0; profundidade <= 1; ++profundidade)
        for (auto& caso : casos)
        {
            SCOPED_TRACE (juce::String (caso.caso) + " at depth " + juce::String (profundidade));
            const auto raiz = AmbienteTeste::pastaPedaisUsuario();
            // Each row starts from an empty tree, because idsEncontrados counts whatever the walk
            // finds, including a bundle left by the row before.
            raiz.deleteRecursively();
            const auto pasta = profundidade == 0 ? raiz : raiz.getChildFile ("Marca");
            const auto pacote = Fixtures::criarPacote (pasta, "Fuzz.vst3", fichaCom ("fuzz"), caso.plist);

            EXPECT_EQ (CatalogoPedais::pacoteDoFabricante (pacote, profundidade), caso.aceito);
            EXPECT_EQ (idsEncontrados().size(), caso.aceito ? 1 : 0);
        }
}

TEST (CatalogoVarredura, CandidatoNuncaEhRevistadoPorDentro)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();

    // A ".vst3" folder without a sheet hides the bundle inside it; one with a
    // sheet but another maker's identifier too.
    Fixtures::criarPacote (raiz.getChildFile ("Casca.vst3/Contents"), "Dentro.vst3", fichaCom ("dentro"));
    const auto alheio = Fixtures::criarPacote (raiz, "Alheio.vst3", fichaCom ("alheio"), Fixtures::plistCom ("org.alheio.x"));
    // With the default plist this bundle would be accepted in an ordinary subfolder, so only the
    // refused bundle around it can keep it out.
    Fixtures::criarPacote (alheio, "Aninhado.vst3", fichaCom ("aninhado"));

    // Capital letters in the extension still make a candidate.
    Fixtures::criarPacote (raiz, "Grande.VST3", fichaCom ("grande"));

    // A ".vst3" that is a single file is not considered, nor is a folder with
    // another extension taken as a bundle.
    raiz.getChildFile ("Arquivo.vst3").replaceWithText ("{\"id\": \"arquivo\"}");
    Fixtures::criarPacote (raiz, "Plugin.vst", fichaCom ("vst2"));

    EXPECT_EQ (idsEncontrados(), juce::StringArray ({ "grande" }));
}

TEST (CatalogoVarredura, PastasDeBuscaAusentesNaoAtrapalham)
{
    // The variable holds a colon-separated list. The missing folder comes first, so a walk that
    // gave up there would never reach "sis".
    setenv ("CORVANA_VST3_SISTEMA", (AmbienteTeste::casa().getFullPathName() + "/nao-existe:" + AmbienteTeste::casa().getFullPathName() + "/sistema").toRawUTF8(), 1);
    Fixtures::criarPacote (AmbienteTeste::casa().getChildFile ("sistema"), "Sis.vst3", fichaCom ("sis"), {});

    EXPECT_EQ (idsEncontrados(), juce::StringArray ({ "sis" }));
}
