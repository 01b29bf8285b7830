// MIDI reaches only the pedals whose sheet asks for it, chunk by chunk, with the
// positions of the chunk.

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "support/BoardTeste.h"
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
