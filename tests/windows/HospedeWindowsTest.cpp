// Corvana.vst3 as a Windows host loads it: by the library file inside the
// bundle, in this process. Its parameters and buses, and audio through a board
// holding a Windows fixture pedal, with and without the board's bypass.

#include <utility>
#include <gtest/gtest.h>

#include "AmbienteWindows.h"
#include "fixtures/Fixtures.h"

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> carregarCorvana (juce::String& erro)
    {
        return Fixtures::carregarDe (juce::File (CORVANA_VST3_CONSTRUIDO), 48000.0, 256, erro);
    }

    /** The board's own state inside the block JUCE's VST3 host gives
        (<VST3PluginState> with the component's block under <IComponent>). */
    std::unique_ptr<juce::XmlElement> estadoCorvana (juce::AudioProcessor& plugin)
    {
        juce::MemoryBlock bloco, componente;
        plugin.getStateInformation (bloco);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (bloco.getData(), (int) bloco.getSize());

        if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr
            || ! componente.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()))
            return nullptr;

        return juce::AudioProcessor::getXmlFromBinary (componente.getData(), (int) componente.getSize());
    }

    /** Gives the hosted board this state, wrapped as JUCE's VST3 host expects it. */
    void definirEstadoCorvana (juce::AudioProcessor& plugin, const juce::XmlElement& corvana)
    {
        juce::MemoryBlock componente, bloco;
        juce::AudioProcessor::copyXmlToBinary (corvana, componente);

        juce::XmlElement envelope ("VST3PluginState");
        envelope.createNewChildElement ("IComponent")->addTextElement (componente.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (envelope, bloco);
        plugin.setStateInformation (bloco.getData(), (int) bloco.getSize());
    }
}

TEST (HospedeWindows, CarregaCorvanaComParametrosEBarramentos)
{
    juce::String erro;
    auto corvana = carregarCorvana (erro);
    ASSERT_NE (corvana, nullptr) << erro;

    EXPECT_EQ (corvana->getName(), "Corvana");
    EXPECT_TRUE (corvana->acceptsMidi());
    EXPECT_FALSE (corvana->producesMidi());
    EXPECT_EQ (corvana->getPluginDescription().category, "Fx");

    for (auto* id : { "entrada", "saida", "bypass", "entrada_canais" })
        EXPECT_NE (Fixtures::parametro (*corvana, id), nullptr) << id;

    ASSERT_EQ (corvana->getBusCount (true), 1);
    ASSERT_EQ (corvana->getBusCount (false), 1);
    EXPECT_EQ (corvana->getBus (true, 0)->getName(), "Entrada");
    EXPECT_EQ (corvana->getBus (false, 0)->getName(), "Saida");
    EXPECT_EQ (corvana->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (corvana->getMainBusNumOutputChannels(), 2);
}

TEST (HospedeWindows, AudioAtravessaUmBoardComPedalWindows)
{
    ASSERT_NE (Fixtures::instalar ("Inversor", AmbienteWindows::pastaPedaisUsuario()), juce::File());

    juce::String erro;
    auto corvana = carregarCorvana (erro);
    ASSERT_NE (corvana, nullptr) << erro;

    auto estado = estadoCorvana (*corvana);
    ASSERT_NE (estado, nullptr);
    ASSERT_TRUE (estado->hasTagName ("Corvana"));
    auto* pedal = estado->createNewChildElement ("Pedal");
    pedal->setAttribute ("id", "inversor");
    pedal->setAttribute ("ligado", 1);
    definirEstadoCorvana (*corvana, *estado);

    const double taxa = 48000.0;
    const int bloco = 256;
    corvana->setRateAndBufferSizeDetails (taxa, bloco);
    corvana->prepareToPlay (taxa, bloco);

    // The board is applied on the message thread; its pedal is then hosted
    // inside the hosted board.
    ASSERT_TRUE (AmbienteWindows::esperarAte ([&]
    {
        auto atual = estadoCorvana (*corvana);
        return atual != nullptr && atual->getChildByName ("Pedal") != nullptr;
    }));

    juce::AudioBuffer<float> buffer (2, bloco);
    juce::MidiBuffer midi;

    // Enough blocks for any fade to end; then the last block's first samples.
    auto tocar = [&]
    {
        for (int n = 0; n < 40; ++n)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < bloco; ++i)
                    buffer.setSample (c, i, 0.25f);

            corvana->processBlock (buffer, midi);
            AmbienteWindows::esperarAte ([] { return false; }, 2);
        }

        return std::make_pair (buffer.getSample (0, 0), buffer.getSample (1, 0));
    };

    // The pedal inverts the signal.
    const auto invertido = tocar();
    EXPECT_NEAR (invertido.first, -0.25f, 1.0e-4f);
    EXPECT_NEAR (invertido.second, -0.25f, 1.0e-4f);

    // The board's bypass, moved as a host moves a parameter, skips the pedal.
    auto* bypass = Fixtures::parametro (*corvana, "bypass");
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);

    const auto direto = tocar();
    EXPECT_NEAR (direto.first, 0.25f, 1.0e-4f);
    EXPECT_NEAR (direto.second, 0.25f, 1.0e-4f);

    corvana->releaseResources();
}
