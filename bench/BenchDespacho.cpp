// despacharMidi draining a full MIDI queue (511 events) against a map of 64
// bindings: every event matching one binding that switches a hosted pedal, and
// every event matching none.

#include "PrincipalBench.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    constexpr int ligacoesNoMapa = 64;

    /** Installs the gain fixture in the benchmark's user pedal folder (a copy: the
        module finds its files through its own resolved path). */
    bool instalarGanho()
    {
        const auto origem = juce::File (CORVANA_PASTA_FIXTURES).getChildFile ("Ganho.vst3");
        const auto destino = juce::File (juce::SystemStats::getEnvironmentVariable ("LOCALAPPDATA", {}))
                                 .getChildFile ("Programs/Common/VST3");
        const auto copia = destino.getChildFile ("Ganho.vst3");
        return copia.isDirectory() || (destino.createDirectory() && origem.copyDirectoryTo (copia));
    }

    /** Fills the queue as the audio thread would, up to its 511 usable entries:
        control changes 0..63 on this channel, value 127. */
    int encherFila (CorvanaProcessor& p, int canal)
    {
        int escritos = 0;

        for (;;)
        {
            int inicio1, tamanho1, inicio2, tamanho2;
            p.filaMidi.prepareToWrite (1, inicio1, tamanho1, inicio2, tamanho2);

            if (tamanho1 + tamanho2 == 0)
                return escritos;

            auto& evento = p.eventosFila[tamanho1 > 0 ? inicio1 : inicio2];
            evento = { 1, canal, escritos % ligacoesNoMapa, 127, 1000.0 + escritos };
            p.filaMidi.finishedWrite (1);
            ++escritos;
        }
    }

    void BM_DespacharFilaCheia (benchmark::State& estado)
    {
        const bool casando = estado.range (0) != 0;

        if (! instalarGanho())
        {
            estado.SkipWithError ("the gain fixture could not be installed");
            return;
        }

        CorvanaProcessor p;
        p.adicionarPedal ("ganho", 0);
        p.prepareToPlay (48000.0, 256);

        for (int i = 0; i < ligacoesNoMapa; ++i)
            p.mapaMidi.ligacoes.push_back ({ "pedal:ganho", GatilhoMidi { 1, 1, i }, false });

        p.publicarRetratoMidi();
        juce::int64 eventos = 0;

        for (auto _ : estado)
        {
            estado.PauseTiming();
            eventos += encherFila (p, casando ? 1 : 2);
            estado.ResumeTiming();

            p.despacharMidi();
            benchmark::DoNotOptimize (p.ultimaMensagemMidi.getCharPointer().getAddress());
        }

        estado.SetItemsProcessed (eventos);
        estado.SetLabel (casando ? "every event fires one binding" : "no event matches");
        p.releaseResources();
    }
}

BENCHMARK (BM_DespacharFilaCheia)->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);

CORVANA_BENCH_MAIN()
