/*
 * Checks how MIDI bindings switch pedals on the board: toggle and follow modes, the fade they
 * cause, the notices to listeners, and what is withheld from a hosted pedal. A test writes
 * bindings straight into the processor's map and then publishes them, because the audio side works
 * from a snapshot of the map. Messages are played as one block, and the flags are read only after
 * the queue has drained on the message loop. Blocks are rendered by direct calls from the test, so
 * a switch made by the dispatcher is heard from the next block on.
 */
#include <gtest/gtest.h>
#include "fixtures/Fixtures.h"
#include "support/AjudaMidi.h"
#include "support/AmbienteTeste.h"
#include "support/BoardTeste.h"

// MIDI goes in through processBlock, the processor's own 10 ms dispatcher drains
// it on the message loop, and the board answers: the pedals' flags, the audio,
// the MIDI the hosted MIDI pedal receives.

using namespace ajudaMidi;

namespace
{
    // Counts notices, so a test can tell one notice per batch from one per message. The processor
    // is given the address of a local object, so each test takes the listener out again before it
    // goes out of scope.
    struct ContadorOuvinte : CorvanaProcessor::Ouvinte
    {
        int board = 0, midi = 0;
        void boardMudou() override { ++board; }
        void vagaRemovida (Slot*) override {}
        void midiMudou() override { ++midi; }
    };

    // At 48 kHz a block lasts about 1.33 ms, so a fade of 480 samples spans seven and a half
    // blocks.
    constexpr int blocoTeste = 64;

    /** One host block of constant input with these MIDI messages at these positions;
        returns the output. */
    juce::AudioBuffer<float> tocar (CorvanaProcessor& p, std::initializer_list<std::pair<juce::MidiMessage, int>> mensagens,
                                    float entrada = 0.5f, int n = blocoTeste)
    {
        juce::AudioBuffer<float> buffer (2, n);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), entrada, n);

        juce::MidiBuffer midi;
        for (auto& [mensagem, posicao] : mensagens)
            midi.addEvent (mensagem, posicao);

        // Renders in place: the input in the buffer is replaced by the board's output, which is
        // what the caller gets back.
        p.processBlock (buffer, midi);
        return buffer;
    }

    /** Lets the processor's own dispatcher timer drain the queue. */
    void esperarDespacho (CorvanaProcessor& p)
    {
        // An empty queue is enough to read the results, since the dispatcher runs on the message
        // loop that this wait keeps turning. A failed assertion leaves only this helper, and the
        // calling test goes on.
        ASSERT_TRUE (AmbienteTeste::esperarAte ([&] { return p.filaMidi.getNumReady() == 0; }));
    }

    /** Sends one message through processBlock and waits for the dispatcher. */
    void enviar (CorvanaProcessor& p, const juce::MidiMessage& mensagem)
    {
        // This block is rendered before the binding acts, so its output, dropped here, still has
        // the old pedal state.
        tocar (p, { { mensagem, 3 } });
        esperarDespacho (p);
    }

    // As the cases below use it, tipo 1 is a control change and 2 a note, and channels count from
    // 1. With seguir false each press toggles the pedal; with true the pedal follows the pressed
    // or released state.
    LigacaoMidi ligacao (const juce::String& acao, int tipo, int canal, int numero, bool seguir = false)
    {
        return { acao, GatilhoMidi { tipo, canal, numero }, seguir };
    }

    /** A prepared board of the gain pedal, then the inverter. */
    std::unique_ptr<BoardTeste> ganhoEInversor()
    {
        instalar ({ "Ganho", "Inversor" });
        auto board = std::make_unique<BoardTeste>();
        board->processador->adicionarPedal ("ganho", 0);
        board->processador->adicionarPedal ("inversor", 1);
        board->preparar (48000.0, blocoTeste);
        return board;
    }
}

// With a constant input of 0.5 the inverter gives -0.5 and the dry signal is 0.5, so the sample
// value itself shows how far the fade has come.
TEST (DespachoMidi, PedalMapeadoAlternaEOAudioFazCrossfade)
{
    instalar ({ "Inversor" });
    BoardTeste board;
    auto& p = *board.processador;
    p.adicionarPedal ("inversor", 0);
    board.preparar (48000.0, blocoTeste);
    p.mapaMidi.ligacoes.push_back (ligacao ("pedal:inversor", 1, 1, 20));
    p.publicarRetratoMidi();

    // 1280 samples, well beyond one fade length, so that the level measured next is a settled one.
    for (int i = 0; i < 20; ++i)
        tocar (p, {});

    const auto ligado = tocar (p, {});
    ASSERT_FLOAT_EQ (ligado.getSample (0, blocoTeste - 1), -0.5f) << "the inverter is on at first";

    auto* vaga = vagaDe (p, "inversor");
    ASSERT_NE (vaga, nullptr);

    // Press: the pedal goes off, and its sound fades out over about 10 ms (480
    // samples), never in one step.
    enviar (p, juce::MidiMessage::controllerEvent (1, 20, 127));
    EXPECT_FALSE (vaga->ligado.load());

    juce::Array<float> saida;
    // 15 blocks are 960 samples, twice the fade, so the recording holds the whole transition and a
    // stretch of settled dry signal after it.
    for (int i = 0; i < 15; ++i)
    {
        const auto b = tocar (p, {});
        for (int k = 0; k < blocoTeste; ++k)
            saida.add (b.getSample (0, k));
    }

    int intermediarias = 0;
    for (int k = 1; k < saida.size(); ++k)
    {
        // A linear fade from -0.5 to 0.5 over 480 samples moves about 0.002 per sample. The bound
        // leaves room for about five times that, yet catches a hard switch, which would jump by
        // 1.0.
        EXPECT_LE (std::abs (saida[k] - saida[k - 1]), 0.01f) << "a jump at sample " << k;
        if (saida[k] > -0.49f && saida[k] < 0.49f)
            ++intermediarias;
    }

    // The open range from -0.49 to 0.49 covers 98% of the swing, about 470 of 480 samples in a
    // linear fade. A much shorter fade would fail here even if no single step were too large.
    EXPECT_GT (intermediarias, 400);
    EXPECT_FLOAT_EQ (saida.getLast(), 0.5f) << "the dry signal once off";

    // A release does nothing in toggle mode; the next press switches it on again.
    enviar (p, juce::MidiMessage::controllerEvent (1, 20, 0));
    EXPECT_FALSE (vaga->ligado.load());
    // 64 is the lowest controller value that counts as pressed.
    enviar (p, juce::MidiMessage::controllerEvent (1, 20, 64));
    EXPECT_TRUE (vaga->ligado.load());

    for (int i = 0; i < 15; ++i)
        tocar (p, {});

    EXPECT_FLOAT_EQ (tocar (p, {}).getSample (1, 0), -0.5f);
}

TEST (DespachoMidi, AlternarESeguirComControleENota)
{
    struct Passo { juce::MidiMessage mensagem; bool ligadoDepois; };
    struct Caso { const char* nome; int tipo, numero; bool seguir; std::vector<Passo> passos; };

    // Every case starts with the pedal on, and its binding listens on channel 2. In the first case
    // 127 switches it off, 0 leaves it, the second 127 switches it on, and 63 is below the
    // threshold and changes nothing. The raw status 0x91 is a note-on for channel 2; with velocity
    // 0 it must act as a note-off. The last case misses by channel, by number and by message kind,
    // so the pedal stays on throughout.
    const std::vector<Caso> casos = {
        { "CC de sustain, alternar: uma troca por aperto", 1, 64, false,
          { { juce::MidiMessage::controllerEvent (2, 64, 127), false }, { juce::MidiMessage::controllerEvent (2, 64, 0), false },
            { juce::MidiMessage::controllerEvent (2, 64, 127), true }, { juce::MidiMessage::controllerEvent (2, 64, 0), true },
            { juce::MidiMessage::controllerEvent (2, 64, 63), true } } },
        { "CC, seguir: ligado com 64 ou mais", 1, 64, true,
          { { juce::MidiMessage::controllerEvent (2, 64, 0), false }, { juce::MidiMessage::controllerEvent (2, 64, 64), true },
            { juce::MidiMessage::controllerEvent (2, 64, 100), true }, { juce::MidiMessage::controllerEvent (2, 64, 63), false },
            { juce::MidiMessage::controllerEvent (2, 64, 127), true } } },
        { "nota, alternar: o note-off nada faz", 2, 60, false,
          { { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), false }, { juce::MidiMessage::noteOff (2, 60), false },
            { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 1), true }, { juce::MidiMessage (0x91, 60, 0), true } } },
        { "nota, seguir: o note-off desliga", 2, 60, true,
          { { juce::MidiMessage::noteOff (2, 60), false }, { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), true },
            { juce::MidiMessage::noteOff (2, 60), false }, { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 5), true },
            { juce::MidiMessage (0x91, 60, 0), false } } },
        { "outro canal ou outro número não dispara", 1, 64, false,
          { { juce::MidiMessage::controllerEvent (3, 64, 127), true }, { juce::MidiMessage::controllerEvent (2, 65, 127), true },
            { juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90), true } } },
    };

    instalar ({ "Ganho" });

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        // A new board for each case, so that the pedal state left by one case cannot leak into the
        // next.
        BoardTeste board;
        auto& p = *board.processador;
        p.adicionarPedal ("ganho", 0);
        board.preparar (48000.0, blocoTeste);
        p.mapaMidi.ligacoes.push_back (ligacao ("pedal:ganho", caso.tipo, 2, caso.numero, caso.seguir));
        p.publicarRetratoMidi();

        ContadorOuvinte ouvinte;
        p.ouvintes.add (&ouvinte);
        auto* vaga = vagaDe (p, "ganho");
        ASSERT_NE (vaga, nullptr);

        for (size_t i = 0; i < caso.passos.size(); ++i)
        {
            SCOPED_TRACE ("passo " + std::to_string (i));
            enviar (p, caso.passos[i].mensagem);
            EXPECT_EQ (vaga->ligado.load(), caso.passos[i].ligadoDepois);
        }

        p.ouvintes.remove (&ouvinte);
    }
}

TEST (DespachoMidi, FilaVaziaNaoAvisaEAUltimaMensagemFicaComoTexto)
{
    BoardTeste board;
    auto& p = *board.processador;
    board.preparar (48000.0, blocoTeste);
    ContadorOuvinte ouvinte;
    p.ouvintes.add (&ouvinte);

    // Long enough for several ticks of the 10 ms dispatcher, so a notice sent on every tick would
    // be counted.
    AmbienteTeste::bombearMensagens (60);
    EXPECT_EQ (ouvinte.midi, 0) << "an empty queue tells nobody";
    EXPECT_TRUE (p.ultimaMensagemMidi.isEmpty());

    // Three messages in one block are one batch: one notice, the last one's text.
    tocar (p, { { juce::MidiMessage::controllerEvent (1, 64, 127), 0 },
                { juce::MidiMessage::noteOn (10, 61, (juce::uint8) 80), 5 },
                { juce::MidiMessage::programChange (16, 4), 9 } });
    // Called directly, without running the message loop in between, so all three queued messages
    // fall into one batch.
    p.despacharMidi();
    EXPECT_EQ (ouvinte.midi, 1);
    // Programs are shown counting from 1, so program 4 reads as PC 5, and a program change carries
    // the value 127.
    EXPECT_EQ (p.ultimaMensagemMidi, juce::String::fromUTF8 ("PC 5 · canal 16  =  127"));

    enviar (p, juce::MidiMessage::controllerEvent (1, 64, 127));
    EXPECT_EQ (p.ultimaMensagemMidi, juce::String::fromUTF8 ("CC 64 · canal 1  =  127"));
    enviar (p, juce::MidiMessage::noteOff (10, 61));
    // Note 61 reads C#3, which puts note 60 at C3; a note-off is shown with the value 0.
    EXPECT_EQ (p.ultimaMensagemMidi, juce::String::fromUTF8 ("Nota C#3 · canal 10  =  0"));
    // One notice for the batch of three, then one for each of the two messages sent singly.
    EXPECT_EQ (ouvinte.midi, 3);

    p.ouvintes.remove (&ouvinte);
}

TEST (DespachoMidi, DuasLigacoesNoMesmoGatilhoDisparamAsDuas)
{
    const auto board = ganhoEInversor();
    auto& p = *board->processador;

    // Only a hand-edited file can hold two keys on one message.
    p.mapaMidi.ligacoes.push_back (ligacao ("pedal:ganho", 1, 1, 30));
    p.mapaMidi.ligacoes.push_back (ligacao ("pedal:inversor", 1, 1, 30));
    p.publicarRetratoMidi();

    enviar (p, juce::MidiMessage::controllerEvent (1, 30, 127));
    EXPECT_FALSE (vagaDe (p, "ganho")->ligado.load());
    EXPECT_FALSE (vagaDe (p, "inversor")->ligado.load());
}

TEST (DespachoMidi, SoOsPrimeiros256GatilhosSaoRetidosNoAudio)
{
    instalar ({ "PedalMidi", "Ganho" });
    BoardTeste board;
    auto& p = *board.processador;
    p.adicionarPedal ("pedal-midi", 0);
    p.adicionarPedal ("ganho", 1);
    board.preparar (48000.0, blocoTeste);

    // 300 bindings on distinct control changes: channel 1 + i / 128, number i % 128.
    // The last one switches the gain pedal; the others name pedals not on the board.
    for (int i = 0; i < 300; ++i)
        p.mapaMidi.ligacoes.push_back (ligacao (i == 299 ? juce::String ("pedal:ganho") : "pedal:nenhum-" + juce::String (i),
                                                1, 1 + i / 128, i % 128));
    p.mapaMidiAlterado();
    // The snapshot ends after index 255, which is CC 127 on channel 2, so no binding on channel 3
    // is in it.
    EXPECT_EQ (p.retratoMidi.contagem, 256);

    // Binding 300 is CC 43 on channel 3, binding 1 CC 0 on channel 1.
    tocar (p, { { juce::MidiMessage::controllerEvent (3, 43, 127), 7 },
                { juce::MidiMessage::controllerEvent (1, 0, 127), 20 } });
    esperarDespacho (p);

    EXPECT_FALSE (vagaDe (p, "ganho")->ligado.load()) << "binding 300 still fires on the message thread";

    const auto recebido = midiRecebido (*vagaDe (p, "pedal-midi"));
    // b2 2b 7f is CC 43 on channel 3 with value 127: its binding is outside the snapshot, so the
    // hosted pedal receives the message although it also fires an action. b0 00 7f is CC 0 on
    // channel 1, inside the snapshot, and is withheld.
    EXPECT_TRUE (recebido.contains ("b2 2b 7f")) << recebido.joinIntoString (", ");
    EXPECT_FALSE (recebido.contains ("b0 00 7f")) << recebido.joinIntoString (", ");
}

TEST (DespachoMidi, OuvinteQueMudaOMapaDuranteAsAcoesNaoAsInterrompe)
{
    const auto board = ganhoEInversor();
    auto& p = *board->processador;
    p.mapaMidi.ligacoes.push_back (ligacao ("pedal:ganho", 1, 1, 30));
    p.mapaMidi.ligacoes.push_back (ligacao ("pedal:inversor", 1, 1, 30));
    p.publicarRetratoMidi();

    // The screen forgets every binding from inside the first action's notice.
    struct OuvinteQueLimpa : CorvanaProcessor::Ouvinte
    {
        CorvanaProcessor& p;
        explicit OuvinteQueLimpa (CorvanaProcessor& dono) : p (dono) {}
        // Clearing alone usually keeps the vector's storage; shrinking asks for its release too. A
        // dispatcher still walking the live map would then lose the second binding or touch freed
        // memory, so it has to hold its own copy of the actions.
        void boardMudou() override { p.mapaMidi.ligacoes.clear(); p.mapaMidi.ligacoes.shrink_to_fit(); }
        void vagaRemovida (Slot*) override {}
    } ouvinte (p);

    p.ouvintes.add (&ouvinte);
    enviar (p, juce::MidiMessage::controllerEvent (1, 30, 127));
    p.ouvintes.remove (&ouvinte);

    EXPECT_FALSE (vagaDe (p, "ganho")->ligado.load());
    EXPECT_FALSE (vagaDe (p, "inversor")->ligado.load()) << "the batch runs the bindings it started with";
    // Proves that the listener did run and empty the map, without which the checks above would
    // show nothing.
    EXPECT_TRUE (p.mapaMidi.ligacoes.empty());
}

// The map order is made the reverse of the chain order, where the gain comes first, so running the
// actions by slot position would give a different record.
TEST (DespachoMidi, DuasLigacoesNoMesmoGatilhoRodamNaOrdemDoMapa)
{
    const auto board = ganhoEInversor();
    auto& p = *board->processador;

    // Each action ends with a notice; what the board looks like at each notice
    // tells which binding ran first.
    struct OuvinteQueAnota : CorvanaProcessor::Ouvinte
    {
        CorvanaProcessor& p;
        juce::StringArray vistos;
        explicit OuvinteQueAnota (CorvanaProcessor& dono) : p (dono) {}

        void boardMudou() override
        {
            vistos.add (juce::String ("ganho ") + (vagaDe (p, "ganho")->ligado.load() ? "on" : "off")
                        + ", inversor " + (vagaDe (p, "inversor")->ligado.load() ? "on" : "off"));
        }

        void vagaRemovida (Slot*) override {}
    } ouvinte (p);

    // In the map, the inverter's binding comes before the gain's.
    p.mapaMidi.ligacoes.push_back (ligacao ("pedal:inversor", 1, 1, 30));
    p.mapaMidi.ligacoes.push_back (ligacao ("pedal:ganho", 1, 1, 30));
    p.publicarRetratoMidi();

    p.ouvintes.add (&ouvinte);
    enviar (p, juce::MidiMessage::controllerEvent (1, 30, 127));
    p.ouvintes.remove (&ouvinte);

    // The first entry has only the inverter off, so its binding ran first. The opposite order
    // would begin with "ganho off, inversor on", and an extra notice would add a third entry.
    EXPECT_EQ (ouvinte.vistos.joinIntoString (" | "), "ganho on, inversor off | ganho off, inversor off");
}
