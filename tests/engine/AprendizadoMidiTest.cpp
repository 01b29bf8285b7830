/*
 * Sends MIDI through short audio blocks and waits for the processor's queue to drain before
 * checking anything. A learn target is set first and the next message that qualifies is bound to
 * it; the tests then compare the map in memory, the snapshot, the listener's count and the map
 * read back from disk. The order matters: a message sent before the target is set, or after it is
 * cleared, is handled as ordinary input. Two tests begin by asserting that the map file does not
 * exist, so that what they read later is their own.
 */
#include <gtest/gtest.h>
#include "fixtures/Fixtures.h"
#include "support/AjudaMidi.h"
#include "support/AmbienteTeste.h"
#include "support/BoardTeste.h"

// MIDI learn and the screen's map edits, end to end: messages into processBlock,
// the processor's dispatcher timer, the map, its file and the audio-side snapshot.

using namespace ajudaMidi;

namespace
{
    constexpr int blocoTeste = 64;

    // Counts map notices and ignores the rest. The tests remove it from the processor before they
    // end, because it is destroyed before the board that holds the processor.
    struct ContadorOuvinte : CorvanaProcessor::Ouvinte
    {
        int midi = 0;
        void boardMudou() override {}
        void vagaRemovida (Slot*) override {}
        void midiMudou() override { ++midi; }
    };

    void tocar (CorvanaProcessor& p, std::initializer_list<juce::MidiMessage> mensagens)
    {
        juce::AudioBuffer<float> buffer (2, blocoTeste);
        buffer.clear();
        juce::MidiBuffer midi;
        int posicao = 0;

        // Messages land on samples 4, 8, 12 and so on, which keeps their order. Fifteen fit in a
        // block of 64 (the last at 60); a sixteenth would fall outside it.
        for (auto& mensagem : mensagens)
            midi.addEvent (mensagem, posicao += 4);

        p.processBlock (buffer, midi);
    }

    void enviar (CorvanaProcessor& p, std::initializer_list<juce::MidiMessage> mensagens)
    {
        tocar (p, mensagens);
        // A failed assertion here leaves only this helper; the calling test carries on with its
        // own checks.
        ASSERT_TRUE (AmbienteTeste::esperarAte ([&] { return p.filaMidi.getNumReady() == 0; }));
    }

    /** The map as a fresh processor would read it from the file. */
    MapaMidi mapaDoArquivo()
    {
        MapaMidi mapa;
        mapa.carregar();
        return mapa;
    }

}

TEST (AprendizadoMidi, LigaAProximaMensagemGravaOArquivoENaoExecutaAAcao)
{
    instalar ({ "Ganho" });
    BoardTeste board;
    auto& p = *board.processador;
    p.adicionarPedal ("ganho", 0);
    board.preparar (48000.0, blocoTeste);
    ContadorOuvinte ouvinte;
    p.ouvintes.add (&ouvinte);
    ASSERT_FALSE (MapaMidi::arquivo().exists());

    p.definirAlvoAprendizado ("tap");
    // Setting the target already counts as one notice, before any message arrives.
    EXPECT_EQ (ouvinte.midi, 1);
    EXPECT_TRUE (p.retratoMidi.aprendendo);

    // A release is not the message the player meant; the press after it is.
    enviar (p, { juce::MidiMessage::controllerEvent (4, 20, 0), juce::MidiMessage::controllerEvent (4, 20, 127) });
    EXPECT_TRUE (p.alvoAprendizado.isEmpty());
    EXPECT_FALSE (p.retratoMidi.aprendendo);
    EXPECT_EQ (p.contagemTap, 0) << "the learned message taps nothing";
    ASSERT_EQ (p.retratoMidi.contagem, 1);
    // As the tests show, the first number is the kind of message (1 controller, 2 note, 3 program
    // change), then come the channel and the controller, note or program number.
    EXPECT_EQ (p.retratoMidi.gatilhos[0], (GatilhoMidi { 1, 4, 20 }));

    const auto lido = mapaDoArquivo();
    ASSERT_EQ (lido.ligacoes.size(), 1u);
    EXPECT_EQ (lido.ligacoes[0].acao, "tap");
    EXPECT_EQ (lido.ligacoes[0].gatilho, (GatilhoMidi { 1, 4, 20 }));

    enviar (p, { juce::MidiMessage::controllerEvent (4, 20, 127) });
    EXPECT_EQ (p.contagemTap, 1) << "once learned the message taps";

    // In one batch: the first note is learned and does nothing, the second one
    // runs the action it has just been bound to.
    p.definirAlvoAprendizado ("pedal:ganho");
    enviar (p, { juce::MidiMessage::noteOn (1, 40, (juce::uint8) 90), juce::MidiMessage::noteOn (1, 40, (juce::uint8) 90) });
    // The pedal starts on. If the learned note also ran the action, two toggles would leave it on
    // again.
    EXPECT_FALSE (vagaDe (p, "ganho")->ligado.load()) << "one toggle, not two";
    ASSERT_EQ (mapaDoArquivo().ligacoes.size(), 2u);
    EXPECT_EQ (mapaDoArquivo().ligacoes[1].gatilho, (GatilhoMidi { 2, 1, 40 }));

    p.ouvintes.remove (&ouvinte);
}

TEST (AprendizadoMidi, ProgramChangeAprendidoNaoTrocaOPreset)
{
    BoardTeste board;
    auto& p = *board.processador;
    board.preparar (48000.0, blocoTeste);
    ASSERT_TRUE (p.salvarPreset ("primeiro"));
    // Clears the preset name, so that a program change that selected the saved preset would show
    // up as a name that is no longer empty.
    p.novoBoard();

    p.definirAlvoAprendizado ("bypass");
    enviar (p, { juce::MidiMessage::programChange (1, 0) });
    EXPECT_TRUE (p.nomePreset.isEmpty()) << "the learned program change selects no preset";
    EXPECT_LT (p.parametros.getParameter ("bypass")->getValue(), 0.5f) << "nor runs its new action";
    ASSERT_NE (p.mapaMidi.encontrar ("bypass"), nullptr);
    EXPECT_EQ (p.mapaMidi.encontrar ("bypass")->gatilho, (GatilhoMidi { 3, 1, 0 }));

    // Bound now, it runs the action and still selects no preset.
    enviar (p, { juce::MidiMessage::programChange (1, 0) });
    EXPECT_GT (p.parametros.getParameter ("bypass")->getValue(), 0.5f);
    EXPECT_TRUE (p.nomePreset.isEmpty());
}

TEST (AprendizadoMidi, EnquantoAprendeNadaChegaAoPedalMidi)
{
    instalar ({ "PedalMidi" });
    BoardTeste board;
    auto& p = *board.processador;
    p.adicionarPedal ("pedal-midi", 0);
    board.preparar (48000.0, blocoTeste);
    auto* vaga = vagaDe (p, "pedal-midi");
    ASSERT_NE (vaga, nullptr);

    p.definirAlvoAprendizado ("tap");
    // All four travel in one block. The first is bound, and the other three must be withheld
    // although they are bound to nothing.
    enviar (p, { juce::MidiMessage::controllerEvent (1, 7, 100), juce::MidiMessage::noteOn (1, 50, (juce::uint8) 90),
                 juce::MidiMessage::programChange (1, 2), juce::MidiMessage::controllerEvent (2, 9, 5) });

    for (auto& bytes : midiRecebido (*vaga))
        ADD_FAILURE() << "reached the pedal while learning: " << bytes;

    // Learning ended with the first message; an unbound one passes again, the
    // learned one does not.
    ASSERT_TRUE (p.alvoAprendizado.isEmpty());
    enviar (p, { juce::MidiMessage::controllerEvent (1, 7, 100), juce::MidiMessage::controllerEvent (1, 8, 100) });
    auto recebido = midiRecebido (*vaga);
    // The bytes are in hex: b0 is a controller on channel 1, 08 its number and 64 the value 100.
    EXPECT_TRUE (recebido.contains ("b0 08 64")) << recebido.joinIntoString (", ");
    EXPECT_FALSE (recebido.contains ("b0 07 64")) << recebido.joinIntoString (", ");

    // A learn that is cancelled stops withholding at once.
    p.definirAlvoAprendizado ("bypass");
    EXPECT_TRUE (p.retratoMidi.aprendendo);
    // An empty target cancels the learn.
    p.definirAlvoAprendizado ({});
    EXPECT_FALSE (p.retratoMidi.aprendendo);
    enviar (p, { juce::MidiMessage::controllerEvent (1, 11, 1) });
    recebido = midiRecebido (*vaga);
    EXPECT_TRUE (recebido.contains ("b0 0b 01")) << recebido.joinIntoString (", ");
    // The controller sent after the cancel reached the pedal and must not have been bound.
    EXPECT_EQ (p.mapaMidi.encontrar ("bypass"), nullptr);
}

TEST (AprendizadoMidi, EdicaoDaTelaGravaOArquivoERepublica)
{
    BoardTeste board;
    auto& p = *board.processador;
    ContadorOuvinte ouvinte;
    p.ouvintes.add (&ouvinte);
    ASSERT_FALSE (MapaMidi::arquivo().exists());

    p.mapaMidi.pcTrocaPreset = false;
    p.mapaMidi.canalPC = 5;
    p.mapaMidi.ligacoes.push_back ({ "tap", GatilhoMidi { 2, 3, 61 }, false });
    // The fields above are edited directly; this one call then writes the file, refreshes the
    // snapshot and notifies the listeners, once for all three edits.
    p.mapaMidiAlterado();

    EXPECT_EQ (ouvinte.midi, 1);
    EXPECT_FALSE (p.retratoMidi.pcTrocaPreset);
    EXPECT_EQ (p.retratoMidi.canalPC, 5);
    EXPECT_EQ (p.retratoMidi.contagem, 1);

    const auto lido = mapaDoArquivo();
    EXPECT_FALSE (lido.pcTrocaPreset);
    EXPECT_EQ (lido.canalPC, 5);
    ASSERT_EQ (lido.ligacoes.size(), 1u);
    EXPECT_EQ (lido.ligacoes[0].gatilho, (GatilhoMidi { 2, 3, 61 }));

    p.ouvintes.remove (&ouvinte);
}

TEST (AprendizadoMidi, ArquivoQueNaoSePodeGravarDeixaALigacaoNaMemoria)
{
    // "Corvana" is a file, so neither the folder nor midi.xml can be made.
    const auto corvana = MapaMidi::arquivo().getParentDirectory();
    // The parent folder has to exist before a plain file can be written in place of the map's own
    // folder.
    ASSERT_TRUE (corvana.getParentDirectory().createDirectory());
    ASSERT_TRUE (corvana.replaceWithText ("x"));

    BoardTeste board;
    auto& p = *board.processador;
    board.preparar (48000.0, blocoTeste);

    p.definirAlvoAprendizado ("tap");
    enviar (p, { juce::MidiMessage::controllerEvent (1, 20, 127) });
    EXPECT_FALSE (MapaMidi::arquivo().exists());
    // A failed save does not undo the learn: the binding stays in the map and in the snapshot, and
    // the next message runs it.
    ASSERT_NE (p.mapaMidi.encontrar ("tap"), nullptr);
    EXPECT_EQ (p.retratoMidi.contagem, 1);

    enviar (p, { juce::MidiMessage::controllerEvent (1, 20, 127) });
    // One tap from two messages: the first was used up by the learn.
    EXPECT_EQ (p.contagemTap, 1);
}
