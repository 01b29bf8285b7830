/*
 * Pins the in-memory rules of MapaMidi for binding, finding, removing and setting the mode; no
 * file is involved. Maps are built through atribuir, or by filling ligacoes directly where a test
 * needs repeated keys, and acoes then turns the list into text so that its order is checked too.
 */
#include <gtest/gtest.h>
#include "engine/MapaMidi.h"

namespace
{
    juce::String acoes (const MapaMidi& mapa)
    {
        juce::StringArray nomes;

        for (auto& l : mapa.ligacoes)
            nomes.add (l.acao + "=" + juce::String (l.gatilho.tipo) + "/" + juce::String (l.gatilho.canal) + "/"
                       + juce::String (l.gatilho.numero) + (l.seguir ? "s" : "t"));

        return nomes.joinIntoString (" ");
    }
}

TEST (MapaMidi, AtribuirTiraOGatilhoDeOutraAcao)
{
    MapaMidi mapa;
    mapa.atribuir ("bypass", { 1, 1, 64 });
    mapa.atribuir ("preset:prox", { 1, 1, 65 });
    // The trigger 1/1/64 belongs to bypass at this point, so bypass loses its binding altogether
    // and tap goes in at the end.
    mapa.atribuir ("tap", { 1, 1, 64 });

    EXPECT_EQ (acoes (mapa), "preset:prox=1/1/65t tap=1/1/64t");
}

TEST (MapaMidi, ReaprenderGuardaOModoEVaiParaOFim)
{
    MapaMidi mapa;
    mapa.atribuir ("tap", { 1, 1, 64 });
    mapa.atribuir ("bypass", { 2, 1, 60 });
    mapa.definirSeguir ("tap", true);
    // The old entry goes and the new one is appended, yet it ends in s: the mode set before is
    // carried over to the new trigger.
    mapa.atribuir ("tap", { 1, 2, 10 });

    EXPECT_EQ (acoes (mapa), "bypass=2/1/60t tap=1/2/10s");
}

TEST (MapaMidi, GatilhoIgualSoComOsTresCampos)
{
    MapaMidi mapa;
    mapa.atribuir ("a", { 1, 1, 64 });
    mapa.atribuir ("b", { 1, 2, 64 });  // other channel
    mapa.atribuir ("c", { 2, 1, 64 });  // other kind
    mapa.atribuir ("d", { 1, 1, 63 });  // other number

    EXPECT_EQ (acoes (mapa), "a=1/1/64t b=1/2/64t c=2/1/64t d=1/1/63t");
}

TEST (MapaMidi, AtribuirJuntaRepetidosLidosDoArquivo)
{
    // A file may hold several bindings of one key or one trigger; binding that
    // key leaves exactly one, and takes its mode from the first.
    MapaMidi mapa;
    mapa.ligacoes = { { "tap", { 1, 1, 1 }, true }, { "x", { 1, 1, 9 }, false },
                      { "tap", { 1, 1, 2 }, false }, { "y", { 1, 1, 9 }, true } };
    // All four entries go: two share the key tap, and x and y hold the trigger 1/1/9. The one left
    // has seguir true, from the first tap and not the second.
    mapa.atribuir ("tap", { 1, 1, 9 });

    EXPECT_EQ (acoes (mapa), "tap=1/1/9s");
}

TEST (MapaMidi, RemoverEncontrarEDefinirSeguir)
{
    MapaMidi mapa;
    mapa.ligacoes = { { "tap", { 1, 1, 1 }, false }, { "bypass", { 1, 1, 2 }, false },
                      { "tap", { 1, 1, 3 }, false }, { "Tap", { 1, 1, 4 }, false } };

    ASSERT_NE (mapa.encontrar ("tap"), nullptr);
    EXPECT_EQ (mapa.encontrar ("tap")->gatilho.numero, 1);
    // Keys are compared with case, which is also why "Tap" survives the removal of "tap" below.
    EXPECT_EQ (mapa.encontrar ("TAP"), nullptr);

    // Changes each entry with that key, here 1/1/1 and 1/1/3, whereas encontrar returns only the
    // first.
    mapa.definirSeguir ("tap", true);
    EXPECT_EQ (acoes (mapa), "tap=1/1/1s bypass=1/1/2t tap=1/1/3s Tap=1/1/4t");

    mapa.remover ("tap");
    EXPECT_EQ (acoes (mapa), "bypass=1/1/2t Tap=1/1/4t");
    EXPECT_EQ (mapa.encontrar ("tap"), nullptr);
}
