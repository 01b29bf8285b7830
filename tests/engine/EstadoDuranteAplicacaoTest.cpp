// What the host and the board's own bookkeeping see while a board is being
// applied. The reused "ganho" runs a nested message loop while its settings
// load; the application holds the chain emptied then (and for a host state the
// store already cleared). Inside that loop a host thread asks for the state, the
// rebuild of the host's last-resort state comes due, and a pedal already placed
// on the new board changes its latency. The host must get the board being
// applied, the last-resort state must not become the half-built board, and the
// latency change must be followed once the board is in place.

#include <thread>

#include "EdicaoTeste.h"
#include "support/EstadoTeste.h"
#include "support/AudioRodando.h"
#include "support/LacoAninhado.h"

namespace
{
    enum class Externa
    {
        preset,                    ///< carregarPreset
        estadoNaThreadDeMensagens, ///< setStateInformation on the message thread, applied at once
        estadoDeOutraThread        ///< setStateInformation on a host thread, applied by the update
    };

    struct Caso
    {
        const char* nome;
        Externa externa;
        const char* presetEsperado;
    };

    void PrintTo (const Caso& c, std::ostream* os) { *os << c.nome; }

    edicao::Lista elementos (const juce::XmlElement* xml, const char* tipo)
    {
        edicao::Lista ids;

        if (xml != nullptr)
            for (auto* filho : xml->getChildWithTagNameIterator (tipo))
                ids.push_back (filho->getStringAttribute ("id").toStdString());

        return ids;
    }

    edicao::Lista pedaisDe (const juce::ValueTree& arvore)
    {
        edicao::Lista ids;

        for (const auto& filho : arvore)
            if (filho.hasType ("Pedal"))
                ids.push_back (filho.getProperty ("id").toString().toStdString());

        return ids;
    }

    juce::ValueTree ultimoEstado (CorvanaProcessor& p)
    {
        const juce::ScopedLock trava (p.travaUltimoEstado);
        return p.ultimoEstado;
    }

    double parametroDe (const juce::XmlElement* xml, const char* id)
    {
        if (xml != nullptr)
            if (auto* params = xml->getChildByName ("PARAMS"))
                if (auto* param = params->getChildByAttribute ("id", id))
                    return param->getDoubleAttribute ("value");

        return std::nan ("");
    }

    class EstadoDuranteAplicacao : public ::testing::TestWithParam<Caso> {};

    constexpr int latenciaNova = 400;
}

TEST_P (EstadoDuranteAplicacao, HostRecebeOBoardQueEstaSendoAplicado)
{
    const auto& caso = GetParam();
    edicao::instalar ({ "Ganho", "Inversor", "Atraso64", "LatenciaVariavel" });

    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 64));

    // The board that arrives: a latency pedal, the gain and the inverter, with
    // the delay's settings remembered.
    p.adicionarPedal ("atraso-64", 0);
    p.removerPedal (0);
    p.adicionarPedal ("latencia-variavel", 0);
    p.adicionarPedal ("ganho", 1);
    p.adicionarPedal ("inversor", 2);
    ASSERT_EQ (p.cadeia.size(), 3u);
    edicao::definirGanho (*p.cadeia[1], 3.0f);
    ASSERT_TRUE (p.salvarPreset ("Palco"));
    p.nomePreset = "Projeto";
    const auto chegando = EstadoTeste::estadoHost (p);

    // The board it replaces: the same latency pedal and gain (both reused), no
    // inverter. The host state clears the store; the preset keeps the delay's
    // entry and takes back the inverter's.
    p.removerPedal (2);
    p.nomePreset = {};
    edicao::definirGanho (*p.cadeia[1], 2.0f);
    auto& variavel = *p.cadeia[0];
    AmbienteTeste::bombearMensagens (CorvanaProcessor::intervaloEstadoHostMs + 200);
    ASSERT_EQ (pedaisDe (ultimoEstado (p)), (edicao::Lista { "latencia-variavel", "ganho" }));
    ASSERT_EQ (p.getLatencySamples(), 64);

    AudioRodando audio (p, {}, std::chrono::microseconds (500));

    auto* parametro = CorvanaProcessor::encontrarParametroHospedado (*p.cadeia[1]->plugin, "ganho");
    ASSERT_NE (parametro, nullptr);
    LacoAninhado laco;
    parametro->addListener (&laco);

    juce::MemoryBlock resposta;
    edicao::Lista ultimoDentro;
    bool respondeuDentro = false;

    laco.aoEntrar = [&]
    {
        // The host moves a parameter, then asks from a thread of its own.
        ajuda::definir (p, "saida", -12.0f);
        std::atomic<bool> respondido { false };
        std::thread host ([&]
        {
            p.getStateInformation (resposta);
            respondido = true;
        });

        // The pedal already placed on the new board changes its latency.
        auto* latencia = Fixtures::parametro (*variavel.plugin, "latencia");
        ASSERT_NE (latencia, nullptr);
        latencia->setValueNotifyingHost ((float) latenciaNova / 4096.0f);

        // Long enough for the last-resort rebuild asked for below to come due.
        const auto inicio = juce::Time::getMillisecondCounterHiRes();
        respondeuDentro = AmbienteTeste::esperarAte ([&]
        {
            return respondido.load()
                && juce::Time::getMillisecondCounterHiRes() - inicio > CorvanaProcessor::intervaloEstadoHostMs + 150;
        }, 10000);
        host.join();
        ultimoDentro = pedaisDe (ultimoEstado (p));
    };

    // A board change just before: the last-resort rebuild comes due inside.
    p.reconstrutorEstado.marcar();

    switch (caso.externa)
    {
        case Externa::preset:
            EXPECT_TRUE (p.carregarPreset (CorvanaProcessor::listarPresets()[0]));
            break;
        case Externa::estadoNaThreadDeMensagens:
            p.setStateInformation (chegando.getData(), (int) chegando.getSize());
            break;
        case Externa::estadoDeOutraThread:
        {
            std::thread host ([&] { p.setStateInformation (chegando.getData(), (int) chegando.getSize()); });
            host.join();
            EXPECT_TRUE (AmbienteTeste::esperarAte ([&] { return laco.disparou && ! laco.dentro; }, 10000));
            break;
        }
    }

    ASSERT_TRUE (laco.disparou);
    EXPECT_TRUE (respondeuDentro);

    const edicao::Lista esperado { "latencia-variavel", "ganho", "inversor" };
    EXPECT_EQ (edicao::idsDaCadeia (p), esperado);

    // The host got the board being applied, with the parameter it had moved.
    const auto xml = EstadoTeste::xmlDe (resposta);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (elementos (xml.get(), "Pedal"), esperado);
    EXPECT_EQ (elementos (xml.get(), "Gaveta"), (edicao::Lista { "atraso-64" }));
    EXPECT_EQ (xml->getStringAttribute ("preset"), caso.presetEsperado);
    EXPECT_EQ (xml->getStringAttribute ("modificado"), "0");
    EXPECT_NEAR (parametroDe (xml.get(), "saida"), -12.0, 1.0e-4);

    // Applied again, it gives the same board.
    {
        CorvanaProcessor outro;
        outro.setStateInformation (resposta.getData(), (int) resposta.getSize());
        EXPECT_EQ (edicao::idsDaCadeia (outro), esperado);
        EXPECT_EQ (edicao::chavesDaGaveta (outro), (edicao::Lista { "atraso-64" }));
    }

    // The last-resort state was not rebuilt from the half-built board, and is
    // rebuilt from the applied one.
    EXPECT_EQ (ultimoDentro, (edicao::Lista { "latencia-variavel", "ganho" }));
    EXPECT_TRUE (AmbienteTeste::esperarAte ([&] { return pedaisDe (ultimoEstado (p)) == esperado; }, 3000));

    // The latency change reported during the application is followed after it.
    ASSERT_EQ (variavel.plugin->getLatencySamples(), latenciaNova);
    EXPECT_TRUE (AmbienteTeste::esperarAte ([&] { return p.getLatencySamples() == latenciaNova; }, 3000))
        << p.getLatencySamples();

    audio.terminar();
    parametro->removeListener (&laco);
}

INSTANTIATE_TEST_SUITE_P (Casos, EstadoDuranteAplicacao, ::testing::Values (
    Caso { "Preset",                    Externa::preset,                    "Palco" },
    Caso { "EstadoNaThreadDeMensagens", Externa::estadoNaThreadDeMensagens, "Projeto" },
    Caso { "EstadoDeOutraThread",       Externa::estadoDeOutraThread,       "Projeto" }),
    [] (const ::testing::TestParamInfo<Caso>& i) { return std::string (i.param.nome); });
