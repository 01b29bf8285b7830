// Creating the processor (what a host does for every plug-in instance) with a
// library of 30 pedal bundles whose photos are 800 x 1300 PNGs of photo-like
// noise (about 4 MB each, the size of a product photo), against creating it with
// no bundles at all:
//
//   BM_CriacaoRazoes   rounds of three creations each, interleaved so that the
//                      machine's load falls on all of them alike: with no bundles,
//                      the first instance (shared photo cache empty: every photo is
//                      decoded after the constructor returns) and a second one while
//                      another lives (cache warm). Counters: the medians in ms and
//                      the ratios to the creation with no bundles, with the goals
//                      beside them (meta_primeira = 3, meta_segunda = 1.5).
//   BM_HospedagemRazoes the same three creations of the built Corvana.vst3 through
//                      the framework's VST3 host, as a host creates the plug-in
//                      (the module is loaded once before the rounds; each first
//                      instance comes when no other lives, so the plug-in's photo
//                      cache is empty; the photos are given 1.5 s to arrive before
//                      the next creation). Same counters and goals.
//   BM_CicloDoHost     what a host does with the built Corvana.vst3 in a fresh
//                      process (this executable run again with
//                      --ciclo-host=<pedal folder>): loads the module, describes
//                      the plug-in (a temporary instance created and deleted at
//                      once), creates the instance it keeps and deletes it
//                      while its photos are still on their way. Each child
//                      prints its three timings; the medians of nine children a
//                      side, interleaved, with the 30-bundle library and with
//                      none. Counters: ms_* and the ratios of describe+create,
//                      of create+delete and of the delete alone to the case
//                      with no bundles (goals meta_criar_apagar = 2,
//                      meta_apagar = 2).
//   BM_MemoriaDePico   the process's peak resident memory (VmHWM) with the
//                      30-bundle library after every photo has arrived, against
//                      the same with no bundles; each figure is measured in a fresh
//                      child process (this executable run again with
//                      --medir-memoria=<pedal folder>), the median of three.
//                      Counter acrescimo_MiB, goal meta_MiB = 40.
//
// The timings are the constructor only; the photos are waited for (outside the
// timing) before the processor goes, so one round's decoding never falls into
// the next round's timing.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "FixturesBench.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    constexpr int numeroPacotes = 30;
    constexpr const char* opcaoMemoria = "--medir-memoria=";
    constexpr const char* opcaoCiclo = "--ciclo-host=";

    /** An 800x1300 pedal photo with independent noise in every channel, so that
        it compresses like a photograph (about 4 MB as PNG). */
    juce::Image fotoRealista (int indice)
    {
        return FotoPedal::comRuido (FotoPedal::desenharPedal ("Pedal " + juce::String (indice),
                                                              juce::Colour::fromHSV ((float) indice / numeroPacotes, 0.7f, 0.8f, 1.0f), 800, 1300),
                                    indice, 80, true);
    }

    /** The two pedal folders: one with the 30 bundles, one empty. */
    struct Pastas
    {
        Pastas()
        {
            raiz = juce::File::createTempFile ("corvana-bench-criacao");
            vazia = raiz.getChildFile ("vazia/Programs/Common/VST3");
            vazia.createDirectory();
            const auto pedais = raiz.getChildFile ("cheia/Programs/Common/VST3");

            FixturesBench::criarBiblioteca (pedais, numeroPacotes, fotoRealista);

            bytesFoto = (double) pedais.getChildFile ("Pedal0.vst3/Contents/Resources/stompara/foto.png").getSize();
        }

        ~Pastas() { raiz.deleteRecursively(); }

        /** LOCALAPPDATA for a pedal folder ".../Programs/Common/VST3". */
        static juce::String localDe (const juce::File& pedais)
        {
            return pedais.getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
        }

        juce::File raiz, vazia;
        double bytesFoto = 0.0;

        juce::File cheia() const { return raiz.getChildFile ("cheia/Programs/Common/VST3"); }
    };

    Pastas& pastas()
    {
        static Pastas p;
        return p;
    }

    void usarPasta (const juce::File& pedais)
    {
        setenv ("LOCALAPPDATA", Pastas::localDe (pedais).toRawUTF8(), 1);
    }

    double criarCronometrado (std::unique_ptr<CorvanaProcessor>& p)
    {
        const auto inicio = std::chrono::steady_clock::now();
        p = std::make_unique<CorvanaProcessor>();
        const auto fim = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli> (fim - inicio).count();
    }

    double mediana (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }

    void contarRazoes (benchmark::State&, const std::vector<double>&, const std::vector<double>&, const std::vector<double>&,
                       const std::vector<double>& semSegunda = {});

    void BM_CriacaoRazoes (benchmark::State& estado)
    {
        auto& p = pastas();
        std::vector<double> sem, primeira, segunda;

        for (auto _ : estado)
        {
            for (int rodada = 0; rodada < 15; ++rodada)
            {
                std::unique_ptr<CorvanaProcessor> a, b;

                usarPasta (p.vazia);
                sem.push_back (criarCronometrado (a));
                a.reset();

                usarPasta (p.cheia());
                primeira.push_back (criarCronometrado (a));

                if (a->catalogo.pedais.size() + a->catalogo.amps.size() != numeroPacotes || ! a->catalogo.esperarFotos())
                {
                    estado.SkipWithError ("the library was not catalogued or its photos did not arrive");
                    return;
                }

                segunda.push_back (criarCronometrado (b));
                b->catalogo.esperarFotos();
                b.reset();
                a.reset();
            }
        }

        contarRazoes (estado, sem, primeira, segunda);
    }

    /** Medians and ratios; the second instance against semSegunda when given
        (a second instance with no bundles), else against sem. */
    void contarRazoes (benchmark::State& estado, const std::vector<double>& sem, const std::vector<double>& primeira,
                       const std::vector<double>& segunda, const std::vector<double>& semSegunda)
    {
        const auto msSem = mediana (sem), msPrimeira = mediana (primeira), msSegunda = mediana (segunda);
        const auto msSemSegunda = semSegunda.empty() ? msSem : mediana (semSegunda);

        if (! semSegunda.empty())
            estado.counters["ms_sem_pedais_segunda"] = msSemSegunda;

        estado.counters["ms_sem_pedais"] = msSem;
        estado.counters["ms_primeira"] = msPrimeira;
        estado.counters["ms_segunda"] = msSegunda;
        estado.counters["razao_primeira"] = msPrimeira / msSem;
        estado.counters["meta_primeira"] = 3.0;
        estado.counters["razao_segunda"] = msSegunda / msSemSegunda;
        estado.counters["meta_segunda"] = 1.5;
        estado.counters["bytes_foto"] = pastas().bytesFoto;
    }

   #ifdef CORVANA_VST3_CONSTRUIDO
    void BM_HospedagemRazoes (benchmark::State& estado)
    {
        auto& p = pastas();
        juce::VST3PluginFormat formato;
        juce::OwnedArray<juce::PluginDescription> tipos;
        const auto pacote = juce::File (CORVANA_VST3_CONSTRUIDO).getParentDirectory().getParentDirectory().getParentDirectory();
        usarPasta (p.vazia);
        formato.findAllTypesForFile (tipos, pacote.getFullPathName());

        if (tipos.isEmpty())
        {
            estado.SkipWithError ("Corvana.vst3 was not found");
            return;
        }

        const auto descricao = *tipos.getFirst();
        std::vector<double> sem, semSegunda, primeira, segunda;

        auto criar = [&] (std::unique_ptr<juce::AudioPluginInstance>& destino)
        {
            juce::String erro;
            const auto inicio = std::chrono::steady_clock::now();
            destino = formato.createInstanceFromDescription (descricao, 48000.0, 256, erro);
            const auto fim = std::chrono::steady_clock::now();
            return std::chrono::duration<double, std::milli> (fim - inicio).count();
        };

        auto deixarChegar = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (1500); };

        for (auto _ : estado)
        {
            for (int rodada = 0; rodada < 7; ++rodada)
            {
                std::unique_ptr<juce::AudioPluginInstance> a, b;

                // The plug-in's first instance also starts what its module shares
                // (the framework's message thread there): a second instance is
                // compared with a second instance.
                usarPasta (p.vazia);
                sem.push_back (criar (a));
                semSegunda.push_back (criar (b));
                b.reset();
                a.reset();

                usarPasta (p.cheia());
                primeira.push_back (criar (a));
                deixarChegar();
                segunda.push_back (criar (b));
                deixarChegar();
                b.reset();
                a.reset();

                if (sem.back() <= 0.0 || primeira.back() <= 0.0)
                {
                    estado.SkipWithError ("the plug-in could not be created");
                    return;
                }
            }
        }

        contarRazoes (estado, sem, primeira, segunda, semSegunda);
    }
   #endif

#ifdef CORVANA_VST3_CONSTRUIDO
    /** The child's side of BM_CicloDoHost: on this pedal folder, loads the
        built plug-in's module, then describes, creates and deletes, and prints
        the three timings in ms. */
    int cicloDoHost (const juce::String& pedais)
    {
        const juce::ScopedJuceInitialiser_GUI juceIniciado;
        usarPasta (juce::File (pedais));
        juce::VST3PluginFormat formato;
        juce::OwnedArray<juce::PluginDescription> tipos;
        const auto pacote = juce::File (CORVANA_VST3_CONSTRUIDO).getParentDirectory().getParentDirectory().getParentDirectory();
        formato.findAllTypesForFile (tipos, pacote.getFullPathName());

        if (tipos.isEmpty())
            return 1;

        const auto descricao = *tipos.getFirst();
        using Relogio = std::chrono::steady_clock;
        auto ms = [] (Relogio::time_point a, Relogio::time_point b) { return std::chrono::duration<double, std::milli> (b - a).count(); };
        juce::String erro;

        const auto t0 = Relogio::now();
        auto temporaria = formato.createInstanceFromDescription (descricao, 48000.0, 256, erro);
        temporaria.reset();
        const auto t1 = Relogio::now();
        auto instancia = formato.createInstanceFromDescription (descricao, 48000.0, 256, erro);
        const auto t2 = Relogio::now();
        const bool criada = instancia != nullptr;
        instancia.reset();
        const auto t3 = Relogio::now();

        if (! criada)
            return 1;

        std::printf ("descrever %.3f criar %.3f apagar %.3f\n", ms (t0, t1), ms (t1, t2), ms (t2, t3));
        return 0;
    }

    struct Ciclo { double descrever = 0.0, criar = 0.0, apagar = 0.0; };

    bool cicloEmFilho (const juce::File& pedais, Ciclo& ciclo)
    {
        const auto eu = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        juce::ChildProcess filho;

        if (! filho.start (juce::StringArray { eu.getFullPathName(), opcaoCiclo + pedais.getFullPathName() }))
            return false;

        const auto saida = filho.readAllProcessOutput();

        if (filho.getExitCode() != 0 || ! saida.contains ("descrever "))
            return false;

        auto ler = [&saida] (const char* nome) { return saida.fromFirstOccurrenceOf (nome, false, false).getDoubleValue(); };
        ciclo = { ler ("descrever "), ler ("criar "), ler ("apagar ") };
        return true;
    }

    void BM_CicloDoHost (benchmark::State& estado)
    {
        auto& p = pastas();
        std::vector<double> descreverSem, criarSem, apagarSem, descreverCom, criarCom, apagarCom, criarApagarSem, criarApagarCom;

        for (auto _ : estado)
            for (int i = 0; i < 9; ++i)
            {
                Ciclo sem, com;

                if (! cicloEmFilho (p.vazia, sem) || ! cicloEmFilho (p.cheia(), com))
                {
                    estado.SkipWithError ("the child process could not host the plug-in");
                    return;
                }

                descreverSem.push_back (sem.descrever);
                criarSem.push_back (sem.criar);
                apagarSem.push_back (sem.apagar);
                criarApagarSem.push_back (sem.criar + sem.apagar);
                descreverCom.push_back (com.descrever);
                criarCom.push_back (com.criar);
                apagarCom.push_back (com.apagar);
                criarApagarCom.push_back (com.criar + com.apagar);
            }

        std::vector<double> descreverCriarSem, descreverCriarCom;

        for (size_t i = 0; i < descreverSem.size(); ++i)
        {
            descreverCriarSem.push_back (descreverSem[i] + criarSem[i]);
            descreverCriarCom.push_back (descreverCom[i] + criarCom[i]);
        }

        estado.counters["ms_descrever_sem_pedais"] = mediana (descreverSem);
        estado.counters["ms_descrever"] = mediana (descreverCom);
        estado.counters["ms_criar_sem_pedais"] = mediana (criarSem);
        estado.counters["ms_criar"] = mediana (criarCom);
        estado.counters["ms_apagar_sem_pedais"] = mediana (apagarSem);
        estado.counters["ms_apagar"] = mediana (apagarCom);
        estado.counters["razao_descrever_criar"] = mediana (descreverCriarCom) / mediana (descreverCriarSem);
        estado.counters["razao_criar_apagar"] = mediana (criarApagarCom) / mediana (criarApagarSem);
        estado.counters["meta_criar_apagar"] = 2.0;
        estado.counters["razao_apagar"] = mediana (apagarCom) / mediana (apagarSem);
        estado.counters["meta_apagar"] = 2.0;
    }
   #endif

    /** Peak resident memory of this process, in KiB (0 when unknown). */
    double picoMemoriaKiB()
    {
        const auto status = juce::File ("/proc/self/status").loadFileAsString();

        for (auto& linha : juce::StringArray::fromLines (status))
            if (linha.startsWith ("VmHWM:"))
                return linha.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();

        return 0.0;
    }

    /** The child's side: creates a processor on this pedal folder, waits for its
        photos and prints the peak. */
    int medirMemoria (const juce::String& pedais)
    {
        const juce::ScopedJuceInitialiser_GUI juceIniciado;
        usarPasta (juce::File (pedais));
        double pico = 0.0;

        {
            CorvanaProcessor processador;
            processador.catalogo.esperarFotos();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            pico = picoMemoriaKiB();
        }

        std::printf ("VmHWM %.0f\n", pico);
        return 0;
    }

    double picoEmFilho (const juce::File& pedais)
    {
        const auto eu = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        juce::ChildProcess filho;

        if (! filho.start (juce::StringArray { eu.getFullPathName(), opcaoMemoria + pedais.getFullPathName() }))
            return 0.0;

        const auto saida = filho.readAllProcessOutput();
        return saida.fromFirstOccurrenceOf ("VmHWM ", false, false).getDoubleValue();
    }

    void BM_MemoriaDePico (benchmark::State& estado)
    {
        auto& p = pastas();
        std::vector<double> sem, com;

        for (auto _ : estado)
            for (int i = 0; i < 3; ++i)
            {
                sem.push_back (picoEmFilho (p.vazia));
                com.push_back (picoEmFilho (p.cheia()));
            }

        if (mediana (sem) <= 0.0 || mediana (com) <= 0.0)
        {
            estado.SkipWithError ("the child process gave no figure");
            return;
        }

        estado.counters["sem_pedais_MiB"] = mediana (sem) / 1024.0;
        estado.counters["com_30_pedais_MiB"] = mediana (com) / 1024.0;
        estado.counters["acrescimo_MiB"] = (mediana (com) - mediana (sem)) / 1024.0;
        estado.counters["meta_MiB"] = 40.0;
    }
}

BENCHMARK (BM_CriacaoRazoes)->Unit (benchmark::kMillisecond)->Iterations (1);
#ifdef CORVANA_VST3_CONSTRUIDO
BENCHMARK (BM_HospedagemRazoes)->Unit (benchmark::kMillisecond)->Iterations (1);
#endif
#ifdef CORVANA_VST3_CONSTRUIDO
BENCHMARK (BM_CicloDoHost)->Unit (benchmark::kMillisecond)->Iterations (1);
#endif
BENCHMARK (BM_MemoriaDePico)->Unit (benchmark::kMillisecond)->Iterations (1);

int main (int argc, char** argv)
{
    auto casa = juce::File::createTempFile ("corvana-bench");
    casa.getChildFile ("Music").createDirectory();
    setenv ("HOME", casa.getFullPathName().toRawUTF8(), 1);
    setenv ("CORVANA_VST3_SISTEMA", "", 1);

    if (argc == 2 && juce::String (argv[1]).startsWith (opcaoMemoria))
    {
        const auto r = medirMemoria (juce::String (argv[1]).fromFirstOccurrenceOf (opcaoMemoria, false, false));
        casa.deleteRecursively();
        return r;
    }

   #ifdef CORVANA_VST3_CONSTRUIDO
    if (argc == 2 && juce::String (argv[1]).startsWith (opcaoCiclo))
    {
        const auto r = cicloDoHost (juce::String (argv[1]).fromFirstOccurrenceOf (opcaoCiclo, false, false));
        casa.deleteRecursively();
        return r;
    }
   #endif

    int resultado = 0;

    {
        const juce::ScopedJuceInitialiser_GUI juceIniciado;
        benchmark::Initialize (&argc, argv);
        benchmark::AddCustomContext ("nproc", std::to_string (juce::SystemStats::getNumCpus()));

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            resultado = 1;
        else
            benchmark::RunSpecifiedBenchmarks();

        benchmark::Shutdown();
        pastas().raiz.deleteRecursively();
    }

    casa.deleteRecursively();
    return resultado;
}
