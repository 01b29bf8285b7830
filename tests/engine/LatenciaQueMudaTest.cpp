// A hosted pedal whose latency changes after the board was prepared: through its
// own parameter, through a preset that reuses its slot, or through a host state.
// The board must follow: the latency it reports, the alignment of the two paths
// at a merge, the dry delay of the pedal while it is off and the bypass delay.

#include <gtest/gtest.h>

#include "support/AmbienteTeste.h"
#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    constexpr int posicaoImpulso = 1000;
    constexpr int totalAmostras = 4096;
    constexpr int latenciaInicial = 64;   // the fixture's default
    constexpr int latenciaNova = 400;     // above path B's 256: the slower path changes side
    constexpr int blocoHost = 64;
    const char* const idVariavel = "latencia-variavel";

    enum class Mudanca { parametro, preset, estadoHost };
    const char* const nomesMudanca[] = { "Parametro", "Preset", "EstadoHost" };

    void PrintTo (Mudanca m, std::ostream* saida) { *saida << nomesMudanca[(int) m]; }

    enum class Board
    {
        caminhosInvertidos, // split, A: the variable pedal, B: 256 + inverter, merge
        pedalDesligado,     // the variable pedal alone, switched off
        boardEmBypass       // the variable pedal alone, on, the whole board bypassed
    };

    struct Caso
    {
        const char* nome;
        Board board;
        int latenciaAntes;  // reported before the change
        int latenciaDepois; // reported after it: the latency walk of the board
        bool cancela;       // every output sample is exactly zero
    };

    void PrintTo (const Caso& caso, std::ostream* saida) { *saida << caso.nome; }

    void instalar()
    {
        for (auto* nome : { "LatenciaVariavel", "Juncao", "Atraso256", "Inversor" })
            ASSERT_TRUE (FixturesPedais::instalarFixture (nome).isDirectory()) << nome;

        ASSERT_TRUE (FixturesPedais::instalarVariante ("Divisor", "DivisorInteiro",
            R"({"comportamento":"divisor","ganhoB":1})",
            R"({"id":"divisor-inteiro","nome":"Divisor Inteiro","estereo":true,"roteamento":"divisor"})").isDirectory());
    }

    Slot& montar (BoardTeste& board, Board tipo)
    {
        if (tipo != Board::caminhosInvertidos)
        {
            auto& vaga = board.adicionar (idVariavel, 0, tipo != Board::pedalDesligado);

            if (tipo == Board::boardEmBypass)
                board.definirParametro ("bypass", 1.0f);

            return vaga;
        }

        board.adicionar ("divisor-inteiro");
        auto& vaga = board.adicionar (idVariavel, 0);
        board.adicionar ("atraso-256", 1);
        board.adicionar ("inversor", 1);
        board.adicionar ("juncao");
        return vaga;
    }

    /** Sets the variable pedal's own "latencia" parameter, as its editor would. */
    void definirLatencia (Slot& vaga, int amostras)
    {
        auto* parametro = Fixtures::parametro (*vaga.plugin, "latencia");
        ASSERT_NE (parametro, nullptr);
        parametro->setValueNotifyingHost ((float) amostras / 4096.0f);
    }

    /** Until the hosted pedal itself reports this latency. */
    bool pedalReporta (Slot& vaga, int amostras)
    {
        return AmbienteTeste::esperarAte ([&] { return vaga.plugin->getLatencySamples() == amostras; });
    }

    bool boardReporta (BoardTeste& board, int amostras)
    {
        return AmbienteTeste::esperarAte ([&] { return board.processador->getLatencySamples() == amostras; });
    }

    std::string nomeDoCaso (const ::testing::TestParamInfo<std::tuple<Mudanca, Caso>>& info)
    {
        return std::string (nomesMudanca[(int) std::get<0> (info.param)]) + "_" + std::get<1> (info.param).nome;
    }

    class LatenciaQueMuda : public ::testing::TestWithParam<std::tuple<Mudanca, Caso>> {};
}

TEST_P (LatenciaQueMuda, BoardSegueONovoAtraso)
{
    const auto [mudanca, caso] = GetParam();
    instalar();

    BoardTeste board;
    auto& variavel = montar (board, caso.board);
    ASSERT_NE (variavel.plugin, nullptr);
    board.preparar (48000.0, blocoHost);
    ASSERT_EQ (board.processador->getLatencySamples(), caso.latenciaAntes);

    juce::AudioBuffer<float> silencio (2, 1024);
    silencio.clear();
    board.processar (silencio, blocoHost);

    auto& p = *board.processador;

    if (mudanca == Mudanca::parametro)
    {
        definirLatencia (variavel, latenciaNova);
        ASSERT_TRUE (pedalReporta (variavel, latenciaNova));
        EXPECT_TRUE (boardReporta (board, caso.latenciaDepois)) << p.getLatencySamples();
    }
    else
    {
        // The board is saved with the new latency, then the pedal goes back to its
        // old one and the board follows; loading what was saved reuses the slot.
        definirLatencia (variavel, latenciaNova);
        ASSERT_TRUE (pedalReporta (variavel, latenciaNova));
        ASSERT_TRUE (boardReporta (board, caso.latenciaDepois));

        juce::MemoryBlock estadoHost;
        juce::File preset;

        if (mudanca == Mudanca::preset)
        {
            ASSERT_TRUE (p.salvarPreset ("Latencia"));
            preset = CorvanaProcessor::pastaPresets().getChildFile ("Latencia.corvset");
        }
        else
        {
            p.getStateInformation (estadoHost);
        }

        definirLatencia (variavel, latenciaInicial);
        ASSERT_TRUE (pedalReporta (variavel, latenciaInicial));
        ASSERT_TRUE (boardReporta (board, caso.latenciaAntes));

        if (mudanca == Mudanca::preset)
        {
            ASSERT_TRUE (p.carregarPreset (preset));
        }
        else
        {
            p.setStateInformation (estadoHost.getData(), (int) estadoHost.getSize());
            p.handleUpdateNowIfNeeded();
        }

        ASSERT_EQ (p.cadeia.size(), caso.board == Board::caminhosInvertidos ? 5u : 1u);
        ASSERT_EQ (p.indiceDe (&variavel), caso.board == Board::caminhosInvertidos ? 1 : 0) << "slot not reused";
        ASSERT_EQ (variavel.plugin->getLatencySamples(), latenciaNova);

        // Read again when the settings went in, not some time later.
        EXPECT_EQ (p.getLatencySamples(), caso.latenciaDepois);
    }

    const auto saida = board.processar (BoardTeste::impulso (totalAmostras, posicaoImpulso), blocoHost);

    for (int canal = 0; canal < 2; ++canal)
        for (int k = 0; k < totalAmostras; ++k)
        {
            const bool noImpulso = ! caso.cancela && k == posicaoImpulso + caso.latenciaDepois;
            ASSERT_EQ (saida.getSample (canal, k), noImpulso ? 1.0f : 0.0f) << "canal " << canal << ", amostra " << k;
        }
}

INSTANTIATE_TEST_SUITE_P (Latencia, LatenciaQueMuda, ::testing::Combine (
    ::testing::Values (Mudanca::parametro, Mudanca::preset, Mudanca::estadoHost),
    ::testing::Values (
        Caso { "CaminhosInvertidosCancelam", Board::caminhosInvertidos, 256, latenciaNova, true },
        Caso { "AtrasoSecoDoPedalDesligado", Board::pedalDesligado, latenciaInicial, latenciaNova, false },
        Caso { "AtrasoDoBypass", Board::boardEmBypass, latenciaInicial, latenciaNova, false })),
    nomeDoCaso);
