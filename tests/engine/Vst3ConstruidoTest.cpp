/*
 * Loads the built VST3 bundle through JUCE's plug-in host and checks it from the outside: its
 * description and buses, its program list, its first parameters and its audio. The fixture makes a
 * new instance before each test and drops it afterwards, so a parameter changed in one test does
 * not reach the next. Parameters are addressed by index with normalised values. In the audio test,
 * the last block that comes out is compared with the same stretch of signal generated again.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include "support/AjudaProcessador.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
#pragma GCC diagnostic pop

namespace
{
    /** Loads the built Corvana.vst3 in-process, as a DAW would. */
    struct Vst3Construido : public ::testing::Test
    {
        void SetUp() override
        {
            // A VST3 bundle keeps its binary in Contents, inside an architecture folder, so three
            // parents up from the binary is the bundle itself.
            const auto bundle = juce::File (CORVANA_VST3_CONSTRUIDO).getParentDirectory().getParentDirectory().getParentDirectory();
            ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

            juce::OwnedArray<juce::PluginDescription> tipos;
            formato.findAllTypesForFile (tipos, bundle.getFullPathName());
            // A fatal failure here leaves SetUp before tipos[0] is dereferenced.
            ASSERT_EQ (tipos.size(), 1);
            descricao = *tipos[0];

            juce::String erro;
            plugin = formato.createInstanceFromDescription (descricao, 48000.0, 256, erro);
            ASSERT_NE (plugin, nullptr) << erro;
        }

        void TearDown() override
        {
            // GoogleTest runs TearDown even after a fatal failure in SetUp, so there may be no
            // instance to release.
            if (plugin != nullptr)
                plugin->releaseResources();

            plugin.reset();
        }

        // JUCE's array gives a null pointer for an index past its end, so the index must be below
        // the parameter count.
        juce::AudioProcessorParameter* parametro (int indice) { return plugin->getParameters()[indice]; }

        void definir (int indice, float normalizado)
        {
            parametro (indice)->setValueNotifyingHost (normalizado);
        }

        /** Runs blocks of a stereo signal with different left and right; returns the last one. */
        juce::AudioBuffer<float> rodar (int blocos, int bloco = 256)
        {
            // processBlock writes its output over the input, so the buffer is refilled on each
            // pass. With blocos at 0 nothing would fill it.
            juce::AudioBuffer<float> buffer (2, bloco);
            juce::MidiBuffer midi;

            for (int b = 0; b < blocos; ++b)
            {
                // The offset carries the signal on from block to block. The block returned starts
                // at (blocos - 1) * bloco, which is where callers start the expected signal.
                ajuda::encherSinal (buffer, 2, b * bloco);
                plugin->processBlock (buffer, midi);
            }

            return buffer;
        }

        juce::VST3PluginFormat formato;
        juce::PluginDescription descricao;
        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };
}

TEST_F (Vst3Construido, DescricaoBarramentosEMidi)
{
    EXPECT_EQ (descricao.name, "Corvana");
    EXPECT_EQ (descricao.pluginFormatName, "VST3");
    EXPECT_TRUE (descricao.category.startsWith ("Fx")) << descricao.category;
    EXPECT_FALSE (descricao.isInstrument);
    EXPECT_EQ (descricao.version, "0.5.0");

    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Entrada");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Saida");
    EXPECT_EQ (plugin->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

// What a validator's program scan reads: the program lists of the component's
// unit information, and every program's name. JUCE's host lists program names
// only for plug-ins with a program-change parameter (more than one program), so
// the scan goes to the interface itself.
TEST_F (Vst3Construido, ProgramaUnicoTemNome)
{
    using namespace Steinberg;

    struct Visitante : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& cliente) override
        {
            // The pointer is borrowed from the plug-in instance, so it is not released here.
            componente = static_cast<Vst::IComponent*> (cliente.getIComponentPtr());
        }

        Vst::IComponent* componente = nullptr;
    } visitante;

    plugin->getExtensions (visitante);
    auto* componente = visitante.componente;
    ASSERT_NE (componente, nullptr);

    Vst::IUnitInfo* unidades = nullptr;
    // A successful queryInterface hands over a counted reference, given back by the release at the
    // end.
    ASSERT_EQ (componente->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&unidades)), kResultOk);
    ASSERT_NE (unidades, nullptr);

    ASSERT_EQ (unidades->getProgramListCount(), 1);
    Vst::ProgramListInfo lista {};
    ASSERT_EQ (unidades->getProgramListInfo (0, lista), kResultOk);
    ASSERT_EQ (lista.programCount, 1);

    // Zeroed, so it still reads as an empty string if the call below fails.
    Vst::String128 nome {};
    // Names are looked up by the list's id, not by its index.
    EXPECT_EQ (unidades->getProgramName (lista.id, 0, nome), kResultOk);
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (nome))), "Corvana");

    unidades->release();
}

TEST_F (Vst3Construido, OsQuatroPrimeirosParametrosEmOrdem)
{
    // A null text means that end of the range is not compared in the loop.
    struct Linha { const char* nome; float padrao; const char* textoMin; const char* textoMax; const char* rotulo; };
    // Defaults are normalised: 0.75 of -36 to 12 dB is -36 + 0.75 * 48 = 0 dB.
    const Linha tabela[] = {
        { "Entrada",           0.5f,  "-24.0", "24.0", "dB" },
        { "Saida",             0.75f, "-36.0", "12.0", "dB" },
        { "Bypass",            0.0f,  nullptr, nullptr, "" },
        { "Canais da entrada", 0.0f,  "Mono (entradas 1 + 2)", nullptr, "" },
    };

    ASSERT_GE (plugin->getParameters().size(), 4);

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (tabela[i].nome);
        auto* p = parametro (i);
        EXPECT_EQ (p->getName (100), tabela[i].nome);
        EXPECT_NEAR (p->getDefaultValue(), tabela[i].padrao, 1e-6f);
        EXPECT_NEAR (p->getValue(), tabela[i].padrao, 1e-6f);
        EXPECT_EQ (p->getLabel(), tabela[i].rotulo);

        if (tabela[i].textoMin != nullptr)
            EXPECT_EQ (p->getText (0.0f, 100), tabela[i].textoMin);

        if (tabela[i].textoMax != nullptr)
            EXPECT_EQ (p->getText (1.0f, 100), tabela[i].textoMax);
    }

    // The accented text is not ASCII, so it goes through fromUTF8 rather than the table's plain
    // literals.
    EXPECT_EQ (parametro (3)->getText (1.0f, 100), juce::String::fromUTF8 ("Estéreo"));
    EXPECT_TRUE (parametro (2)->isBoolean() || parametro (2)->getNumSteps() == 2);
}

TEST_F (Vst3Construido, AudioAtravesDoPlugin)
{
    plugin->prepareToPlay (48000.0, 256);

    // "Estereo" at 0 dB: left and right pass sample-exact.
    definir (3, 1.0f);
    auto saida = rodar (4);
    juce::AudioBuffer<float> esperado (2, 256);
    ajuda::encherSinal (esperado, 2, 3 * 256);

    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 256; ++k)
            ASSERT_EQ (saida.getSample (c, k), esperado.getSample (c, k)) << c << " " << k;

    // "Saida" at -6 dB scales by 10^(-0.3) once the 30 ms ramp is over.
    definir (1, (-6.0f + 36.0f) / 48.0f);
    // Ten blocks are 2560 samples. The one compared starts at 2304, or 48 ms, after the ramp's
    // 1440 samples.
    saida = rodar (10);
    ajuda::encherSinal (esperado, 2, 9 * 256);
    const float fator = std::pow (10.0f, -0.3f);

    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 256; ++k)
            ASSERT_NEAR (saida.getSample (c, k), esperado.getSample (c, k) * fator, 1e-6f) << c << " " << k;

    // Bypass passes the conditioned input: here mode "Mono (entrada 2)" at 0 dB out.
    definir (1, 0.75f);
    // Four evenly spaced modes sit at 0, 1/3, 2/3 and 1, so 2/3 selects index 2.
    definir (3, 2.0f / 3.0f);
    definir (2, 1.0f);
    saida = rodar (10);
    ajuda::encherSinal (esperado, 2, 9 * 256);

    // Both outputs are compared with input channel 1, the second one, since the mono mode feeds it
    // to both sides.
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 256; ++k)
            ASSERT_NEAR (saida.getSample (c, k), esperado.getSample (1, k), 1e-6f) << c << " " << k;
}
