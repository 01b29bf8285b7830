// The library order, the duplicate rule and finding a sheet by identifier.

#include <gtest/gtest.h>

#include "engine/CatalogoPedais.h"
#include "fixtures/Fixtures.h"
#include "support/AmbienteTeste.h"

namespace
{
    /** Two search folders: a "system" one (searched first) and the user one. */
    juce::File pastaSistema()
    {
        const auto pasta = AmbienteTeste::casa().getChildFile ("sistema");
        // This call does more than return a path: it points the catalogue's system folder at the
        // test's home, replacing any earlier value. It must therefore run before the scan. It does
        // not create the folder.
        setenv ("CORVANA_VST3_SISTEMA", pasta.getFullPathName().toRawUTF8(), 1);
        return pasta;
    }

    juce::String ficha (const juce::String& id, const juce::String& nome, int ordem, bool amp = false)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("id", id);
        o->setProperty ("nome", nome);
        o->setProperty ("ordem", ordem);

        // The key is left out for pedals, so they also exercise the default type.
        if (amp)
            o->setProperty ("tipo", "amp");

        return juce::JSON::toString (juce::var (o));
    }

    juce::StringArray ids (const juce::Array<FichaPedal>& lista)
    {
        // Reducing a list to its identifiers lets one comparison check both its contents and its
        // order.
        juce::StringArray r;

        for (auto& f : lista)
            r.add (f.id);

        return r;
    }
}

TEST (CatalogoOrdem, OrdemDepoisNomePorBytes)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    Fixtures::criarPacote (raiz, "A.vst3", ficha ("abelha", "abelha", 10));
    Fixtures::criarPacote (raiz, "B.vst3", ficha ("zebra", "Zebra", 10));
    Fixtures::criarPacote (raiz, "C.vst3", ficha ("orgao", juce::String::fromUTF8 ("Órgão"), 10));
    Fixtures::criarPacote (raiz, "D.vst3", ficha ("zumbido", "zumbido", 10));
    Fixtures::criarPacote (raiz, "E.vst3", ficha ("negativo", "zz", -1));
    Fixtures::criarPacote (raiz, "F.vst3", ficha ("grande", "aa", 2000000000));
    Fixtures::criarPacote (raiz, "G.vst3", ficha ("amp-b", "B", 5, true));
    Fixtures::criarPacote (raiz, "H.vst3", ficha ("amp-a", "A", 5, true));
    Fixtures::criarPacote (raiz, "I.vst3", ficha ("amp-0", "Z", 1, true));

    CatalogoPedais catalogo;
    catalogo.escanear();
    // The lowest ordem comes first, so -1 leads and 2000000000 ends the list whatever the names.
    // The four at 10 follow the bytes of their names: "Z" (0x5a) is before "a" (0x61), "z" (0x7a)
    // comes next, and the accented capital, whose UTF-8 form starts with 0xc3, is last.
    EXPECT_EQ (ids (catalogo.pedais), juce::StringArray ({ "negativo", "zebra", "abelha", "zumbido", "orgao", "grande" }));
    // Amps are ordered by the same rule in a list of their own.
    EXPECT_EQ (ids (catalogo.amps), juce::StringArray ({ "amp-0", "amp-a", "amp-b" }));
}

TEST (CatalogoOrdem, EmpatesGuardamAOrdemDaBusca)
{
    // Walk order across search folders is fixed: the system folder first.
    for (int volta = 0; volta < 2; ++volta)
    {
        SCOPED_TRACE (volta);
        const auto sistema = pastaSistema();
        const auto usuario = AmbienteTeste::pastaPedaisUsuario();
        // The second round swaps the two bundles between the folders, so copies from the first
        // round would turn up as duplicates.
        sistema.deleteRecursively();
        usuario.deleteRecursively();

        Fixtures::criarPacote (volta == 0 ? sistema : usuario, "Um.vst3", ficha ("um", "Igual", 3), {});
        Fixtures::criarPacote (volta == 0 ? usuario : sistema, "Dois.vst3", ficha ("dois", "Igual", 3), {});

        CatalogoPedais catalogo;
        catalogo.escanear();
        // Name and ordem are equal, so sorting must leave the two in the order they were found.
        // Swapping the folders reverses the result, which shows that neither the identifier nor
        // the file name breaks the tie.
        EXPECT_EQ (ids (catalogo.pedais), volta == 0 ? juce::StringArray ({ "um", "dois" })
                                                     : juce::StringArray ({ "dois", "um" }));
    }
}

TEST (CatalogoOrdem, PrimeiroEncontradoVenceNosDuplicados)
{
    const auto sistema = pastaSistema();
    const auto usuario = AmbienteTeste::pastaPedaisUsuario();
    // Identifiers are compared after trimming and lower-casing, so " FUZZ " and "Fuzz" both clash
    // with "fuzz". The system folder is searched first and its sheet stays, whichever user bundle
    // is met next.
    Fixtures::criarPacote (sistema, "FuzzSistema.vst3", R"({"id": " FUZZ ", "nome": "do sistema"})", {});
    Fixtures::criarPacote (usuario, "FuzzUsuario.vst3", R"({"id": "fuzz", "nome": "do usuario"})", {});

    // An amplifier with the identifier of a pedal is a duplicate too.
    Fixtures::criarPacote (usuario, "AmpFuzz.vst3", R"({"id": "Fuzz", "tipo": "amp"})", {});

    CatalogoPedais catalogo;
    catalogo.escanear();
    ASSERT_EQ (catalogo.pedais.size(), 1);
    EXPECT_TRUE (catalogo.amps.isEmpty());
    EXPECT_EQ (catalogo.pedais[0].nome, "do sistema");
    EXPECT_EQ (catalogo.pedais[0].caminho, sistema.getChildFile ("FuzzSistema.vst3"));
}

TEST (CatalogoOrdem, EncontrarPorIdentificadorExato)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    Fixtures::criarPacote (raiz, "P.vst3", ficha ("pedal", "P", 1));
    Fixtures::criarPacote (raiz, "A.vst3", ficha ("amp", "A", 1, true));

    CatalogoPedais catalogo;
    catalogo.escanear();
    ASSERT_NE (catalogo.encontrar ("pedal"), nullptr);
    // The result points into the catalogue's own list and is not a copy. A scan rebuilds the
    // lists, so look the sheet up again after each one.
    EXPECT_EQ (catalogo.encontrar ("pedal"), &catalogo.pedais.getReference (0));
    ASSERT_NE (catalogo.encontrar ("amp"), nullptr);
    EXPECT_TRUE (catalogo.encontrar ("amp")->ehAmp);
    // The lookup does not normalise its argument: stored identifiers are lower case, so the caller
    // must pass them that way.
    EXPECT_EQ (catalogo.encontrar ("PEDAL"), nullptr);
    EXPECT_EQ (catalogo.encontrar (""), nullptr);

    // A rescan rebuilds the lists from the disk.
    raiz.getChildFile ("P.vst3").deleteRecursively();
    catalogo.escanear();
    EXPECT_EQ (catalogo.encontrar ("pedal"), nullptr);
    EXPECT_NE (catalogo.encontrar ("amp"), nullptr);
}
