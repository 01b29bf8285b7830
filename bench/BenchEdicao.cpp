// The cost of one chain edit on the message thread (add, move, remove, path,
// amplifier change) on a prepared board of eight hosted fixture pedals, and the
// audio thread's block times during a burst of edits: the worst block, the 99th
// percentile and the blocks whose chain was skipped while the render list was
// being swapped. The audio thread runs processBlock at 64 samples, paced like a
// sound card.
//
// Runs in the temporary HOME of CORVANA_BENCH_MAIN with the fixture bundles
// copied into its user pedal folder.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "FixturesBench.h"
#include "PrincipalBench.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    using Relogio = std::chrono::steady_clock;
    // One block of 64 samples at 48 kHz lasts 64 / 48000 s, about 1.33 ms. That is both the audio
    // thread's pacing and the deadline reported as prazo_ms.
    constexpr int bloco = 64;
    constexpr double taxa = 48000.0;

    void instalarFixtures()
    {
        FixturesBench::instalar ("BenchEdicao", { "Ganho", "Inversor", "Atraso64", "Divisor", "Juncao", "AmpEsquerdo", "AmpDireito" });
    }

    /** A prepared board: split, three pedals on paths A and B, merge, two amplifiers. */
    std::unique_ptr<CorvanaProcessor> criarBoard()
    {
        // The bundles have to be in the folder before the processor is built, because its
        // constructor already catalogues the pedals found there.
        instalarFixtures();
        auto p = std::make_unique<CorvanaProcessor>();
        // In JUCE prepareToPlay doesn't store the rate and block size that getSampleRate and
        // getBlockSize return, so they are set first, as a host does.
        p->setRateAndBufferSizeDetails (taxa, bloco);
        p->prepareToPlay (taxa, bloco);

        // The order matters: the benchmarks address pedals by position, and "inversor" is expected
        // at index 2. The 100 lies past the end of this short chain.
        for (auto* id : { "divisor", "ganho", "inversor", "atraso-64", "juncao" })
            p->adicionarPedal (id, 100);

        p->definirCaminho (2, 1);
        p->definirAmp (0, "amp-esquerdo");
        p->definirAmp (1, "amp-direito");
        return p;
    }

    // Position of the first "inversor" in the chain, or -1 when there is none, which happens in
    // the burst once a removal has taken it out.
    int indiceDoInversor (const CorvanaProcessor& p)
    {
        for (size_t i = 0; i < p.cadeia.size(); ++i)
            if (p.cadeia[i]->id == "inversor")
                return (int) i;

        return -1;
    }

    void BM_AdicionarPedal (benchmark::State& estado)
    {
        auto p = criarBoard();

        // Taken out before timing starts, so that each timed add begins with the pedal absent.
        p->removerPedal (2);

        for (auto _ : estado)
        {
            p->adicionarPedal ("inversor", 2);
            // The removal only restores the starting chain and is kept out of the measured time.
            estado.PauseTiming();
            p->removerPedal (2);
            estado.ResumeTiming();
        }
    }

    void BM_RemoverPedal (benchmark::State& estado)
    {
        auto p = criarBoard();
        p->removerPedal (2);

        for (auto _ : estado)
        {
            // Mirror of BM_AdicionarPedal: the add is the untimed preparation and the removal is
            // what gets measured.
            estado.PauseTiming();
            p->adicionarPedal ("inversor", 2);
            estado.ResumeTiming();
            p->removerPedal (2);
        }
    }

    void BM_MoverPedal (benchmark::State& estado)
    {
        auto p = criarBoard();
        int ida = 0;

        for (auto _ : estado)
        {
            const int n = (int) p->cadeia.size();
            // Alternates between two opposite moves: with five pedals the calls are (1, 3), (3,
            // 1), (1, 3) and so on, so the chain doesn't drift over many iterations.
            p->moverPedal ((ida & 1) == 0 ? 1 : n - 2, (ida & 1) == 0 ? n - 2 : 1);
            ++ida;
        }
    }

    void BM_DefinirCaminho (benchmark::State& estado)
    {
        auto p = criarBoard();
        int caminho = 0;

        // The toggle happens before the call, so the paths passed are 1, 0, 1, 0, and consecutive
        // calls never ask for the same one.
        for (auto _ : estado)
            p->definirCaminho (2, caminho ^= 1);
    }

    void BM_TrocarAmp (benchmark::State& estado)
    {
        auto p = criarBoard();
        int vez = 0;

        // Starts with "amp-direito" because criarBoard left "amp-esquerdo" in slot 0; every call
        // therefore names a different amplifier from the one before.
        for (auto _ : estado)
            p->definirAmp (0, (vez++ & 1) == 0 ? "amp-direito" : "amp-esquerdo");
    }

    /** One iteration: an audio thread renders while the message thread makes a
        burst of 200 edits (adds, removes, moves, paths and amplifier changes). */
    void BM_PiorBlocoDuranteEdicoes (benchmark::State& estado)
    {
        auto p = criarBoard();
        double pior = 0.0, p99Total = 0.0;
        juce::int64 blocos = 0;
        // Baseline taken before the first burst, so the counter reported at the end covers only
        // blocks skipped since then, summed over all iterations.
        const auto puladosAntes = p->blocosSemCadeia.load();
        // The fixed seed gives the same sequence of edits in every run. The generator lives
        // outside the loop, so successive iterations continue the sequence instead of repeating
        // it.
        juce::Random aleatorio (5);

        for (auto _ : estado)
        {
            std::atomic<bool> parar { false };
            // Allocated up front so that recording a time never allocates on the audio thread. The
            // 65536 slots hold about 87 s of paced blocks; later blocks are still rendered but not
            // recorded.
            std::vector<double> tempos ((size_t) 1 << 16, 0.0);
            std::atomic<size_t> contados { 0 };

            std::thread audio ([&]
            {
                juce::AudioBuffer<float> buffer (2, bloco);
                juce::MidiBuffer midi;
                size_t i = 0;
                const auto periodo = std::chrono::duration_cast<Relogio::duration> (std::chrono::duration<double> (bloco / taxa));
                auto proximo = Relogio::now();

                while (! parar.load (std::memory_order_relaxed))
                {
                    // Refilled for each block because processBlock works in place; this stays
                    // outside the timed span.
                    for (int c = 0; c < 2; ++c)
                        for (int k = 0; k < bloco; ++k)
                            buffer.setSample (c, k, 0.2f * std::sin (0.03f * (float) k));

                    const auto inicio = Relogio::now();
                    p->processBlock (buffer, midi);
                    const double ms = std::chrono::duration<double, std::milli> (Relogio::now() - inicio).count();

                    if (i < tempos.size())
                        tempos[i++] = ms;

                    proximo += periodo;
                    const auto agora = Relogio::now();

                    // After an overrun the schedule restarts from now, so lost time isn't made up
                    // with a run of back-to-back blocks that would distort the pacing.
                    if (proximo < agora)
                        proximo = agora;
                    else
                        std::this_thread::sleep_until (proximo);
                }

                contados = i;
            });

            for (int e = 0; e < 200; ++e)
            {
                // Read again for every edit, since adds and removes change it. Only "inversor" is
                // ever removed, so n stays above zero, as nextInt requires.
                const int n = (int) p->cadeia.size();

                switch (aleatorio.nextInt (6))
                {
                    // n + 1 lets the draw include the position just after the last pedal.
                    case 0:  p->adicionarPedal ("inversor", aleatorio.nextInt (n + 1)); break;
                    case 1:  p->removerPedal (indiceDoInversor (*p)); break;
                    case 2:  p->moverPedal (aleatorio.nextInt (n), aleatorio.nextInt (n)); break;
                    case 3:  p->definirCaminho (aleatorio.nextInt (n), aleatorio.nextInt (2)); break;
                    case 4:  p->definirAmp (aleatorio.nextInt (2), aleatorio.nextBool() ? "amp-direito" : "amp-esquerdo"); break;
                    default: p->moverPedal (0, n - 1); break;
                }
            }

            parar = true;
            // The join must come before tempos is touched: the audio thread writes it without a
            // lock, and joining makes those writes and contados visible here.
            audio.join();

            tempos.resize (contados);
            blocos += (juce::int64) tempos.size();

            if (! tempos.empty())
            {
                pior = std::max (pior, *std::max_element (tempos.begin(), tempos.end()));
                auto copia = tempos;
                // Index of the 99th percentile in sorted order: for 1000 blocks, 0.99 * 999
                // truncates to 989, leaving ten blocks at or above it. nth_element puts that value
                // in place without a full sort.
                const auto k = (size_t) (0.99 * (double) (copia.size() - 1));
                std::nth_element (copia.begin(), copia.begin() + (std::ptrdiff_t) k, copia.end());
                p99Total += copia[k];
            }
        }

        estado.counters["blocos"] = (double) blocos;
        estado.counters["pior_bloco_ms"] = pior;
        // Mean of the per-iteration percentiles, whereas pior_bloco_ms is the single worst block
        // of all iterations.
        estado.counters["p99_bloco_ms"] = p99Total / (double) std::max<juce::int64> (1, estado.iterations());
        estado.counters["prazo_ms"] = 1000.0 * bloco / taxa;
        estado.counters["blocos_pulados"] = (double) (p->blocosSemCadeia.load() - puladosAntes);
    }
}

BENCHMARK (BM_AdicionarPedal)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RemoverPedal)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MoverPedal)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DefinirCaminho)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TrocarAmp)->Unit (benchmark::kMillisecond);
// The count is fixed because each iteration is a whole burst with its own audio thread: five make
// 1000 edits.
BENCHMARK (BM_PiorBlocoDuranteEdicoes)->Unit (benchmark::kMillisecond)->Iterations (5);

CORVANA_BENCH_MAIN()
