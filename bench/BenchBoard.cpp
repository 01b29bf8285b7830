// The cost of hosting: processBlock of whole boards of fixture pedals, each beside a
// baseline that calls the same hosted plug-ins directly, in a loop, on the same
// buffers. The ratio board / baseline - 1 is the host's overhead.
//
// Runs in a temporary HOME with the fixture bundles copied into its user pedal
// folder, so it never touches the real user's files.

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>

#include "engine/CorvanaProcessor.h"

namespace
{
    juce::File casaBench;

    void prepararCasa()
    {
        casaBench = juce::File::createTempFile ("corvana-bench");
        const auto local = casaBench.getChildFile ("AppData/Local");
        local.createDirectory();
        setenv ("HOME", casaBench.getFullPathName().toRawUTF8(), 1);
        setenv ("LOCALAPPDATA", local.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", casaBench.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("CORVANA_VST3_SISTEMA", "", 1);

        const auto pedais = local.getChildFile ("Programs/Common/VST3");
        pedais.createDirectory();

        for (auto* nome : { "Ganho", "Divisor", "Juncao", "AmpEsquerdo", "AmpDireito" })
        {
            const auto origem = juce::File (CORVANA_PASTA_FIXTURES).getChildFile (juce::String (nome) + ".vst3");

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

                for (int i = 0; i < 6; ++i)
                    adicionar ("ganho", i < 3 ? 0 : 1);

                adicionar ("juncao", 0);
                processador->amps[0] = processador->criarVaga ("amp-esquerdo", nullptr, true);
                processador->amps[1] = processador->criarVaga ("amp-direito", nullptr, true);
            }

            processador->setRateAndBufferSizeDetails (48000.0, bloco);
            processador->prepareToPlay (48000.0, bloco);

            audio.setSize (2, bloco);
            juce::Random aleatorio (1);

            for (int canal = 0; canal < 2; ++canal)
                for (int k = 0; k < bloco; ++k)
                    audio.setSample (canal, k, (aleatorio.nextFloat() - 0.5f) * 0.1f);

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

    void medirBoard (benchmark::State& estado, int tipo)
    {
        const int pedais = (int) estado.range (0);
        const int bloco = (int) estado.range (1);
        Board board (tipo, pedais, bloco);

        for (auto _ : estado)
        {
            board.midi.clear();
            board.processador->processBlock (board.audio, board.midi);
            benchmark::DoNotOptimize (board.audio.getReadPointer (0));
        }

        estado.SetItemsProcessed (estado.iterations() * bloco);
    }

    void medirDireto (benchmark::State& estado, int tipo)
    {
        const int pedais = (int) estado.range (0);
        const int bloco = (int) estado.range (1);
        Board board (tipo, pedais, bloco);

        for (auto _ : estado)
        {
            for (auto* vaga : board.vagas)
            {
                juce::AudioBuffer<float> vista (vaga->buffer.getArrayOfWritePointers(), vaga->buffer.getNumChannels(), bloco);
                vaga->plugin->processBlock (vista, vaga->midiVaga);
            }

            benchmark::DoNotOptimize (board.vagas.front()->buffer.getReadPointer (0));
        }

        estado.SetItemsProcessed (estado.iterations() * bloco);
    }

    /** Each board right beside its baseline, so that both see the same machine load. */
    void registrar()
    {
        auto par = [] (const std::string& nome, int tipo, int pedais, int bloco)
        {
            benchmark::RegisterBenchmark (("BM_Board" + nome).c_str(), [tipo] (benchmark::State& e) { medirBoard (e, tipo); })
                ->Args ({ pedais, bloco })->Unit (benchmark::kMicrosecond);
            benchmark::RegisterBenchmark (("BM_Direto" + nome).c_str(), [tipo] (benchmark::State& e) { medirDireto (e, tipo); })
                ->Args ({ pedais, bloco })->Unit (benchmark::kMicrosecond);
        };

        for (const int bloco : { 32, 64, 512 })
        {
            for (const int pedais : { 1, 4, 8, 16 })
                par ("Ganhos", 0, pedais, bloco);

            par ("Cheio", 1, 10, bloco);
        }
    }
}

namespace
{
    /** Prints the usual table and, at the end, each board beside its baseline. */
    class RelatorioComparado : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& execucoes) override
        {
            ConsoleReporter::ReportRuns (execucoes);

            // With repetitions, the median; otherwise the single run.
            for (auto& r : execucoes)
            {
                if (r.error_occurred)
                    continue;

                if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                    tempos[r.run_name.str()] = r.GetAdjustedRealTime();
                else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
                    tempos[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }

        void Finalize() override
        {
            ConsoleReporter::Finalize();
            std::printf ("\nHost overhead = board / direct calls - 1 (same plug-ins, same buffers)\n");
            std::printf ("%-28s %12s %12s %10s\n", "board", "board us", "direct us", "overhead");

            for (auto& [nome, tempo] : tempos)
            {
                if (nome.rfind ("BM_Board", 0) != 0)
                    continue;

                auto direto = "BM_Direto" + nome.substr (8);
                auto it = tempos.find (direto);

                if (it != tempos.end() && it->second > 0.0)
                    std::printf ("%-28s %12.3f %12.3f %9.2f%%\n", nome.substr (3).c_str(), tempo, it->second,
                                 (tempo / it->second - 1.0) * 100.0);
            }
        }

    private:
        std::map<std::string, double> tempos;
    };
}

int main (int argc, char** argv)
{
    prepararCasa();
    int resultado = 0;

    {
        const juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        registrar();

        RelatorioComparado relatorio;
        benchmark::RunSpecifiedBenchmarks (&relatorio);
        benchmark::Shutdown();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    casaBench.deleteRecursively();
    return resultado;
}
