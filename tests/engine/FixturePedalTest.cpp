// The fixture bundles are real VST3 plug-ins: loaded through JUCE's VST3 format,
// they process audio as their behaviour file says and report in their state
// what reached them.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "fixtures/Fixtures.h"
#include "support/AmbienteTeste.h"

namespace
{
    /** Fills channel c with the constant valores[c]. */
    void preencher (juce::AudioBuffer<float>& b, std::initializer_list<float> valores)
    {
        // The index moves on only when a channel is written, so values beyond the buffer's
        // channels are dropped, and channels beyond the list keep what they held.
        int c = 0;

        for (auto v : valores)
            if (c < b.getNumChannels())
                juce::FloatVectorOperations::fill (b.getWritePointer (c++), v, b.getNumSamples());
    }
}

TEST (FixturePedal, GanhoCarregaPeloFormatoVst3EProcessa)
{
    // Receives the reason when loading fails, and is printed only by the assertion below. That
    // assertion has to stop the test, since the pointer is used straight after it.
    juce::String erro;
    auto plugin = Fixtures::carregar ("Ganho", 48000.0, 64, erro);
    ASSERT_NE (plugin, nullptr) << erro;

    plugin->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    preencher (buffer, { 0.5f, -0.25f });
    plugin->processBlock (buffer, midi);

    // With the parameter untouched the output equals the input, so the plug-in starts at a gain of
    // 1. The two channels carry different values, so a swap or a copy between them would show.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 10), 0.5f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 10), -0.25f);

    // The "ganho" parameter is published under the number JUCE derives from its
    // string identifier, and scales the output (0..4, normalised).
    auto* ganho = Fixtures::parametro (*plugin, "ganho");
    ASSERT_NE (ganho, nullptr);
    // The host side speaks in normalised values: 0.5 of the range 0 to 4 is a gain of 2, which
    // turns an input of 0.5 into 1.0.
    ganho->setValue (0.5f);
    // Processing is done in place, so the buffer holds the previous output by now and is filled
    // again to give the second block a known input.
    preencher (buffer, { 0.5f, -0.25f });
    plugin->processBlock (buffer, midi);
    EXPECT_NEAR (buffer.getSample (0, 10), 1.0f, 1.0e-5f);

    // The state is read after both blocks, because the counters checked below are a record of the
    // calls made so far.
    const auto estado = Fixtures::estado (*plugin);
    ASSERT_NE (estado, nullptr);
    EXPECT_EQ (estado->getStringAttribute ("comportamento"), "ganho");
    // These counts match the calls in this test exactly: two blocks processed and one preparation.
    // Another processBlock or prepareToPlay added above would have to be counted here too.
    EXPECT_EQ (estado->getIntAttribute ("processos"), 2);
    EXPECT_EQ (estado->getIntAttribute ("preparos"), 1);
    EXPECT_EQ (estado->getIntAttribute ("bloco"), 64);
    // Input buses stand before the bar and output buses after it, each written as its channel
    // count. Several buses on one side are joined by a plus sign, as in "2|2+2".
    EXPECT_EQ (estado->getStringAttribute ("layout"), "2|2");
    plugin->releaseResources();
}

TEST (FixturePedal, DoisPacotesDiferentesConvivemNoMesmoProcesso)
{
    juce::String erro;
    auto atraso = Fixtures::carregar ("Atraso64", 48000.0, 128, erro);
    ASSERT_NE (atraso, nullptr) << erro;
    // The second bundle is loaded while the first is still alive, and from here on their calls are
    // interleaved, so code or state shared by mistake between the two would show in the results.
    auto inversor = Fixtures::carregar ("Inversor", 48000.0, 128, erro);
    ASSERT_NE (inversor, nullptr) << erro;

    atraso->prepareToPlay (48000.0, 128);
    inversor->prepareToPlay (48000.0, 128);
    EXPECT_EQ (atraso->getLatencySamples(), 64);
    EXPECT_EQ (inversor->getLatencySamples(), 0);

    juce::AudioBuffer<float> a (2, 128), b (2, 128);
    juce::MidiBuffer midi;
    a.clear();
    // A single impulse makes the delay visible. With 64 samples of latency and a block of 128 it
    // leaves in the same block, at index 64, and index 0 falls silent.
    a.setSample (0, 0, 1.0f);
    preencher (b, { 0.5f, 0.5f });
    atraso->processBlock (a, midi);
    inversor->processBlock (b, midi);

    EXPECT_FLOAT_EQ (a.getSample (0, 0), 0.0f);
    EXPECT_FLOAT_EQ (a.getSample (0, 64), 1.0f);
    EXPECT_FLOAT_EQ (b.getSample (0, 3), -0.5f);
    // The delay bundle reports the same behaviour name as the gain one, so this attribute can't be
    // used to tell the two apart.
    EXPECT_EQ (Fixtures::estado (*atraso)->getStringAttribute ("comportamento"), "ganho");
}

namespace
{
    // Loads at 48 kHz and records a failure with the name and the reason, but still returns null.
    // An ASSERT can't be used in a function that returns a value, so callers must check the
    // pointer themselves before using it.
    std::unique_ptr<juce::AudioPluginInstance> carregarOuFalhar (const juce::String& nome, int bloco = 512)
    {
        juce::String erro;
        auto plugin = Fixtures::carregar (nome, 48000.0, bloco, erro);
        EXPECT_NE (plugin, nullptr) << nome << ": " << erro;
        return plugin;
    }

    // Each number is one bus and its value is that bus's channel count: ({ 2 }, { 2, 2 }) means
    // one stereo input bus and two stereo output buses.
    juce::AudioProcessor::BusesLayout layout (std::initializer_list<int> entradas, std::initializer_list<int> saidas)
    {
        juce::AudioProcessor::BusesLayout l;

        for (auto n : entradas)
            l.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (n));

        for (auto n : saidas)
            l.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (n));

        return l;
    }
}

TEST (FixturePedal, AtrasosInformamESeguramALatencia)
{
    // The last field is a constant the fixture adds to its output as a mark. It is zero for the
    // plain delays and differs between the two amplifiers.
    const struct { const char* nome; int latencia; float deslocamento; } casos[] =
    {
        { "Atraso64", 64, 0.0f }, { "Atraso128", 128, 0.0f }, { "Atraso256", 256, 0.0f },
        { "Atraso9000", 9000, 0.0f }, { "AmpEsquerdo100", 100, 0.25f }, { "AmpDireito300", 300, 0.5f },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        auto plugin = carregarOuFalhar (caso.nome);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        EXPECT_EQ (plugin->getLatencySamples(), caso.latencia);

        // An impulse at sample 0 comes out at the latency, on top of the mark.
        juce::MidiBuffer midi;
        int encontrado = -1;

        // Blocks are fed until the impulse is found or the start passes the latency. For 9000 the
        // last block starts at 8704 and the impulse is expected at its index 296.
        for (int inicio = 0; inicio <= caso.latencia && encontrado < 0; inicio += 512)
        {
            // A new silent buffer is used for each block. Reusing the old one would feed the
            // plug-in its own output and could create a second impulse.
            juce::AudioBuffer<float> b (2, 512);
            b.clear();

            if (inicio == 0)
                b.setSample (0, 0, 1.0f);

            plugin->processBlock (b, midi);

            // The threshold sits halfway up the impulse, above the mark. With a mark of 0.25 the
            // resting output is 0.25, the impulse reaches 1.25 and the limit is 0.75, so the mark
            // alone never counts as a find.
            for (int i = 0; i < 512; ++i)
                if (b.getSample (0, i) > caso.deslocamento + 0.5f)
                {
                    encontrado = inicio + i;
                    break;
                }

            // Channel 1 never receives the impulse, so it shows the mark alone, and shows it from
            // the first block on, before any delayed sound arrives.
            EXPECT_NEAR (b.getSample (1, 3), caso.deslocamento, 1.0e-6f);
        }

        EXPECT_EQ (encontrado, caso.latencia);
    }
}

TEST (FixturePedal, DivisorEJuncaoAceitamOuRecusamOsDoisBarramentos)
{
    {
        auto divisor = carregarOuFalhar ("Divisor");
        ASSERT_NE (divisor, nullptr);
        // The layout is negotiated before prepareToPlay, which then prepares the plug-in for the
        // buses that were agreed.
        EXPECT_TRUE (divisor->setBusesLayout (layout ({ 2 }, { 2, 2 })));
        auto* board = Fixtures::parametro (*divisor, "board");
        ASSERT_NE (board, nullptr);
        // Set before the preparation on purpose: the state keeps the value seen at preparation
        // apart from the one seen while processing, and both are expected to be 1.
        board->setValue (1.0f);
        divisor->prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> b (4, 512);
        juce::MidiBuffer midi;
        // Channels 0 and 1 are the input. Channels 2 and 3 belong to the second output bus and
        // start at 9.0, so a bus left unwritten can't pass for a correct one.
        preencher (b, { 0.4f, 0.2f, 9.0f, 9.0f });
        divisor->processBlock (b, midi);
        EXPECT_FLOAT_EQ (b.getSample (0, 5), 0.4f);
        EXPECT_FLOAT_EQ (b.getSample (1, 5), 0.2f);
        // The second bus carries the input at half level: 0.4 becomes 0.2 and 0.2 becomes 0.1.
        EXPECT_FLOAT_EQ (b.getSample (2, 5), 0.2f);
        EXPECT_FLOAT_EQ (b.getSample (3, 5), 0.1f);

        const auto estado = Fixtures::estado (*divisor);
        ASSERT_NE (estado, nullptr);
        EXPECT_EQ (estado->getStringAttribute ("layout"), "2|2+2");
        EXPECT_DOUBLE_EQ (estado->getDoubleAttribute ("boardNoPreparo"), 1.0);
        EXPECT_DOUBLE_EQ (estado->getDoubleAttribute ("boardNoProcesso"), 1.0);
    }
    {
        auto juncao = carregarOuFalhar ("Juncao");
        ASSERT_NE (juncao, nullptr);
        EXPECT_TRUE (juncao->setBusesLayout (layout ({ 2, 2 }, { 2 })));
        juncao->prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> b (4, 512);
        juce::MidiBuffer midi;
        // The four channels are two stereo inputs laid side by side. The merge adds them channel
        // by channel into the first pair: 0.1 + 0.3 = 0.4 on the left and 0.2 + 0.4 = 0.6 on the
        // right.
        preencher (b, { 0.1f, 0.2f, 0.3f, 0.4f });
        juncao->processBlock (b, midi);
        EXPECT_NEAR (b.getSample (0, 5), 0.4f, 1.0e-6f);
        EXPECT_NEAR (b.getSample (1, 5), 0.6f, 1.0e-6f);
        EXPECT_EQ (Fixtures::estado (*juncao)->getStringAttribute ("layout"), "2+2|2");
    }

    // The refusing versions have one bus a side: the two-bus layout does not
    // even fit them, and they work as ordinary stereo pedals with "board".
    for (auto nome : { "DivisorRecusa", "JuncaoRecusa" })
    {
        SCOPED_TRACE (nome);
        auto plugin = carregarOuFalhar (nome);
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->getBusCount (true), 1);
        EXPECT_EQ (plugin->getBusCount (false), 1);
        EXPECT_NE (Fixtures::parametro (*plugin, "board"), nullptr);
        EXPECT_TRUE (plugin->setBusesLayout (layout ({ 2 }, { 2 })));
    }
}

TEST (FixturePedal, PedaisMonoSoAceitamSeusLayouts)
{
    const struct { const char* nome; int entrada, saida; bool aceito; } casos[] =
    {
        { "Mono", 2, 2, false }, { "Mono", 1, 2, false }, { "Mono", 1, 1, true },
        { "MonoEstereo", 2, 2, false }, { "MonoEstereo", 1, 1, false }, { "MonoEstereo", 1, 2, true },
        { "Ganho", 2, 2, true }, { "Ganho", 1, 2, true }, { "Ganho", 1, 1, true },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (juce::String (caso.nome) + " " + juce::String (caso.entrada) + "->" + juce::String (caso.saida));
        // Each row gets its own instance, so a layout accepted or refused in one row can't
        // influence the next.
        auto plugin = carregarOuFalhar (caso.nome);
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->setBusesLayout (layout ({ caso.entrada }, { caso.saida })), caso.aceito);
    }

    auto plugin = carregarOuFalhar ("MonoEstereo");
    ASSERT_NE (plugin, nullptr);
    // No layout is requested here, so the channel counts below are the ones the plug-in has
    // straight after loading.
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 1);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    // One buffer serves input and output, so it needs the larger of the two counts. The mono input
    // is in channel 0, and the output has it unchanged on the left and halved on the right: 0.8
    // and 0.4.
    juce::AudioBuffer<float> b (2, 512);
    juce::MidiBuffer midi;
    preencher (b, { 0.8f, 0.0f });
    plugin->processBlock (b, midi);
    EXPECT_FLOAT_EQ (b.getSample (0, 7), 0.8f);
    EXPECT_FLOAT_EQ (b.getSample (1, 7), 0.4f);
}

TEST (FixturePedal, PedalMidiMostraOQueRecebeuEOnde)
{
    auto plugin = carregarOuFalhar ("PedalMidi");
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> b (2, 512);
    b.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 300);
    plugin->processBlock (b, midi);

    // The pedal turns an event into a sample of 1.0 at the event's own position. The silence at 11
    // shows that the mark lasts one sample and that the position survived the trip to the plug-in.
    EXPECT_FLOAT_EQ (b.getSample (0, 10), 1.0f);
    EXPECT_FLOAT_EQ (b.getSample (1, 300), 1.0f);
    EXPECT_FLOAT_EQ (b.getSample (0, 11), 0.0f);

    const auto estado = Fixtures::estado (*plugin);
    ASSERT_NE (estado, nullptr);
    auto* m = estado->getChildByName ("Midi");
    ASSERT_NE (m, nullptr);
    // Stops the test unless both events are there, because the child elements are dereferenced
    // below without a null check.
    ASSERT_EQ (m->getIntAttribute ("total"), 2);
    EXPECT_EQ (m->getChildElement (0)->getIntAttribute ("posicao"), 10);
    // The first two hexadecimal digits are the status byte, and 90 is a note-on on channel 1.
    EXPECT_EQ (m->getChildElement (0)->getStringAttribute ("bytes").substring (0, 2), "90");
    EXPECT_EQ (m->getChildElement (1)->getIntAttribute ("posicao"), 300);
}

TEST (FixturePedal, TapLeTempoEmTextoEGuardaParametrosNoEstado)
{
    auto plugin = carregarOuFalhar ("PedalTap");
    ASSERT_NE (plugin, nullptr);
    auto* tempo = Fixtures::parametro (*plugin, "tempo");
    auto* divisao = Fixtures::parametro (*plugin, "divisao");
    ASSERT_NE (tempo, nullptr);
    ASSERT_NE (divisao, nullptr);
    EXPECT_EQ (divisao->getNumSteps(), 3);

    // The plug-in itself converts the text into a normalised value, so the test needs no knowledge
    // of the range behind "tempo".
    const auto v = tempo->getValueForText ("375.0");
    // Reproduces an edit made by hand: setValue alone tells no listener, so the change is
    // announced separately, inside a begin and end gesture pair.
    tempo->beginChangeGesture();
    tempo->setValue (v);
    tempo->sendValueChangedMessageToListeners (v);
    tempo->endChangeGesture();
    // With three steps the possible values are 0, 1 and 2, so the normalised maximum is expected
    // in the state as 2.
    divisao->setValue (1.0f);

    juce::MemoryBlock guardado;
    plugin->getStateInformation (guardado);
    auto estado = Fixtures::estado (*plugin);
    ASSERT_NE (estado, nullptr);
    EXPECT_NEAR (Fixtures::valorParametro (*estado, "tempo"), 375.0, 0.01);
    EXPECT_NEAR (Fixtures::valorParametro (*estado, "divisao"), 2.0, 1.0e-6);

    // A fresh instance given the block gets the same parameters back.
    auto outro = carregarOuFalhar ("PedalTap");
    ASSERT_NE (outro, nullptr);
    outro->setStateInformation (guardado.getData(), (int) guardado.getSize());
    // Lets the message loop run before reading back, so that anything the restore posted to it has
    // a chance to arrive.
    AmbienteTeste::bombearMensagens (20);
    estado = Fixtures::estado (*outro);
    ASSERT_NE (estado, nullptr);
    EXPECT_NEAR (Fixtures::valorParametro (*estado, "tempo"), 375.0, 0.01);
    EXPECT_NEAR (Fixtures::parametro (*outro, "tempo")->getValue(), v, 1.0e-6f);
}
