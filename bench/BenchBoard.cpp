// The cost of hosting: processBlock of whole boards of fixture pedals, each beside a
// baseline that calls the same hosted plug-ins directly, in a loop, on the same
// buffers. The ratio board / baseline - 1 is the host's overhead.
//
// Runs in a temporary HOME with the fixture bundles copied into its user pedal
// folder, so it never touches the real user's files.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <chrono>
#include <map>

#include "engine/CorvanaProcessor.h"

namespace
{
    // Times processBlock of a whole board against direct calls to the plug-ins it hosts, and
    // reports the difference as overhead. main first points the environment at a temporary home
    // and then registers the cases. Each case builds a Board, and medir times one board block and
    // one chamarDireto round back to back in every iteration. The counters reach
    // RelatorioComparado, which stores rows and compares them only after all cases have run,
    // because a row also needs the time of the empty board. casaBench is shared so that main can
    // delete what prepararCasa created.
    juce::File casaBench;

    void prepararCasa()
    {
        // createTempFile only picks an unused name; the folder appears when createDirectory makes
        // the nested path together with its parents.
        casaBench = juce::File::createTempFile ("corvana-bench");
        const auto local = casaBench.getChildFile ("AppData/Local");
        local.createDirectory();
        // Set before JUCE starts and before any processor is built, so that later path lookups see
        // the temporary home.
        setenv ("HOME", casaBench.getFullPathName().toRawUTF8(), 1);
        setenv ("LOCALAPPDATA", local.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", casaBench.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("CORVANA_VST3_SISTEMA", "", 1);

        const auto pedais = local.getChildFile ("Programs/Common/VST3");
        pedais.createDirectory();

        for (auto* nome : { "Ganho", "Divisor", "Juncao", "AmpEsquerdo", "AmpDireito" })
        {
            const auto origem = juce::File (CORVANA_PASTA_FIXTURES).getChildFile (juce::String (nome) + ".vst3");

            // A failed copy ends the process, since a board lacking one of its plug-ins would give
            // a misleading ratio.
            if (! origem.copyDirectoryTo (pedais.getChildFile (origem.getFileName())))
            {
                std::fprintf (stderr, "BenchBoard: fixture %s missing in %s\n", nome, CORVANA_PASTA_FIXTURES);
                std::exit (1);
            }
        }
    }

    /** A prepared board: 0 = only n plain gain pedals; 1 = split, 3 + 3 gain pedals,
        merge and two amplifiers. */
    struct Board
    {
        // Fills the chain directly while holding travaCadeia, and prepares the processor only
        // afterwards, so that prepareToPlay meets the complete chain and the amplifiers. The slot
        // pointers are collected last, once nothing more is added.
        Board (int tipo, int pedais, int bloco)
        {
            processador = std::make_unique<CorvanaProcessor>();
            const juce::ScopedLock trava (processador->travaCadeia);
            auto adicionar = [this] (const char* id, int caminho)
            {
                processador->cadeia.push_back (processador->criarVaga (id, nullptr, true));
                processador->cadeia.back()->caminho = caminho;
            };

            if (tipo == 0)
            {
                for (int i = 0; i < pedais; ++i)
                    adicionar ("ganho", 0);
            }
            else
            {
                adicionar ("divisor", 0);

                // The first three gains go on path 0 and the last three on path 1: i = 2 gives 0,
                // i = 3 gives 1.
                for (int i = 0; i < 6; ++i)
                    adicionar ("ganho", i < 3 ? 0 : 1);

                adicionar ("juncao", 0);
                processador->amps[0] = processador->criarVaga ("amp-esquerdo", nullptr, true);
                processador->amps[1] = processador->criarVaga ("amp-direito", nullptr, true);
            }

            processador->setRateAndBufferSizeDetails (48000.0, bloco);
            processador->prepareToPlay (48000.0, bloco);

            audio.setSize (2, bloco);
            // The fixed seed gives boards of one block size identical noise, between -0.05 and
            // 0.05: a draw of 0 becomes (0 - 0.5) * 0.1 = -0.05.
            juce::Random aleatorio (1);

            for (int canal = 0; canal < 2; ++canal)
                for (int k = 0; k < bloco; ++k)
                    audio.setSample (canal, k, (aleatorio.nextFloat() - 0.5f) * 0.1f);

            // These raw pointers stay usable only while the chain and the amplifiers are not
            // edited, which holds for the rest of a Board's life. Empty amplifier positions are
            // skipped below.
            for (auto& vaga : processador->cadeia)
                vagas.push_back (vaga.get());

            for (auto& amp : processador->amps)
                if (amp != nullptr)
                    vagas.push_back (amp.get());
        }

        std::unique_ptr<CorvanaProcessor> processador;
        juce::AudioBuffer<float> audio;
        juce::MidiBuffer midi;
        std::vector<Slot*> vagas;
    };

    /** Runs the same hosted plug-ins directly, as a host without a board would. */
    void chamarDireto (Board& board, int bloco)
    {
        for (auto* vaga : board.vagas)
        {
            // The view refers to the slot's own samples without copying them, cut to bloco
            // samples. Each plug-in works in place on what its buffer already holds, and nothing
            // is passed from one slot to the next, so routing and mixing stay out of the baseline.
            juce::AudioBuffer<float> vista (vaga->buffer.getArrayOfWritePointers(), vaga->buffer.getNumChannels(), bloco);
            vaga->plugin->processBlock (vista, vaga->midiVaga);
        }

        if (! board.vagas.empty())
            benchmark::DoNotOptimize (board.vagas.front()->buffer.getReadPointer (0));
    }

    /** One iteration = one board block and one round of direct calls, each timed on
        its own, so that both see the same machine load at the same moment. */
    void medir (benchmark::State& estado, int tipo)
    {
        const int pedais = (int) estado.range (0);
        const int bloco = (int) estado.range (1);
        Board board (tipo, pedais, bloco);
        using Relogio = std::chrono::steady_clock;
        Relogio::duration tempoBoard {}, tempoDireto {};

        for (auto _ : estado)
        {
            const auto t0 = Relogio::now();
            // Cleared so that events left by one block do not become input to the next. It falls
            // after t0, so it counts as board time.
            board.midi.clear();
            board.processador->processBlock (board.audio, board.midi);
            benchmark::DoNotOptimize (board.audio.getReadPointer (0));
            // One reading ends the board's span and starts the direct one, so no time is lost or
            // counted twice between them.
            const auto t1 = Relogio::now();
            chamarDireto (board, bloco);
            const auto t2 = Relogio::now();
            tempoBoard += t1 - t0;
            tempoDireto += t2 - t1;
        }

        // Turns a total into microseconds per iteration: 5 ms over 1000 iterations gives 5.
        const auto us = [&estado] (Relogio::duration d)
        {
            return std::chrono::duration<double, std::micro> (d).count() / (double) estado.iterations();
        };

        estado.counters["board_us"] = us (tempoBoard);
        estado.counters["direto_us"] = us (tempoDireto);
        // A board time of 12 us against 10 us direct gives (1.2 - 1) * 100 = 20. A direct total of
        // zero cannot be a divisor and yields 0.
        estado.counters["sobrecarga_pct"] = tempoDireto.count() > 0 ? (us (tempoBoard) / us (tempoDireto) - 1.0) * 100.0 : 0.0;
    }

    // Registers 18 cases: five gain boards and one split board for each of three block sizes. The
    // arguments become part of the name, pedals first and block last, as in BM_Ganhos/4/64, and
    // Finalize depends on that order.
    void registrar()
    {
        for (const int bloco : { 32, 64, 512 })
        {
            // 0 pedals: what processBlock costs without hosting anything (input
            // conditioning, gains, peaks, bypass line).
            for (const int pedais : { 0, 1, 4, 8, 16 })
                benchmark::RegisterBenchmark ("BM_Ganhos", [] (benchmark::State& e) { medir (e, 0); })
                    ->Args ({ pedais, bloco })->Unit (benchmark::kMicrosecond);

            // Board does not read the pedal count for tipo 1, so 10 only labels the row: split,
            // six gains, merge and two amplifiers.
            benchmark::RegisterBenchmark ("BM_DivisorJuncaoDoisAmps", [] (benchmark::State& e) { medir (e, 1); })
                ->Args ({ 10, bloco })->Unit (benchmark::kMicrosecond);
        }
    }
}

namespace
{
    /** Prints the usual table and, at the end, the overhead of each board: the
        median over the repetitions when there are several. */
    class RelatorioComparado : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& execucoes) override
        {
            ConsoleReporter::ReportRuns (execucoes);

            for (auto& r : execucoes)
            {
                // With repetitions only the median aggregate is kept, otherwise the single plain
                // run. Five repetitions therefore add one row, not five plus their aggregates.
                const bool mediana = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
                const bool unica = r.run_type == Run::RT_Iteration && r.repetitions <= 1;

                if (r.error_occurred || ! (mediana || unica))
                    continue;

                // A counter absent from the run reads as 0; for direto_us that makes Finalize
                // print dashes.
                auto valor = [&r] (const char* nome)
                {
                    auto it = r.counters.find (nome);
                    return it != r.counters.end() ? (double) it->second : 0.0;
                };

                // run_name leaves out the aggregate's suffix, so a median row still ends in its
                // block size.
                linhas.push_back ({ r.run_name.str(), valor ("board_us"), valor ("direto_us"), valor ("sobrecarga_pct") });
            }
        }

        void Finalize() override
        {
            ConsoleReporter::Finalize();
            std::printf ("\nHost overhead = board / direct calls - 1 (same plug-ins, same buffers, timed in the same iteration)\n");
            std::printf ("hosting only = (board - empty board of the same block size) / direct calls - 1\n");
            std::printf ("%-36s %10s %10s %10s %10s %13s\n", "board (pedals/block)", "board us", "direct us", "empty us",
                         "overhead", "hosting only");

            for (auto& l : linhas)
            {
                // Keeps the last part of the name with its slash: BM_Ganhos/8/64 gives /64, and
                // the loop below looks for BM_Ganhos/0/64. If that case was filtered out of the
                // run, vazio stays 0 and both percentages come out equal.
                const auto bloco = l.nome.substr (l.nome.rfind ('/'));
                double vazio = 0.0;

                for (auto& v : linhas)
                    if (v.nome == "BM_Ganhos/0" + bloco)
                        vazio = v.board;

                // With board 13, direct 10 and empty 2 us, the row shows 30% overhead and (13 - 2)
                // / 10 - 1 = 10% for hosting only.
                if (l.direto <= 0.0)
                    std::printf ("%-36s %10.3f %10s %10s %10s %13s\n", l.nome.c_str(), l.board, "-", "-", "-", "-");
                else
                    std::printf ("%-36s %10.3f %10.3f %10.3f %9.2f%% %12.2f%%\n", l.nome.c_str(), l.board, l.direto, vazio,
                                 l.sobrecarga, ((l.board - vazio) / l.direto - 1.0) * 100.0);
            }
        }

    private:
        struct Linha
        {
            std::string nome;
            double board, direto, sobrecarga;
        };

        std::vector<Linha> linhas;
    };
}

int main (int argc, char** argv)
{
    prepararCasa();
    int resultado = 0;

    {
        // Declared first in the inner scope, so it is destroyed after the reporter and before the
        // temporary home is deleted.
        const juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        registrar();

        RelatorioComparado relatorio;
        benchmark::RunSpecifiedBenchmarks (&relatorio);
        benchmark::Shutdown();
        // Gives messages still queued 20 ms to be delivered while JUCE is alive.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    casaBench.deleteRecursively();
    return resultado;
}
