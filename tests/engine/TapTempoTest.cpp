#include <cmath>
#include <limits>
#include <locale>
#include <gtest/gtest.h>
#include "engine/Plataforma.h"
#include "fixtures/Fixtures.h"
#include "support/AjudaMidi.h"
#include "support/AmbienteTeste.h"
#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

// Tap tempo: the period from the last taps, and the time written into the real
// hosted "tempo" parameter of the tap fixture, read back from the plug-in itself.

using namespace ajudaMidi;

namespace
{
    struct ContadorOuvinte : CorvanaProcessor::Ouvinte
    {
        int midi = 0;
        void boardMudou() override {}
        void vagaRemovida (Slot*) override {}
        void midiMudou() override { ++midi; }
    };

    /** A tap sheet for a variant of the tap fixture. */
    juce::String fichaTap (const juce::String& id, const juce::String& divisao, const juce::String& extra = {})
    {
        return R"({"id":")" + id + R"(","nome":")" + id + R"(","versao":"1.0.0","estereo":true)" + extra
             + R"(,"tap":{"parametro":"tempo","divisao":")" + divisao + R"(","fatores":[1,0.75,0.5],"min":20,"max":2000}})";
    }

    void instalarTap()
    {
        ASSERT_NE (Fixtures::instalar ("PedalTap", AmbienteTeste::pastaPedaisUsuario()), juce::File());
    }

    /** A copy of the tap fixture whose sheet takes the subdivision from "ganho", a
        continuous parameter, so any normalised value can be tried. */
    void instalarTapGanho()
    {
        ASSERT_NE (FixturesPedais::instalarVariante ("PedalTap", "TapGanho", R"({"comportamento":"tap"})",
                                                     fichaTap ("tap-ganho", "ganho")), juce::File());
    }

    /** The time the plug-in itself holds, in ms, from its own state. */
    double tempoDoPlugin (Slot& vaga)
    {
        auto estado = Fixtures::estado (*vaga.plugin);
        return estado != nullptr ? Fixtures::valorParametro (*estado, "tempo") : -1.0;
    }

    void definirNormalizado (Slot& vaga, const juce::String& id, float valor)
    {
        auto* parametro = Fixtures::parametro (*vaga.plugin, id);
        ASSERT_NE (parametro, nullptr) << id;
        parametro->setValue (valor);
    }

    /** Two taps one period apart, after a pause long enough to restart the count. */
    void baterPeriodo (CorvanaProcessor& p, double periodo)
    {
        const double inicio = p.temposTap[(juce::jmax (1, p.contagemTap) - 1) % 4] + 10000.0;
        p.registrarTap (inicio);
        p.registrarTap (inicio + periodo);
        ASSERT_EQ (p.contagemTap, 2);
    }

    /** A decimal comma, as a pt_BR or de_DE locale has; the container has no such
        locale installed, so the facet is made here. */
    struct VirgulaDecimal : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };

    struct LocalidadeComVirgula
    {
        LocalidadeComVirgula() : antiga (std::locale::global (std::locale (std::locale::classic(), new VirgulaDecimal))) {}
        ~LocalidadeComVirgula() { std::locale::global (antiga); }
        std::locale antiga;
    };
}

TEST (TapTempo, PeriodoPelosUltimosToquesEReinicioAposPausa)
{
    struct Caso { const char* nome; std::vector<double> toques; float periodo; int contagem; };
    const Caso casos[] = {
        { "um toque: sem tempo", { 0 }, 0.0f, 1 },
        { "três toques", { 0, 500, 1000 }, 500.0f, 3 },
        { "quatro toques, intervalos desiguais", { 0, 400, 1000, 1500 }, 500.0f, 4 },
        { "cinco: média dos três últimos", { 0, 500, 1000, 1500, 1600 }, (float) (1100.0 / 3.0), 5 },
        { "seis", { 0, 100, 200, 300, 400, 1000 }, (float) (800.0 / 3.0), 6 },
        { "pausa longa reinicia e guarda o período", { 0, 500, 4000 }, 500.0f, 1 },
        { "e o toque seguinte mede do reinício", { 0, 500, 4000, 4400 }, 400.0f, 2 },
        { "3000 ms exatos ainda contam", { 0, 3000 }, 3000.0f, 2 },
        { "pouco mais de 3000 ms reinicia", { 0, 3000.5 }, 0.0f, 1 },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        CorvanaProcessor p;
        ContadorOuvinte ouvinte;
        p.ouvintes.add (&ouvinte);

        for (auto t : caso.toques)
            p.registrarTap (1000.0 + t);

        EXPECT_NEAR (p.periodoTapMs, caso.periodo, 1.0e-3f);
        EXPECT_EQ (p.contagemTap, caso.contagem);
        EXPECT_EQ (ouvinte.midi, (int) caso.toques.size()) << "every tap tells the screen";
        p.ouvintes.remove (&ouvinte);
    }
}

TEST (TapTempo, EscreveOParametroRealDoPedalComSubdivisaoELimites)
{
    instalarTap();
    BoardTeste board;
    auto& p = *board.processador;
    p.adicionarPedal ("pedal-tap", 0);
    board.preparar (48000.0, 64);
    auto* vaga = vagaDe (p, "pedal-tap");
    ASSERT_NE (vaga, nullptr);
    ASSERT_NE (vaga->plugin, nullptr);
    EXPECT_NEAR (tempoDoPlugin (*vaga), 500.0, 1.0e-3) << "the fixture's default";

    // "divisao" is a choice of three: normalised 0, 0.5 and 1 pick factors 1, 0.75 and 0.5.
    struct Caso { const char* nome; float divisao; double periodo; double esperado; };
    const Caso casos[] = {
        { "1/4", 0.0f, 375.0, 375.0 },
        { "1/8 pontuada", 0.5f, 400.0, 300.0 },
        { "1/8", 1.0f, 400.0, 200.0 },
        { "uma casa decimal", 0.5f, 375.0, 281.2 },
        { "acima do máximo", 0.0f, 2500.0, 2000.0 },
        { "abaixo do mínimo", 1.0f, 30.0, 20.0 },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        definirNormalizado (*vaga, "divisao", caso.divisao);
        baterPeriodo (p, caso.periodo);
        EXPECT_NEAR (tempoDoPlugin (*vaga), caso.esperado, 1.0e-3);
    }

    // No tempo yet, or taps running backwards: nothing is written.
    p.periodoTapMs = -250.0f;
    p.aplicarTapNosPedais();
    EXPECT_NEAR (tempoDoPlugin (*vaga), 20.0, 1.0e-3);
}

TEST (TapTempo, SubdivisaoArredondaParaOIndiceMaisProximo)
{
    instalarTapGanho();
    BoardTeste board;
    auto& p = *board.processador;
    p.adicionarPedal ("tap-ganho", 0);
    board.preparar (48000.0, 64);
    auto* vaga = vagaDe (p, "tap-ganho");
    ASSERT_NE (vaga, nullptr);
    ASSERT_NE (vaga->plugin, nullptr);

    // Index = round (normalised × 2), an exact half going to the even neighbour.
    struct Caso { float normalizado; double esperado; };
    const Caso casos[] = { { 0.5f, 300.0 }, { 0.74f, 300.0 }, { 0.76f, 200.0 }, { 0.25f, 400.0 }, { 0.26f, 300.0 },
                           { 0.0f, 400.0 }, { 1.0f, 200.0 } };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.normalizado);
        definirNormalizado (*vaga, "ganho", caso.normalizado);
        baterPeriodo (p, 400.0);
        EXPECT_NEAR (tempoDoPlugin (*vaga), caso.esperado, 1.0e-3);
    }
}

TEST (TapTempo, TodosOsPedaisDoBoardRecebemEAmplificadoresNunca)
{
    instalarTap();
    instalarTapGanho();
    ASSERT_NE (FixturesPedais::instalarVariante ("PedalTap", "AmpTap", R"({"comportamento":"tap"})",
                                                 fichaTap ("amp-tap", "divisao", R"(,"tipo":"amp")")), juce::File());
    ASSERT_NE (FixturesPedais::instalarVariante ("PedalTap", "TapSemParametro", R"({"comportamento":"tap"})",
                                                 R"({"id":"tap-sem-parametro","nome":"x","versao":"1","tap":{"parametro":"nao-existe","min":20,"max":2000}})"),
               juce::File());

    BoardTeste board;
    auto& p = *board.processador;
    p.adicionarPedal ("pedal-tap", 0);
    p.adicionarPedal ("tap-sem-parametro", 1);
    p.adicionarPedal ("tap-ganho", 2);
    p.definirAmp (0, "amp-tap");
    board.preparar (48000.0, 64);
    ASSERT_NE (p.amps[0], nullptr);
    ASSERT_NE (p.amps[0]->plugin, nullptr);

    baterPeriodo (p, 420.0);

    EXPECT_NEAR (tempoDoPlugin (*vagaDe (p, "pedal-tap")), 420.0, 1.0e-3);
    EXPECT_NEAR (tempoDoPlugin (*vagaDe (p, "tap-ganho")), 420.0, 1.0e-3) << "ganho at 1 of 4 is index 0";
    EXPECT_NEAR (tempoDoPlugin (*vagaDe (p, "tap-sem-parametro")), 500.0, 1.0e-3);
    EXPECT_NEAR (tempoDoPlugin (*p.amps[0]), 500.0, 1.0e-3) << "an amplifier's time is never written";
}

TEST (TapTempo, TextoComPontoDecimalEmQualquerLocalidade)
{
    // Under a decimal-comma C++ locale JUCE's own String (375.0f, 1) gives "375,0":
    // its stream takes the global locale despite the classic one on its buffer.
    {
        const LocalidadeComVirgula virgula;

        struct Caso { float ms; const char* texto; };
        const Caso casos[] = { { 375.0f, "375.0" }, { 281.25f, "281.2" }, { 20.0f, "20.0" }, { 1234.56f, "1234.6" },
                               { 0.04f, "0.0" }, { 10000.0f, "10000.0" } };

        for (auto& caso : casos)
            EXPECT_EQ (CorvanaProcessor::textoTempoTap (caso.ms), caso.texto);

        const auto enorme = CorvanaProcessor::textoTempoTap (3.0e38f);
        EXPECT_TRUE (enorme.endsWith (".0")) << enorme;
        EXPECT_FALSE (enorme.containsAnyOf ("eE,")) << enorme;
    }

    // Through the pedal's own parsing, which stops at a comma ("281,2" would be 281).
    instalarTap();
    BoardTeste board;
    auto& p = *board.processador;
    p.adicionarPedal ("pedal-tap", 0);
    board.preparar (48000.0, 64);
    auto* vaga = vagaDe (p, "pedal-tap");
    ASSERT_NE (vaga, nullptr);
    definirNormalizado (*vaga, "divisao", 0.5f);

    {
        const LocalidadeComVirgula virgula;
        baterPeriodo (p, 375.0);
    }

    // Read back with the classic locale: the fixture writes its state with JUCE's
    // locale-following number text.
    EXPECT_NEAR (tempoDoPlugin (*vaga), 281.2, 1.0e-3);
}

TEST (TapTempo, TempoNaoFinitoEIgnoradoENegativoQuerDizerAgora)
{
    CorvanaProcessor p;
    ContadorOuvinte ouvinte;
    p.ouvintes.add (&ouvinte);

    p.registrarTap (1000.0);
    p.registrarTap (1500.0);
    ASSERT_FLOAT_EQ (p.periodoTapMs, 500.0f);

    for (double t : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (t);
        p.registrarTap (t);
        EXPECT_EQ (p.contagemTap, 2);
        EXPECT_FLOAT_EQ (p.periodoTapMs, 500.0f);
        EXPECT_EQ (ouvinte.midi, 2);
    }

    const double antes = Plataforma::milissegundos();
    p.registrarTap (-1.0);
    const double depois = Plataforma::milissegundos();
    EXPECT_EQ (p.contagemTap, 1) << "now is long after 1500 ms: a restart";
    EXPECT_GE (p.temposTap[0], antes);
    EXPECT_LE (p.temposTap[0], depois);
    EXPECT_FLOAT_EQ (p.periodoTapMs, 500.0f);

    p.ouvintes.remove (&ouvinte);
}
