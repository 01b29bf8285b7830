// The fixture bundles are real VST3 plug-ins: loaded through JUCE's VST3 format,
// they process audio as their behaviour file says and report in their state
// what reached them.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "fixtures/Fixtures.h"

namespace
{
    /** Fills channel c with the constant valores[c]. */
    void preencher (juce::AudioBuffer<float>& b, std::initializer_list<float> valores)
    {
        int c = 0;

        for (auto v : valores)
            if (c < b.getNumChannels())
                juce::FloatVectorOperations::fill (b.getWritePointer (c++), v, b.getNumSamples());
    }
}

TEST (FixturePedal, GanhoCarregaPeloFormatoVst3EProcessa)
{
    juce::String erro;
    auto plugin = Fixtures::carregar ("Ganho", 48000.0, 64, erro);
    ASSERT_NE (plugin, nullptr) << erro;

    plugin->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    preencher (buffer, { 0.5f, -0.25f });
    plugin->processBlock (buffer, midi);

    EXPECT_FLOAT_EQ (buffer.getSample (0, 10), 0.5f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 10), -0.25f);

    // The "ganho" parameter is published under the number JUCE derives from its
    // string identifier, and scales the output (0..4, normalised).
    auto* ganho = Fixtures::parametro (*plugin, "ganho");
    ASSERT_NE (ganho, nullptr);
    ganho->setValue (0.5f);
    preencher (buffer, { 0.5f, -0.25f });
    plugin->processBlock (buffer, midi);
    EXPECT_NEAR (buffer.getSample (0, 10), 1.0f, 1.0e-5f);

    const auto estado = Fixtures::estado (*plugin);
    ASSERT_NE (estado, nullptr);
    EXPECT_EQ (estado->getStringAttribute ("comportamento"), "ganho");
    EXPECT_EQ (estado->getIntAttribute ("processos"), 2);
    EXPECT_EQ (estado->getIntAttribute ("preparos"), 1);
    EXPECT_EQ (estado->getIntAttribute ("bloco"), 64);
    EXPECT_EQ (estado->getStringAttribute ("layout"), "2|2");
    plugin->releaseResources();
}

TEST (FixturePedal, DoisPacotesDiferentesConvivemNoMesmoProcesso)
{
    juce::String erro;
    auto atraso = Fixtures::carregar ("Atraso64", 48000.0, 128, erro);
    ASSERT_NE (atraso, nullptr) << erro;
    auto inversor = Fixtures::carregar ("Inversor", 48000.0, 128, erro);
    ASSERT_NE (inversor, nullptr) << erro;

    atraso->prepareToPlay (48000.0, 128);
    inversor->prepareToPlay (48000.0, 128);
    EXPECT_EQ (atraso->getLatencySamples(), 64);
    EXPECT_EQ (inversor->getLatencySamples(), 0);

    juce::AudioBuffer<float> a (2, 128), b (2, 128);
    juce::MidiBuffer midi;
    a.clear();
    a.setSample (0, 0, 1.0f);
    preencher (b, { 0.5f, 0.5f });
    atraso->processBlock (a, midi);
    inversor->processBlock (b, midi);

    EXPECT_FLOAT_EQ (a.getSample (0, 0), 0.0f);
    EXPECT_FLOAT_EQ (a.getSample (0, 64), 1.0f);
    EXPECT_FLOAT_EQ (b.getSample (0, 3), -0.5f);
    EXPECT_EQ (Fixtures::estado (*atraso)->getStringAttribute ("comportamento"), "ganho");
}
