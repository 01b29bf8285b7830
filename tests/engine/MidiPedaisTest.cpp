// MIDI reaches only the pedals whose sheet asks for it, chunk by chunk, with the
// positions of the chunk.

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "support/BoardTeste.h"
#include "support/ContadorAlocacoes.h"
#include "support/FixturesPedais.h"

namespace
{
    // One event as the pedal recorded it: bloco counts the blocks the pedal itself was given, from
    // 0, posicao is relative to that block, and bytes is the raw message as spaced hex.
    struct EventoVisto
    {
        int bloco;
        int posicao;
        juce::String bytes;
    };

    // Reads the events back from the state the plug-in reports about itself. A pedal with no state
    // or no "Midi" element gives an empty list, the same as one that recorded no event. The slot
    // must have a loaded plug-in, since the pointer is used unchecked.
    std::vector<EventoVisto> midiVisto (Slot& vaga)
    {
        std::vector<EventoVisto> eventos;

        if (const auto estado = Fixtures::estado (*vaga.plugin))
            if (auto* midi = estado->getChildByName ("Midi"))
                for (auto* e : midi->getChildWithTagNameIterator ("Evento"))
                    eventos.push_back ({ e->getIntAttribute ("bloco"), e->getIntAttribute ("posicao"),
                                         e->getStringAttribute ("bytes") });

        return eventos;
    }
}

TEST (MidiPedais, SoParaQuemPedeComPosicoesDoTrecho)
{
    ASSERT_TRUE (FixturesPedais::instalarFixture ("PedalMidi").isDirectory());
    // A variant of the same fixture with the same MIDI behaviour, whose sheet does not ask for
    // MIDI. Any difference between the two pedals therefore comes from the sheet and not from the
    // plug-in.
    ASSERT_TRUE (FixturesPedais::instalarVariante ("PedalMidi", "PedalSemMidi",
        R"({"comportamento":"midi","marcarMidi":true})",
        R"({"id":"pedal-sem-midi","nome":"Pedal sem MIDI","estereo":true})").isDirectory());

    BoardTeste board;
    auto& comMidi = board.adicionar ("pedal-midi");
    auto& semMidi = board.adicionar ("pedal-sem-midi");
    ASSERT_TRUE (comMidi.midi);
    ASSERT_FALSE (semMidi.midi);
    board.preparar (48000.0, 512);

    // One host block of 1000 samples runs as chunks of 512 and 488.
    juce::AudioBuffer<float> audio (2, 1000);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    // Falls in the second chunk, so the pedal must see it in its block 1 at 700 - 512 = 188.
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 700);
    board.processador->processBlock (audio, midi);

    EXPECT_TRUE (midi.isEmpty()) << "the board sends no MIDI out";
    EXPECT_TRUE (midiVisto (semMidi).empty());

    const auto eventos = midiVisto (comMidi);
    ASSERT_EQ (eventos.size(), 2u);
    EXPECT_EQ (eventos[0].bloco, 0);
    EXPECT_EQ (eventos[0].posicao, 10);
    // 90 is a note on for channel 1, 3c is note 60 and 64 is velocity 100 in hex.
    EXPECT_EQ (eventos[0].bytes, "90 3c 64");
    EXPECT_EQ (eventos[1].bloco, 1);
    EXPECT_EQ (eventos[1].posicao, 188);
    // Only status and note are compared, because the test sets no release velocity.
    EXPECT_TRUE (eventos[1].bytes.startsWith ("80 3c"));

    // The MIDI pedal marks each event in the audio; the other pedal saw none.
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ (audio.getSample (0, k), (k == 10 || k == 700) ? 1.0f : 0.0f) << "amostra " << k;
}

TEST (MidiPedais, MensagensDoBoardNaoChegamAosPedais)
{
    // Program changes switch presets (on by default): withheld from the pedals.
    ASSERT_TRUE (FixturesPedais::instalarFixture ("PedalMidi").isDirectory());
    BoardTeste board;
    auto& pedal = board.adicionar ("pedal-midi");
    board.preparar (48000.0, 256);

    juce::AudioBuffer<float> audio (2, 256);
    audio.clear();
    juce::MidiBuffer midi;
    // Shares the block with a note on purpose: the note arriving alone shows that the filter
    // removes single messages and not the whole buffer.
    midi.addEvent (juce::MidiMessage::programChange (1, 3), 5);
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 90), 50);
    board.processador->processBlock (audio, midi);

    const auto eventos = midiVisto (pedal);
    ASSERT_EQ (eventos.size(), 1u);
    // Still 50, so removing the earlier event did not shift the one after it.
    EXPECT_EQ (eventos[0].posicao, 50);
    EXPECT_EQ (eventos[0].bytes, "90 28 5a");
}

TEST (MidiPedais, QuemEsvaziaRecebeSoOQueEncerraSom)
{
    // A MIDI pedal with a tail: once faded out it is fed 0.1 s of silence. A note
    // held when it was switched off (or the board bypassed) must still be able to
    // end in it meanwhile; nothing that starts a sound reaches it.
    ASSERT_TRUE (FixturesPedais::instalarVariante ("PedalMidi", "PedalMidiCauda",
        R"({"comportamento":"midi","marcarMidi":true,"cauda":0.1})",
        R"({"id":"pedal-midi-cauda","nome":"Pedal MIDI com cauda","estereo":true,"midi":true})").isDirectory());

    struct Caso { const char* nome; bool bypass; };
    const Caso casos[] = { { "pedal desligado", false }, { "board em bypass", true } };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        BoardTeste board;
        auto& pedal = board.adicionar ("pedal-midi-cauda");
        ASSERT_NE (pedal.plugin, nullptr) << pedal.erro;
        board.preparar (48000.0, 64);

        juce::AudioBuffer<float> audio (2, 64);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        auto bloco = [&] (std::initializer_list<juce::MidiMessage> mensagens)
        {
            audio.clear();
            midi.clear();
            int posicao = 1;

            for (auto& mensagem : mensagens)
                midi.addEvent (mensagem, posicao++);

            ContadorAlocacoes::ignorarPlugins (true);
            ContadorAlocacoes::armar();
            board.processador->processBlock (audio, midi);
            const auto alocacoes = ContadorAlocacoes::desarmar();
            ContadorAlocacoes::ignorarPlugins (false);
            board.processador->despacharMidi();
            return alocacoes;
        };

        for (int i = 0; i < 4; ++i)
            bloco ({});

        bloco ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });

        if (caso.bypass)
            board.definirParametro ("bypass", 1.0f);
        else
            pedal.ligado = false;

        // The 10 ms fade (480 samples) and a little more: the pedal is now fed silence.
        for (int i = 0; i < 10; ++i)
            bloco ({});

        const auto antes = midiVisto (pedal).size();
        const auto alocacoes = bloco ({ juce::MidiMessage::noteOff (1, 60),
                                        juce::MidiMessage::noteOn (1, 61, (juce::uint8) 0),
                                        juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100),
                                        juce::MidiMessage::controllerEvent (1, 7, 100),
                                        juce::MidiMessage::allNotesOff (2),
                                        juce::MidiMessage::allSoundOff (3) });

        if (ContadorAlocacoes::disponivel())
        {
            EXPECT_EQ (alocacoes, 0u);
        }

        // Later in the silence, one more note-off.
        for (int i = 0; i < 40; ++i)
            bloco ({});

        bloco ({ juce::MidiMessage::noteOff (1, 63) });

        juce::StringArray recebidos;
        const auto eventos = midiVisto (pedal);

        for (size_t i = antes; i < eventos.size(); ++i)
            recebidos.add (eventos[i].bytes);

        // Through VST3 a note-on of velocity 0 arrives as a note-off, and the
        // control changes come as parameter changes: compare without the order.
        recebidos.sort (false);
        EXPECT_EQ (recebidos.joinIntoString (", "), "80 3c 00, 80 3d 00, 80 3f 00, b1 7b 00, b2 78 00");

        // After its silence the pedal is no longer called, and sees nothing.
        for (int i = 0; i < 40; ++i)
            bloco ({});

        const auto processosAntes = Fixtures::estado (*pedal.plugin)->getIntAttribute ("processos");
        bloco ({ juce::MidiMessage::noteOff (1, 64) });
        EXPECT_EQ (Fixtures::estado (*pedal.plugin)->getIntAttribute ("processos"), processosAntes);
    }
}
