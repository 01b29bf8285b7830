/*
 * Counts the heap allocations made while a board without pedals processes audio, with MIDI in each
 * block, and expects none after the first two blocks. Each pass prepares its signal and events
 * first, counts only around processBlock, then drains the MIDI queue. The second test allocates on
 * purpose, so that a count of zero in the first one means something.
 */
#include <gtest/gtest.h>
#include "support/AjudaProcessador.h"
#include "support/ContadorAlocacoes.h"

TEST (AlocacoesNoAudio, BoardVazioNaoAlocaNemComMidiEmTodoBloco)
{
    if (! ContadorAlocacoes::disponivel())
        GTEST_SKIP() << "allocations are not counted under a sanitizer";

    for (int bloco : { 1, 64, 512, 1000 })
    {
        SCOPED_TRACE (bloco);
        CorvanaProcessor p;
        // Prepared for at most 512 samples, so the 1000 case hands processBlock a block larger
        // than the announced one: jmin (1000, 512) = 512.
        ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, juce::jmin (bloco, 512)));
        ajuda::definir (p, "saida", -3.0f);

        juce::AudioBuffer<float> buffer (2, bloco);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        std::size_t total = 0;
        const std::vector<juce::uint8> sysex6 { 0xf0, 0x7d, 0x01, 0x02, 0x03, 0xf7 };
        std::vector<juce::uint8> sysexLonga (1000, 0x11);
        sysexLonga.front() = 0xf0;
        sysexLonga.back() = 0xf7;

        for (int i = 0; i < 200; ++i)
        {
            ajuda::encherSinal (buffer, 2, i * bloco);
            midi.clear();

            for (int e = 0; e < 16; ++e)
                midi.addEvent (juce::MidiMessage::controllerEvent (1 + e % 16, e, 100), (e * 7) % bloco);

            midi.addEvent (juce::MidiMessage::pitchWheel (1, 1000), bloco - 1);

            // System messages, a short one and a dump: the board's own buffers
            // hold them without growing (no pedal here to copy them into).
            midi.addEvent (sysex6.data(), (int) sysex6.size(), 0);
            midi.addEvent (sysexLonga.data(), (int) sysexLonga.size(), bloco / 2);

            // Opened only once the signal and the events are in place, and read before
            // despacharMidi(), so the test's own work stays out of the count.
            ContadorAlocacoes::Escopo escopo;
            p.processBlock (buffer, midi);
            const auto contagem = escopo.contagem();

            if (i >= 2)  // warm-up
                total += contagem;

            // Keep the queue from filling up, as the dispatcher would.
            p.despacharMidi();
        }

        EXPECT_EQ (total, 0u);
    }
}

TEST (AlocacoesNoAudio, OContadorVeAlocacoes)
{
    if (! ContadorAlocacoes::disponivel())
        GTEST_SKIP() << "allocations are not counted under a sanitizer";

    ContadorAlocacoes::Escopo escopo;
    // The volatile pointers keep the compiler from removing an allocation that nothing uses. Two
    // allocations and two releases give 2, so releases are not counted.
    int* volatile p = new int (3);
    delete p;
    void* volatile bruto = std::malloc (10);
    std::free (bruto);
    EXPECT_EQ (escopo.contagem(), 2u);
}
