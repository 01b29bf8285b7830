// The audio thread allocates nothing with a full board: split, three pedals on each
// path, merge, two amplifiers, and a MIDI pedal receiving 64 events per block; also
// while pedals fade in and out and the board bypass switches. What the hosted
// plug-ins allocate in their own code is theirs (JUCE 7.0.5's VST3 client wrapper
// copies a std::vector on every process call), so the count leaves their modules out.

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "support/BoardTeste.h"
#include "support/ContadorAlocacoes.h"
#include "support/FixturesPedais.h"

TEST (AlocacoesBoardCheio, ProcessBlockNaoAloca)
{
    if (! ContadorAlocacoes::disponivel())
        GTEST_SKIP() << "allocations are not counted under a sanitizer";

    for (auto* nome : { "Divisor", "Juncao", "Ganho", "Atraso64", "Inversor", "Atraso128", "PedalMidi",
                        "AmpEsquerdo", "AmpDireito" })
        ASSERT_TRUE (FixturesPedais::instalarFixture (nome).isDirectory()) << nome;

    BoardTeste board;
    board.adicionar ("divisor");
    board.adicionar ("ganho", 0);
    auto& atraso = board.adicionar ("atraso-64", 0);
    board.adicionar ("inversor", 0);
    board.adicionar ("atraso-128", 1);
    auto& ganhoB = board.adicionar ("ganho", 1);
    auto& pedalMidi = board.adicionar ("pedal-midi", 1);
    board.adicionar ("juncao");
    board.definirAmp (0, "amp-esquerdo");
    board.definirAmp (1, "amp-direito");

    for (auto& vaga : board.processador->cadeia)
        ASSERT_NE (vaga->plugin, nullptr) << vaga->id << ": " << vaga->erro;

    board.preparar (48000.0, 512);

    struct SemPlugins
    {
        SemPlugins()  { ContadorAlocacoes::ignorarPlugins (true); }
        ~SemPlugins() { ContadorAlocacoes::ignorarPlugins (false); }
    } semPlugins;

    for (const int bloco : { 512, 64, 333 })
    {
        SCOPED_TRACE (bloco);
        juce::AudioBuffer<float> audio (2, bloco);
        juce::MidiBuffer midi;
        juce::Random aleatorio (bloco);
        std::size_t alocacoes = 0;

        for (int i = 0; i < 64; ++i)
        {
            // What changes between blocks comes from the message thread: flags,
            // the bypass, the input.
            atraso.ligado = (i / 8) % 2 == 0;
            ganhoB.ligado = (i / 5) % 2 == 0;
            board.definirParametro ("bypass", (i / 16) % 2 == 1 ? 1.0f : 0.0f);

            for (int canal = 0; canal < 2; ++canal)
                for (int k = 0; k < bloco; ++k)
                    audio.setSample (canal, k, aleatorio.nextFloat() - 0.5f);

            midi.clear();
            midi.ensureSize (4096);

            for (int e = 0; e < 64; ++e)
            {
                const int posicao = e * bloco / 64;
                midi.addEvent (e % 2 == 0 ? juce::MidiMessage::controllerEvent (1, 20 + e % 30, e)
                                          : juce::MidiMessage::noteOn (2, 36 + e % 40, (juce::uint8) 100),
                               posicao);
            }

            // The first blocks let the hosted plug-ins grow their own event lists.
            const bool medir = i >= 4;

            if (medir)
                ContadorAlocacoes::armar();

            board.processador->processBlock (audio, midi);

            if (medir)
                alocacoes += ContadorAlocacoes::desarmar();
        }

        EXPECT_EQ (alocacoes, 0u);
    }

    const auto estado = Fixtures::estado (*pedalMidi.plugin);
    ASSERT_NE (estado, nullptr);
    const auto* recebido = estado->getChildByName ("Midi");
    ASSERT_NE (recebido, nullptr);
    EXPECT_GT (recebido->getIntAttribute ("total"), 64 * 8);
}
