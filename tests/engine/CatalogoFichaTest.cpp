// The sheet's keys, defaults and conversions, read through a real scan of a
// bundle in the test's pedal folder.

#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "engine/CatalogoPedais.h"
#include "fixtures/Fixtures.h"
#include "support/AmbienteTeste.h"

namespace
{
    /** Scans a single bundle "Octave Up.vst3" with this sheet; the sheet read, if any. */
    std::optional<FichaPedal> lerFicha (const juce::String& texto)
    {
        // The folder is emptied first because the table tests call this once per case, and a
        // bundle left by the previous case would be counted too.
        const auto raiz = AmbienteTeste::pastaPedaisUsuario();
        raiz.deleteRecursively();
        Fixtures::criarPacote (raiz, "Octave Up.vst3", texto);

        CatalogoPedais catalogo;
        catalogo.escanear();

        // An "amp" sheet goes to the other list, so both are added up. A skipped sheet leaves the
        // sum at 0 and gives nullopt.
        if (catalogo.pedais.size() + catalogo.amps.size() != 1)
            return std::nullopt;

        // The sheet is returned by value, so it outlives the local catalogue it was read into.
        return catalogo.pedais.isEmpty() ? catalogo.amps[0] : catalogo.pedais[0];
    }
}

TEST (CatalogoFicha, ValoresPadraoSemChaves)
{
    // Only the id is given, so everything below is a default. A missing key is not the same as a
    // null one: here ordem is 50 and nome comes from the bundle, while the null cases in the next
    // test give 0 and an empty name.
    const auto ficha = lerFicha ("{\"id\": \"oct\"}");
    ASSERT_TRUE (ficha.has_value());
    EXPECT_EQ (ficha->id, "oct");
    // Taken from the bundle's name, without the .vst3 extension and with its blank and capitals
    // kept.
    EXPECT_EQ (ficha->nome, "Octave Up");
    EXPECT_EQ (ficha->descricao, "");
    EXPECT_EQ (ficha->versao, "");
    EXPECT_EQ (ficha->ordem, 50);
    // The path is that of the bundle itself, not of the sheet inside it.
    EXPECT_EQ (ficha->caminho, AmbienteTeste::pastaPedaisUsuario().getChildFile ("Octave Up.vst3"));
    EXPECT_FALSE (ficha->foto.isValid());
    // The fallback colour is already there after the scan alone; lerFicha does not wait for
    // photos.
    EXPECT_EQ (ficha->cor, juce::Colour (0xff3a3a3a));
    EXPECT_FALSE (ficha->ehAmp);
    EXPECT_EQ (ficha->jack, juce::Point<float> (0.1f, 0.2f));
    // The jack has a default position inside the 0 to 1 range, the lamp one outside it. The
    // non-finite lamp case below falls back to this same pair.
    EXPECT_EQ (ficha->lampada, juce::Point<float> (-1.0f, -1.0f));
    EXPECT_FALSE (ficha->estereo);
    EXPECT_FALSE (ficha->midi);
    EXPECT_EQ (ficha->roteamento, 0);
    EXPECT_EQ (ficha->tap.parametro, "");
    EXPECT_EQ (ficha->tap.divisao, "");
    EXPECT_TRUE (ficha->tap.fatores.isEmpty());
    // These limits apply when the keys are missing. With "min" and "max" given as null, both
    // become 0 instead.
    EXPECT_EQ (ficha->tap.min, 1.0f);
    EXPECT_EQ (ficha->tap.max, 10000.0f);
}

TEST (CatalogoFicha, ConversoesDeCadaChave)
{
    using F = FichaPedal;
    // Each row is a sheet, a check on the result and a text that names the rule when it fails.
    // Numbers are cut toward zero, so -7.9 gives -7 and not -8, and values outside int stop at its
    // limits: -3000000000 becomes -2147483648. Routing is 1 for "divisor", 2 for "juncao" and 0
    // for anything else, the accented spelling included. A point needs exactly two elements, or
    // the default stays. In the raw strings, \t reaches the JSON parser as an escape.
    const struct { const char* json; std::function<bool (const F&)> confere; const char* esperado; } casos[] =
    {
        { R"({"id": "  FuZZ \t"})",                 [] (const F& f) { return f.id == "fuzz"; }, "id trimmed and lower-cased" },
        { R"({"id": 42})",                          [] (const F& f) { return f.id == "42"; }, "numeric id as text" },
        { R"({"id": "a", "nome": " Nome  "})",      [] (const F& f) { return f.nome == " Nome  "; }, "name untouched" },
        { R"({"id": "a", "nome": null})",           [] (const F& f) { return f.nome.isEmpty(); }, "null name is empty" },
        { R"({"id": "a", "descricao": 3.5, "versao": 2})", [] (const F& f) { return f.descricao == "3.5" && f.versao == "2"; }, "numbers as text" },
        { R"({"id": "a", "ordem": 7.9})",           [] (const F& f) { return f.ordem == 7; }, "ordem truncated" },
        { R"({"id": "a", "ordem": -7.9})",          [] (const F& f) { return f.ordem == -7; }, "ordem truncated toward zero" },
        { R"({"id": "a", "ordem": null})",          [] (const F& f) { return f.ordem == 0; }, "null ordem is 0" },
        { R"({"id": "a", "ordem": "12"})",          [] (const F& f) { return f.ordem == 12; }, "ordem as text" },
        { R"({"id": "a", "ordem": 1e300})",         [] (const F& f) { return f.ordem == std::numeric_limits<int>::max(); }, "huge ordem clamped" },
        { R"({"id": "a", "ordem": -3000000000})",   [] (const F& f) { return f.ordem == std::numeric_limits<int>::min(); }, "64-bit ordem clamped" },
        { R"({"id": "a", "tipo": "  AMP "})",       [] (const F& f) { return f.ehAmp; }, "amp in capitals with blanks" },
        { R"({"id": "a", "tipo": "amplificador"})", [] (const F& f) { return ! f.ehAmp; }, "longer word is a pedal" },
        { R"({"id": "a", "tipo": null})",           [] (const F& f) { return ! f.ehAmp; }, "null tipo is a pedal" },
        { R"({"id": "a", "estereo": true, "midi": 1})",   [] (const F& f) { return f.estereo && f.midi; }, "booleans" },
        { R"({"id": "a", "estereo": "true", "midi": "0"})", [] (const F& f) { return f.estereo && ! f.midi; }, "booleans as text" },
        { R"({"id": "a", "estereo": null})",        [] (const F& f) { return ! f.estereo; }, "null boolean" },
        { R"({"id": "a", "roteamento": " DIVISOR "})", [] (const F& f) { return f.roteamento == 1; }, "divisor in capitals" },
        { R"({"id": "a", "roteamento": "Juncao"})", [] (const F& f) { return f.roteamento == 2; }, "juncao" },
        { "{\"id\": \"a\", \"roteamento\": \"jun\\u00e7\\u00e3o\"}", [] (const F& f) { return f.roteamento == 0; }, "accented merge word" },
        { R"({"id": "a", "roteamento": "divisores"})", [] (const F& f) { return f.roteamento == 0; }, "other routing" },
        { R"({"id": "a", "jack": [0.5]})",          [] (const F& f) { return f.jack == juce::Point<float> (0.1f, 0.2f); }, "jack with one element" },
        { R"({"id": "a", "jack": [1, 2, 3]})",      [] (const F& f) { return f.jack == juce::Point<float> (0.1f, 0.2f); }, "jack with three elements" },
        { R"({"id": "a", "jack": ["0.3", "0.4"]})", [] (const F& f) { return f.jack == juce::Point<float> (0.3f, 0.4f); }, "jack as text" },
        { R"({"id": "a", "jack": {"x": 1}})",       [] (const F& f) { return f.jack == juce::Point<float> (0.1f, 0.2f); }, "jack not an array" },
        { R"({"id": "a", "lampada": [0.9, 0.1]})",  [] (const F& f) { return f.lampada == juce::Point<float> (0.9f, 0.1f); }, "lamp" },
        { R"({"id": "a", "lampada": ["nan", "inf"]})", [] (const F& f) { return f.lampada == juce::Point<float> (-1.0f, -1.0f); }, "non-finite lamp kept out" },
        { R"({"id": "a", "tap": {"parametro": "tempo", "divisao": "div", "fatores": [1, "0.75", 0.5], "min": "20", "max": 400}})",
          [] (const F& f) { return f.tap.parametro == "tempo" && f.tap.divisao == "div" && f.tap.fatores == juce::Array<float> { 1.0f, 0.75f, 0.5f }
                                   && f.tap.min == 20.0f && f.tap.max == 400.0f; }, "tap object" },
        { R"({"id": "a", "tap": {"parametro": "t", "fatores": 3}})", [] (const F& f) { return f.tap.parametro == "t" && f.tap.fatores.isEmpty(); }, "fatores not an array" },
        { R"({"id": "a", "tap": "tempo"})",         [] (const F& f) { return f.tap.parametro.isEmpty(); }, "tap not an object" },
        { R"({"id": "a", "tap": [1, 2]})",          [] (const F& f) { return f.tap.parametro.isEmpty(); }, "tap an array" },
        { R"({"id": "a", "tap": {"min": null, "max": null}})", [] (const F& f) { return f.tap.min == 0.0f && f.tap.max == 0.0f; }, "null limits" },
    };

    for (auto& caso : casos)
    {
        // The rule's description goes into the trace, so a failure names the rule along with the
        // JSON.
        SCOPED_TRACE (caso.esperado);
        const auto ficha = lerFicha (caso.json);
        // The check below dereferences the sheet, so a case that was skipped by the scan has to
        // stop the test here. A wrong conversion is only an EXPECT and lets the remaining cases
        // run.
        ASSERT_TRUE (ficha.has_value()) << caso.json;
        EXPECT_TRUE (caso.confere (*ficha)) << caso.json;
    }
}

TEST (CatalogoFicha, FichasPuladas)
{
    // Three groups, all skipped whole and not filled in with defaults: sheets whose id is missing,
    // null, blank or contains "#"; JSON whose root is not an object; and text that is empty, cut
    // short or not JSON. A numeric id is accepted, as the table above shows, but a null one is
    // not.
    const char* casos[] =
    {
        R"({"nome": "sem id"})", R"({"id": "  "})", R"({"id": null})", R"({"id": ""})",
        "[1, 2, 3]", "42", "\"texto\"", "", "{\"id\": \"a\"", "nao e json", "null",
        // "#" separates an amplifier slot's suffix in the remembered-settings keys.
        R"({"id": "fuzz#2"})", R"({"id": "#"})", R"({"id": " a#b "})",
    };

    for (auto* texto : casos)
    {
        SCOPED_TRACE (texto);
        // One bundle is on disk for each case, so no value means that its sheet was refused, not
        // that there was nothing to scan.
        EXPECT_FALSE (lerFicha (texto).has_value());
    }
}

TEST (CatalogoFicha, FichaSemPlistNaoEhLidaQuandoFaltaOArquivo)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    // Built by hand because the bundles made with criarPacote here all receive a sheet text.
    // createDirectory() also makes the missing parents, so the bundle has its full folder
    // structure and lacks just the sheet.
    raiz.getChildFile ("Vazio.vst3/Contents/Resources/stompara").createDirectory();

    CatalogoPedais catalogo;
    catalogo.escanear();
    // The bundle is passed over without an entry; its folder name alone is not enough to list a
    // pedal, although it can supply the name when a sheet is present.
    EXPECT_TRUE (catalogo.pedais.isEmpty());
}
