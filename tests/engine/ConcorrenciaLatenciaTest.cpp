// A pedal's latency changes again and again while the audio thread renders: each
// host state brings another latency into a reused slot, whose dry ring, the merge
// alignment and the bypass ring are replaced under the renderer's feet. Run under
// ThreadSanitizer; afterwards the inverted paths still cancel exactly.

#include <atomic>
#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "support/AmbienteTeste.h"
#include "support/AudioRodando.h"
#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

TEST (Concorrencia, LatenciaQueMudaComAudioRodando)
{
    for (auto* nome : { "LatenciaVariavel", "Juncao", "Atraso256", "Inversor" })
        ASSERT_TRUE (FixturesPedais::instalarFixture (nome).isDirectory()) << nome;

    ASSERT_TRUE (FixturesPedais::instalarVariante ("Divisor", "DivisorInteiro",
        R"({"comportamento":"divisor","ganhoB":1})",
        R"({"id":"divisor-inteiro","nome":"Divisor Inteiro","estereo":true,"roteamento":"divisor"})").isDirectory());

    BoardTeste board;
    auto& p = *board.processador;
    board.adicionar ("divisor-inteiro");
    auto& variavel = board.adicionar ("latencia-variavel", 0);
    board.adicionar ("atraso-256", 1);
    board.adicionar ("inversor", 1);
    board.adicionar ("juncao");
    board.preparar (48000.0, 64);

    // One host state per latency of path A, taken while the audio is still.
    const int latencias[] = { 400, 100, 3000, 0, 257 };
    std::vector<juce::MemoryBlock> estados;

    for (const int latencia : latencias)
    {
        Fixtures::parametro (*variavel.plugin, "latencia")->setValueNotifyingHost ((float) latencia / 4096.0f);
        ASSERT_TRUE (AmbienteTeste::esperarAte ([&] { return p.getLatencySamples() == juce::jmax (latencia, 256); }))
            << latencia;
        estados.emplace_back();
        p.getStateInformation (estados.back());
    }

    AudioRodando audio (p, [aleatorio = juce::Random (3)] (juce::AudioBuffer<float>& buffer) mutable
    {
        for (int canal = 0; canal < 2; ++canal)
            for (int k = 0; k < 64; ++k)
                buffer.setSample (canal, k, aleatorio.nextFloat() - 0.5f);
    });
    auto& blocos = audio.blocos;

    constexpr int rodadas = 20;

    for (int rodada = 0; rodada < rodadas; ++rodada)
    {
        const auto i = (size_t) rodada % estados.size();
        p.setStateInformation (estados[i].getData(), (int) estados[i].getSize());
        p.handleUpdateNowIfNeeded();
        EXPECT_EQ (p.getLatencySamples(), juce::jmax (latencias[i], 256)) << "rodada " << rodada;

        // Let the audio thread take what the host queued for the pedal before the next state.
        const int agora = blocos.load();
        AmbienteTeste::esperarAte ([&] { return blocos.load() > agora + 20; });
    }

    audio.terminar();

    ASSERT_EQ (p.getLatencySamples(), juce::jmax (latencias[(size_t) (rodadas - 1) % estados.size()], 256));
    juce::AudioBuffer<float> silencio (2, 8192);
    silencio.clear();
    board.processar (silencio, 64);

    const auto saida = board.processar (BoardTeste::impulso (4096, 1000), 64);

    for (int canal = 0; canal < 2; ++canal)
        EXPECT_EQ (saida.getMagnitude (canal, 0, saida.getNumSamples()), 0.0f) << "canal " << canal;
}
