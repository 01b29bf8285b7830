// processBlock of the empty board beside a plain copy of the same buffer.

#include "PrincipalBench.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    // Times two loops that start from the same sine signal: a plain two-channel copy, and
    // processBlock on a processor to which no pedal was added. At equal block size, the difference
    // is what the processor costs by itself. encher runs before each timed loop, and its shift of
    // 31 samples per channel makes left and right differ.
    void encher (juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int k = 0; k < buffer.getNumSamples(); ++k)
                buffer.setSample (c, k, 0.25f * std::sin (0.01f * (float) (k + 31 * c)));
    }

    void BM_CopiaDireta (benchmark::State& estado)
    {
        const int n = (int) estado.range (0);
        juce::AudioBuffer<float> entrada (2, n), saida (2, n);
        encher (entrada);

        for (auto _ : estado)
        {
            for (int c = 0; c < 2; ++c)
                saida.copyFrom (c, 0, entrada, c, 0, n);

            benchmark::DoNotOptimize (saida.getWritePointer (0));
            benchmark::ClobberMemory();
        }

        estado.SetItemsProcessed (estado.iterations() * n);
    }

    void BM_BoardVazio (benchmark::State& estado)
    {
        const int n = (int) estado.range (0);
        CorvanaProcessor p;
        p.setRateAndBufferSizeDetails (48000.0, n);
        p.prepareToPlay (48000.0, n);

        juce::AudioBuffer<float> buffer (2, n);
        juce::MidiBuffer midi;
        encher (buffer);

        // The buffer is processed in place and not refilled, so each block after the first takes
        // the previous output as its input.
        for (auto _ : estado)
        {
            p.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getWritePointer (0));
            benchmark::ClobberMemory();
        }

        estado.SetItemsProcessed (estado.iterations() * n);
    }
}

BENCHMARK (BM_CopiaDireta)->Arg (32)->Arg (64)->Arg (512);
BENCHMARK (BM_BoardVazio)->Arg (32)->Arg (64)->Arg (512);

CORVANA_BENCH_MAIN()
