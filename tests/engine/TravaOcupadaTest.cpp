// The audio thread only tries the board's locks, so a block may find one busy
// (here held by the test thread between calls). Such a block still keeps what a
// listener would notice: a bypassed board stays delayed by its latency and its
// bypass fade goes on; a note that ends still ends at the MIDI pedal.

#include <gtest/gtest.h>

#include "support/AjudaMidi.h"
#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    /** Runs one host block of the input, from inicio, with the lock held or not. */
    void processarTrecho (BoardTeste& board, juce::AudioBuffer<float>& audio, int inicio, int n, juce::SpinLock* ocupada)
    {
        juce::AudioBuffer<float> bloco (audio.getArrayOfWritePointers(), 2, inicio, n);
        juce::MidiBuffer midi;

        if (ocupada == nullptr)
        {
            board.processador->processBlock (bloco, midi);
            return;
        }

        const juce::SpinLock::ScopedLockType trava (*ocupada);
        board.processador->processBlock (bloco, midi);
    }
}

TEST (TravaRenderOcupada, BoardEmBypassContinuaAtrasadoPelaLatencia)
{
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Atraso256").isDirectory());

    for (const int bloco : { 64, 512, 1000 })
    {
        SCOPED_TRACE (bloco);
        BoardTeste board;
        board.adicionar ("atraso-256");
        board.definirParametro ("bypass", 1.0f);
        board.preparar (48000.0, 512);
        ASSERT_EQ (board.processador->getLatencySamples(), 256);
        board.processar (BoardTeste::impulso (2048, 0), 512);

        // The impulse arrives in the one block that finds the render list busy.
        constexpr int total = 4000;
        auto audio = BoardTeste::impulso (total, 10);
        const auto semCadeiaAntes = board.processador->blocosSemCadeia.load();

        for (int inicio = 0; inicio < total; inicio += bloco)
            processarTrecho (board, audio, inicio, juce::jmin (bloco, total - inicio),
                             inicio == 0 ? &board.processador->travaRender : nullptr);

        EXPECT_EQ (board.processador->blocosSemCadeia.load(), semCadeiaAntes + 1);

        for (int k = 0; k < total; ++k)
            ASSERT_EQ (audio.getSample (0, k), k == 266 ? 1.0f : 0.0f) << "amostra " << k;
    }
}

TEST (TravaRenderOcupada, TransicaoDoBypassContinua)
{
    // The inverter gives -1 for a constant 1; bypassed the board gives 1. Blocks
    // 1 to 4 after the switch find the render list busy (the chain is skipped, so
    // they carry the input); the fade goes on through them and ends on time.
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Inversor").isDirectory());
    BoardTeste board;
    board.adicionar ("inversor");
    board.preparar (48000.0, 64);
    board.processar (BoardTeste::constante (512, 1.0f), 64);

    board.definirParametro ("bypass", 1.0f);
    constexpr int total = 1024;
    auto audio = BoardTeste::constante (total, 1.0f);

    for (int inicio = 0; inicio < total; inicio += 64)
    {
        const bool ocupada = inicio >= 64 && inicio < 320;
        processarTrecho (board, audio, inicio, 64, ocupada ? &board.processador->travaRender : nullptr);
    }

    for (int k = 320; k < total; ++k)
    {
        const float esperado = juce::jmin (1.0f, -1.0f + 2.0f * (float) (k + 1) / 480.0f);
        ASSERT_NEAR (audio.getSample (0, k), esperado, 2e-3f) << "amostra " << k;
    }
}

TEST (TravaRetratoOcupada, FinsDeNotaChegamAoPedalMidi)
{
    ajudaMidi::instalar ({ "PedalMidi" });
    BoardTeste board;
    auto& pedal = board.adicionar ("pedal-midi");
    board.preparar (48000.0, 256);

    struct Caso { const char* nome; juce::MidiMessage mensagem; bool chega; };
    const Caso casos[] = {
        { "note-off", juce::MidiMessage::noteOff (1, 60), true },
        { "note-on de velocidade 0", juce::MidiMessage (0x91, 61, 0), true },
        { "all notes off (CC 123)", juce::MidiMessage::allNotesOff (3), true },
        { "all sound off (CC 120)", juce::MidiMessage::allSoundOff (4), true },
        { "pitch bend", juce::MidiMessage::pitchWheel (1, 1000), true },
        { "note-on", juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), false },
        { "control change 7", juce::MidiMessage::controllerEvent (1, 7, 90), false },
        { "program change", juce::MidiMessage::programChange (1, 5), false },
    };

    juce::MidiBuffer midi;

    for (size_t i = 0; i < std::size (casos); ++i)
        midi.addEvent (casos[i].mensagem, (int) (10 * (i + 1)));

    juce::AudioBuffer<float> audio (2, 256);
    audio.clear();

    {
        const juce::SpinLock::ScopedLockType trava (board.processador->travaRetrato);
        board.processador->processBlock (audio, midi);
    }

    // What the pedal received, by kind and number (JUCE's VST3 host may turn a
    // note-on of velocity 0 into a note-off, and hands control changes over as
    // parameter changes that come back as MIDI).
    juce::StringArray recebido;

    for (auto& bytes : ajudaMidi::midiRecebido (pedal))
    {
        const auto partes = juce::StringArray::fromTokens (bytes, " ", "");
        const int status = partes[0].getHexValue32();
        const int tipo = (status & 0xF0) == 0x90 && partes[2].getHexValue32() == 0 ? 0x80 : status & 0xF0;
        recebido.add (juce::String::toHexString (tipo) + " " + (tipo == 0xE0 ? "" : partes[1]));
    }

    for (auto& caso : casos)
    {
        const auto* dados = caso.mensagem.getRawData();
        const int tipo = caso.mensagem.isNoteOff() ? 0x80 : dados[0] & 0xF0;
        const auto chave = juce::String::toHexString (tipo) + " "
                         + (tipo == 0xE0 ? juce::String() : juce::String::toHexString (dados[1]).paddedLeft ('0', 2));
        EXPECT_EQ (recebido.contains (chave), caso.chega) << caso.nome << "; received: " << recebido.joinIntoString (", ");
    }
}
