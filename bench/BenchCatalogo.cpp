// The pedal catalogue scan over 30 generated bundles with photos of realistic
// size (1000x1500 PNG with photo-like noise), and its parts: the sheet reader
// and the mean colour.
//
//   BM_Escanear              what a scan costs its caller: the sheets and the
//                            photos' headers (the photos come from the shared
//                            cache, warm after the first scan);
//   BM_EscanearEDecodificar  a scan with the cache empty, until every photo has
//                            arrived (decoded on the cache's own threads).

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <juce_gui_basics/juce_gui_basics.h>

#include "FixturesBench.h"
#include "engine/CatalogoPedais.h"
#include "engine/LeitorFicha.h"

namespace
{
    // Measures a whole catalogue scan and, separately, reading one sheet, averaging the colour of
    // one photo and decoding one PNG. The bundles are built by the first call to pasta() and
    // shared by the benchmarks that read files, so each of those calls it before its timed loop.
    // Building them also sets the environment variables, which is why BM_Escanear calls pasta()
    // before it creates its catalogue.
    constexpr int numeroPacotes = 30;

    /** A 1000x1500 pedal photo with per-pixel noise, so that it compresses like a photograph. */
    juce::Image fotoRealista (int indice)
    {
        return FotoPedal::comRuido (FotoPedal::desenharPedal ("Pedal " + juce::String (indice),
                                                              juce::Colour::fromHSV ((float) indice / numeroPacotes, 0.7f, 0.8f, 1.0f), 1000, 1500),
                                    indice, 12);
    }

    /** A temporary pedal folder with the 30 bundles, set as the only search folder. */
    struct PastaDeBancada
    {
        PastaDeBancada()
        {
            raiz = juce::File::createTempFile ("corvana-bench");
            const auto local = raiz.getChildFile ("AppData/Local");
            pedais = local.getChildFile ("Programs/Common/VST3");
            setenv ("LOCALAPPDATA", local.getFullPathName().toRawUTF8(), 1);
            setenv ("CORVANA_VST3_SISTEMA", "", 1);

            FixturesBench::criarBiblioteca (pedais, numeroPacotes, fotoRealista,
                                            ", \"tap\": {\"parametro\": \"tempo\", \"fatores\": [1, 0.75, 0.5]}, \"jack\": [0.1, 0.2]");
        }

        ~PastaDeBancada() { raiz.deleteRecursively(); }

        juce::File raiz, pedais;
    };

    PastaDeBancada& pasta()
    {
        static PastaDeBancada p;
        return p;
    }
}

static void BM_Escanear (benchmark::State& estado)
{
    pasta();
    CatalogoPedais catalogo;

    for (auto _ : estado)
    {
        catalogo.escanear();
        benchmark::DoNotOptimize (catalogo.pedais.size());
    }

    // Pedals and amplifiers sit in separate lists, hence the sum 27 + 3. The check follows many
    // scans, so it also fails if entries pile up from one scan to the next.
    if (catalogo.pedais.size() + catalogo.amps.size() != numeroPacotes)
        estado.SkipWithError ("not every bundle was catalogued");

    estado.counters["pacotes"] = numeroPacotes;
    estado.counters["bytesFotos"] = (double) pasta().pedais.getChildFile ("Pedal0.vst3/Contents/Resources/stompara/foto.png").getSize();
}
BENCHMARK (BM_Escanear)->Unit (benchmark::kMillisecond)->MinTime (3.0);

static void BM_EscanearEDecodificar (benchmark::State& estado)
{
    pasta();

    for (auto _ : estado)
    {
        // A new catalogue each time, none alive in between: the cache is empty.
        CatalogoPedais catalogo;
        catalogo.escanear();

        if (! catalogo.esperarFotos())
            estado.SkipWithError ("the photos did not arrive");

        benchmark::DoNotOptimize (catalogo.pedais.size());
    }
}
BENCHMARK (BM_EscanearEDecodificar)->Unit (benchmark::kMillisecond)->MinTime (3.0);

static void BM_LerFicha (benchmark::State& estado)
{
    // The sheet is loaded once, so the loop times the reader without disk access.
    juce::MemoryBlock dados;
    pasta().pedais.getChildFile ("Pedal0.vst3/Contents/Resources/stompara/ficha.json").loadFileAsData (dados);

    for (auto _ : estado)
    {
        FichaPedal ficha;
        juce::String foto;
        benchmark::DoNotOptimize (LeitorFicha::ler (dados.getData(), dados.getSize(), ficha, foto));
    }
}
BENCHMARK (BM_LerFicha)->Unit (benchmark::kMicrosecond);

static void BM_CorMediaDaFoto (benchmark::State& estado)
{
    const auto foto = fotoRealista (1);

    for (auto _ : estado)
        benchmark::DoNotOptimize (CatalogoPedais::corMediaDaFoto (foto));
}
BENCHMARK (BM_CorMediaDaFoto)->Unit (benchmark::kMicrosecond);

static void BM_DecodificarFoto (benchmark::State& estado)
{
    // Held in memory for the same reason: only the decoding is timed.
    juce::MemoryBlock dados;
    pasta().pedais.getChildFile ("Pedal0.vst3/Contents/Resources/stompara/foto.png").loadFileAsData (dados);

    for (auto _ : estado)
        benchmark::DoNotOptimize (juce::ImageFileFormat::loadFrom (dados.getData(), dados.getSize()));
}
BENCHMARK (BM_DecodificarFoto)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::AddCustomContext ("nproc", std::to_string (juce::SystemStats::getNumCpus()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deletes the folder while JUCE is still initialised. The static's destructor runs after main
    // returns and finds nothing left to remove.
    pasta().raiz.deleteRecursively();
    return 0;
}
