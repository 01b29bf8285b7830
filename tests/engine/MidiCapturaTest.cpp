/*
 * Follows incoming MIDI through the processor. Messages the board can use are queued as EventoMidi
 * with a time, the filter decides which ones still reach the pedals, and a long block is cut into
 * chunks with their own positions. The capture tests prepare the processor, run processBlock and
 * drain the queue with lerFila. The filter tests call filtrarMidi directly and look at
 * midiFiltrado; the table of cases publishes the map first with publicarRetratoMidi.
 */
#include <gtest/gtest.h>
#include "support/AjudaProcessador.h"
#include "engine/Plataforma.h"

namespace
{
    // Drains the queue. The ready events may wrap around the end of the ring, so they come as two
    // stretches, and reading the first before the second keeps them in arrival order. finishedRead
    // then frees the room, so a second call returns only newer events.
    std::vector<EventoMidi> lerFila (CorvanaProcessor& p)
    {
        std::vector<EventoMidi> eventos;
        const int prontos = p.filaMidi.getNumReady();
        int i1, t1, i2, t2;
        p.filaMidi.prepareToRead (prontos, i1, t1, i2, t2);

        for (int i = 0; i < t1; ++i) eventos.push_back (p.eventosFila[i1 + i]);
        for (int i = 0; i < t2; ++i) eventos.push_back (p.eventosFila[i2 + i]);

        p.filaMidi.finishedRead (t1 + t2);
        return eventos;
    }

    // Runs one silent stereo block. The audio is thrown away, so callers judge the result by the
    // state of the processor.
    void processar (CorvanaProcessor& p, juce::MidiBuffer& midi, int n = 256)
    {
        juce::AudioBuffer<float> buffer (2, n);
        buffer.clear();
        p.processBlock (buffer, midi);
    }
}

TEST (CapturaMidi, CodificaCadaTipoDeMensagem)
{
    // The last four fields count only when enfileirada is true; the zeros of the other rows are
    // never compared.
    struct Caso { const char* nome; juce::MidiMessage mensagem; bool enfileirada; int tipo, canal, numero, valor; };
    // For notes valor is just on or off: velocity 5 gives 127, while a note off gives 0 even with
    // release velocity 64. Status 0x91 with velocity 0 is a note on for channel 2 that MIDI treats
    // as an off, so it gives 0 too. Only a control change carries its own value, and a program
    // change gives 127.
    const Caso casos[] = {
        { "control change",          juce::MidiMessage::controllerEvent (3, 64, 90),     true, 1, 3, 64, 90 },
        { "note on",                 juce::MidiMessage::noteOn (16, 60, (juce::uint8) 5), true, 2, 16, 60, 127 },
        { "note on com velocidade 0", juce::MidiMessage (0x91, 61, 0),                   true, 2, 2, 61, 0 },
        { "note off",                juce::MidiMessage::noteOff (1, 62, (juce::uint8) 64), true, 2, 1, 62, 0 },
        { "program change",          juce::MidiMessage::programChange (10, 7),            true, 3, 10, 7, 127 },
        { "pitch bend",              juce::MidiMessage::pitchWheel (1, 100),              false, 0, 0, 0, 0 },
        { "aftertouch",              juce::MidiMessage::channelPressureChange (1, 20),    false, 0, 0, 0, 0 },
        { "clock",                   juce::MidiMessage::midiClock(),                      false, 0, 0, 0, 0 },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        // A new processor for each case, so that the queue starts empty and its size speaks for
        // one message.
        CorvanaProcessor p;
        ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 256));

        juce::MidiBuffer midi;
        midi.addEvent (caso.mensagem, 10);
        processar (p, midi);

        const auto eventos = lerFila (p);
        ASSERT_EQ (eventos.size(), caso.enfileirada ? 1u : 0u);

        if (caso.enfileirada)
        {
            EXPECT_EQ (eventos[0].tipo, caso.tipo);
            EXPECT_EQ (eventos[0].canal, caso.canal);
            EXPECT_EQ (eventos[0].numero, caso.numero);
            EXPECT_EQ (eventos[0].valor, caso.valor);
        }
    }
}

TEST (CapturaMidi, DataCadaEventoPelaPosicaoNoBloco)
{
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 480));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 2, 1), 240);

    // processBlock reads the clock somewhere between these two readings, so the event time can
    // only be bounded and not compared with one value.
    const double antes = Plataforma::milissegundos();
    processar (p, midi, 480);
    const double depois = Plataforma::milissegundos();

    const auto eventos = lerFila (p);
    ASSERT_EQ (eventos.size(), 2u);

    // The start of the block is dated one block (10 ms) before the clock read.
    EXPECT_GE (eventos[0].tempoMs, antes - 10.0 - 1e-6);
    EXPECT_LE (eventos[0].tempoMs, depois - 10.0 + 1e-6);
    // The clock cancels out in the difference, leaving 240 samples at 48 kHz, which is 5 ms. That
    // is why the tolerance can be so small.
    EXPECT_NEAR (eventos[1].tempoMs - eventos[0].tempoMs, 5.0, 1e-9);
}

TEST (CapturaMidi, FilaGuardaNoMaximo511EDescartaORestante)
{
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 256));

    juce::MidiBuffer midi;
    // All 600 events share position 0 and keep the order in which they were added. An AbstractFifo
    // leaves one slot unused, so a full queue holds one less than its size.
    for (int i = 0; i < 600; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, i % 128, i % 128), 0);

    processar (p, midi);
    EXPECT_EQ (p.filaMidi.getNumReady(), 511);

    const auto eventos = lerFila (p);
    EXPECT_EQ (eventos.front().numero, 0);
    // The last event kept is i = 510, whose number is 126. So the 89 newest are dropped and
    // nothing already queued is overwritten.
    EXPECT_EQ (eventos.back().numero, 510 % 128);

    // Once drained there is room again.
    juce::MidiBuffer mais;
    mais.addEvent (juce::MidiMessage::controllerEvent (1, 5, 5), 0);
    processar (p, mais);
    EXPECT_EQ (p.filaMidi.getNumReady(), 1);
}

TEST (FiltroMidi, RetemOQueOBoardUsaEDeixaPassarORestante)
{
    struct Caso
    {
        const char* nome;
        juce::MidiMessage mensagem;
        // While learning, control changes, notes and program changes are withheld even with no
        // binding, such as number 99 on channel 9, because any of them could be the one being
        // learned. Pitch bend, aftertouch, clock and sysex cannot be bound and go through.
        bool aprendendo;
        bool pcTrocaPreset;
        // Counts only with pcTrocaPreset on: 0 accepts any channel, and another value only its
        // own. A program change on channel 5 is withheld with 5 but reaches the pedals with 3.
        int canalPC;
        // A bound note is withheld in its on and off forms alike; otherwise a pedal would get the
        // release of a note it never saw start.
        bool chegaAosPedais;
    };

    // The map binds CC 20 on channel 1 and note 40 on channel 2.
    const Caso casos[] = {
        { "CC ligado",                 juce::MidiMessage::controllerEvent (1, 20, 127), false, false, 0, false },
        { "CC ligado em outro canal",  juce::MidiMessage::controllerEvent (2, 20, 127), false, false, 0, true },
        { "CC sem ligacao",            juce::MidiMessage::controllerEvent (1, 21, 127), false, false, 0, true },
        { "nota ligada (on)",          juce::MidiMessage::noteOn (2, 40, 1.0f),          false, false, 0, false },
        { "nota ligada (off)",         juce::MidiMessage::noteOff (2, 40),               false, false, 0, false },
        { "nota ligada (on vel 0)",    juce::MidiMessage (0x91, 40, 0),                  false, false, 0, false },
        { "nota sem ligacao",          juce::MidiMessage::noteOn (2, 41, 1.0f),          false, false, 0, true },
        { "PC com troca, qualquer canal", juce::MidiMessage::programChange (5, 3),       false, true, 0, false },
        { "PC com troca, canal 5",     juce::MidiMessage::programChange (5, 3),          false, true, 5, false },
        { "PC com troca, canal 3",     juce::MidiMessage::programChange (5, 3),          false, true, 3, true },
        { "PC sem troca",              juce::MidiMessage::programChange (5, 3),          false, false, 0, true },
        { "aprendendo: CC",            juce::MidiMessage::controllerEvent (9, 99, 1),    true, false, 0, false },
        { "aprendendo: nota",          juce::MidiMessage::noteOn (9, 99, 1.0f),          true, false, 0, false },
        { "aprendendo: PC",            juce::MidiMessage::programChange (9, 1),          true, false, 3, false },
        { "aprendendo: pitch bend",    juce::MidiMessage::pitchWheel (1, 4000),          true, false, 0, true },
        { "aprendendo: aftertouch",    juce::MidiMessage::aftertouchChange (1, 40, 3),   true, false, 0, true },
        { "aprendendo: clock",         juce::MidiMessage::midiClock(),                   true, false, 0, true },
        { "aprendendo: sysex",         juce::MidiMessage::createSysExMessage ("\x01\x02", 2), true, false, 0, true },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        CorvanaProcessor p;
        p.mapaMidi.ligacoes.push_back ({ "bypass", { 1, 1, 20 }, false });
        p.mapaMidi.ligacoes.push_back ({ "tap", { 2, 2, 40 }, false });
        p.mapaMidi.pcTrocaPreset = caso.pcTrocaPreset;
        p.mapaMidi.canalPC = caso.canalPC;
        p.alvoAprendizado = caso.aprendendo ? "bypass" : "";
        // Has to come after the map, the options and the learning target are set: the filter works
        // from the published snapshot and not from the map itself.
        p.publicarRetratoMidi();

        juce::MidiBuffer midi;
        midi.addEvent (caso.mensagem, 17);
        p.filtrarMidi (midi);

        ASSERT_EQ (p.midiFiltrado.getNumEvents(), caso.chegaAosPedais ? 1 : 0);

        if (caso.chegaAosPedais)
        {
            const auto evento = *p.midiFiltrado.begin();
            // Filtering must not move what it lets through, so the position given above comes back
            // unchanged.
            EXPECT_EQ (evento.samplePosition, 17);
            EXPECT_EQ (evento.getMessage().getRawDataSize(), caso.mensagem.getRawDataSize());
        }
    }
}

TEST (FiltroMidi, RetratoOcupadoRetemTudoQueOBoardPoderiaUsar)
{
    CorvanaProcessor p;
    juce::MidiBuffer midi;
    // This control change has no binding and would normally pass. It is withheld here only because
    // the snapshot cannot be consulted, while the pitch bend passes since no binding could use it.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 1), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 100), 1);

    {
        // Held by the same thread that calls filtrarMidi. A SpinLock is not reentrant, so the
        // filter has to try the lock and carry on without it; waiting would hang the test.
        const juce::SpinLock::ScopedLockType ocupado (p.travaRetrato);
        p.filtrarMidi (midi);
    }

    ASSERT_EQ (p.midiFiltrado.getNumEvents(), 1);
    EXPECT_TRUE ((*p.midiFiltrado.begin()).getMessage().isPitchWheel());
}

TEST (FiltroMidi, OMidiDoSegundoTrechoChegaComPosicoesDoTrecho)
{
    CorvanaProcessor p;
    // Prepared for 512 samples but given 1000, so the block runs as 512 and then 488. The event at
    // 700 belongs to the second chunk, at 700 - 512 = 188.
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 512));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1), 100);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 2, 1), 700);
    processar (p, midi, 1000);

    // midiTrecho keeps the last chunk's MIDI: samples 512 to 999.
    ASSERT_EQ (p.midiTrecho.getNumEvents(), 1);
    const auto evento = *p.midiTrecho.begin();
    EXPECT_EQ (evento.samplePosition, 188);
    EXPECT_EQ (evento.getMessage().getControllerNumber(), 2);
}
