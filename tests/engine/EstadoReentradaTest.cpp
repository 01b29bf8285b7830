// A board application runs hosted plug-ins' code while it holds the chain: a
// plug-in may run the message loop while it is created or while it loads its
// settings. Whatever that loop delivers (the MIDI dispatcher's tick with a
// program change, a host state left pending) must not start a second
// application inside the first: it waits until the first has ended, and then
// it is applied. Here the reused "ganho" fixture runs a nested message loop from
// the notice its hosted parameter sends while its settings are loaded.

#include <thread>

#include "EdicaoTeste.h"
#include "support/EstadoTeste.h"
#include "support/LacoAninhado.h"

namespace
{
    /** What arrives while the outer application runs. */
    enum class Chegada
    {
        trocaDePrograma,           ///< a program change in an audio block, drained by the dispatcher
        estadoDeOutraThread,       ///< a host state from a host thread, left pending
        estadoNaThreadDeMensagens  ///< a host state given on the message thread itself
    };

    struct Caso
    {
        const char* nome;
        bool externaEhPreset;  ///< the outer application: a preset load, or a host state
        Chegada chegada;
    };

    void PrintTo (const Caso& c, std::ostream* os) { *os << c.nome; }

    class EstadoReentrada : public ::testing::TestWithParam<Caso> {};
}

TEST_P (EstadoReentrada, ChegadaDuranteAAplicacaoEsperaEDepoisVale)
{
    const auto& caso = GetParam();
    edicao::instalar ({ "Ganho", "Inversor", "Atraso64" });

    LacoAninhado laco;
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 256));

    // The program change's target: preset 1 (the list is "0 Ganho", "1 Atraso").
    p.adicionarPedal ("atraso-64", 0);
    ASSERT_TRUE (p.salvarPreset ("1 Atraso"));

    // The host state that arrives.
    p.novoBoard();
    p.adicionarPedal ("atraso-64", 0);
    p.adicionarPedal ("inversor", 1);
    p.nomePreset = "Projeto";
    const auto chegando = EstadoTeste::estadoHost (p);

    // The outer application reuses the loaded "ganho" and gives it settings.
    p.novoBoard();
    p.adicionarPedal ("ganho", 0);
    ASSERT_EQ (p.cadeia.size(), 1u);
    auto& ganho = *p.cadeia[0];
    edicao::definirGanho (ganho, 3.0f);
    ASSERT_TRUE (p.salvarPreset ("0 Ganho"));
    const auto externo = EstadoTeste::estadoHost (p);
    edicao::definirGanho (ganho, 2.0f);
    AmbienteTeste::bombearMensagens (50);

    auto* parametro = CorvanaProcessor::encontrarParametroHospedado (*ganho.plugin, "ganho");
    ASSERT_NE (parametro, nullptr);
    parametro->addListener (&laco);

    laco.aoEntrar = [&]
    {
        switch (caso.chegada)
        {
            case Chegada::trocaDePrograma:
            {
                std::thread audio ([&]
                {
                    juce::AudioBuffer<float> buffer (2, 256);
                    buffer.clear();
                    juce::MidiBuffer midi;
                    midi.addEvent (juce::MidiMessage::programChange (1, 1), 10);
                    p.processBlock (buffer, midi);
                });
                audio.join();
                break;
            }
            case Chegada::estadoDeOutraThread:
            {
                std::thread host ([&] { p.setStateInformation (chegando.getData(), (int) chegando.getSize()); });
                host.join();
                break;
            }
            case Chegada::estadoNaThreadDeMensagens:
                p.setStateInformation (chegando.getData(), (int) chegando.getSize());
                break;
        }
    };

    // A board change announced while the outer application is still running is
    // a second application inside it.
    edicao::Registro registro;
    int avisosDentro = 0;
    registro.aoMudar = [&] { avisosDentro += laco.dentro ? 1 : 0; };
    p.ouvintes.add (&registro);

    if (caso.externaEhPreset)
        EXPECT_TRUE (p.carregarPreset (CorvanaProcessor::listarPresets()[0]));
    else
        p.setStateInformation (externo.getData(), (int) externo.getSize());

    ASSERT_TRUE (laco.disparou);
    EXPECT_EQ (avisosDentro, 0);

    // What arrived is applied after the outer application, as if it came later.
    const bool programa = caso.chegada == Chegada::trocaDePrograma;
    const edicao::Lista esperado = programa ? edicao::Lista { "atraso-64" } : edicao::Lista { "atraso-64", "inversor" };
    const juce::String nomeEsperado = programa ? "1 Atraso" : "Projeto";

    EXPECT_TRUE (AmbienteTeste::esperarAte ([&] { return edicao::idsDaCadeia (p) == esperado && p.nomePreset == nomeEsperado; },
                                            3000));
    EXPECT_EQ (edicao::idsDaCadeia (p), esperado);
    EXPECT_EQ (p.nomePreset, nomeEsperado);

    // Every slot the render list reaches is on the board.
    {
        const juce::SpinLock::ScopedLockType trava (p.travaRender);
        ASSERT_EQ (p.listaRender.passos.size(), p.cadeia.size());

        for (size_t i = 0; i < p.cadeia.size(); ++i)
            EXPECT_EQ (p.listaRender.passos[i], p.cadeia[i].get());
    }

    p.ouvintes.remove (&registro);
}

INSTANTIATE_TEST_SUITE_P (Casos, EstadoReentrada, ::testing::Values (
    Caso { "PresetETrocaDePrograma",          true,  Chegada::trocaDePrograma },
    Caso { "EstadoETrocaDePrograma",          false, Chegada::trocaDePrograma },
    Caso { "PresetEEstadoDeOutraThread",      true,  Chegada::estadoDeOutraThread },
    Caso { "EstadoEEstadoNaThreadDeMensagens", false, Chegada::estadoNaThreadDeMensagens }),
    [] (const ::testing::TestParamInfo<Caso>& i) { return std::string (i.param.nome); });
