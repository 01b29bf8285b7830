// The modified check of the current preset: a full build of the preset form (every
// hosted plug-in asked for its settings), its XML text and its hash. The editor
// runs it on the message thread about twice a second, so it must stay well under
// one frame (16 ms).

#include "PrincipalBench.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    /** Gives a hosted fixture pedal a settings block of about this many bytes, by
        filling its free-text "memoria" through its own state. */
    void encherMemoria (juce::AudioPluginInstance& plugin, size_t bytes)
    {
        juce::MemoryBlock bloco;
        plugin.getStateInformation (bloco);
        auto externo = juce::AudioProcessor::getXmlFromBinary (bloco.getData(), (int) bloco.getSize());

        // JUCE's VST3 host wraps the plug-in's block in <VST3PluginState><IComponent>.
        auto* componente = externo != nullptr ? externo->getChildByName ("IComponent") : nullptr;

        if (componente == nullptr)
            return;

        juce::MemoryBlock interno;
        interno.fromBase64Encoding (componente->getAllSubText());
        auto fixture = juce::AudioProcessor::getXmlFromBinary (interno.getData(), (int) interno.getSize());

        if (fixture == nullptr)
            return;

        fixture->setAttribute ("memoria", juce::String::repeatedString ("a", (int) bytes));
        juce::MemoryBlock novoInterno;
        juce::AudioProcessor::copyXmlToBinary (*fixture, novoInterno);
        componente->deleteAllTextElements();
        componente->addTextElement (novoInterno.toBase64Encoding());

        juce::MemoryBlock novo;
        juce::AudioProcessor::copyXmlToBinary (*externo, novo);
        plugin.setStateInformation (novo.getData(), (int) novo.getSize());
    }

    std::unique_ptr<CorvanaProcessor> boardCom (const std::vector<size_t>& tamanhos, bool comPlugins)
    {
        const auto pasta = juce::File (CORVANA_PASTA_FIXTURES).getChildFile ("Ganho.vst3");
        const auto destino = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                 .getChildFile ("AppData/Local/Programs/Common/VST3/Ganho.vst3");

        if (! destino.exists())
            pasta.copyDirectoryTo (destino);

        auto p = std::make_unique<CorvanaProcessor>();
        p->setRateAndBufferSizeDetails (48000.0, 256);
        p->prepareToPlay (48000.0, 256);

        const juce::ScopedLock trava (p->travaCadeia);

        for (size_t i = 0; i < tamanhos.size(); ++i)
        {
            if (comPlugins)
            {
                auto vaga = p->criarVaga ("ganho", nullptr, true);

                if (vaga->plugin != nullptr)
                    encherMemoria (*vaga->plugin, tamanhos[i]);

                p->cadeia.push_back (std::move (vaga));
            }
            else
            {
                juce::MemoryBlock ajustes (tamanhos[i], true);
                p->cadeia.push_back (p->criarVaga ("sem-plugin-" + juce::String ((int) i), &ajustes, true));
            }
        }

        p->reconstruirRender();
        p->nomePreset = "Bench";
        return p;
    }

    void medir (benchmark::State& estado, const std::vector<size_t>& tamanhos, bool comPlugins)
    {
        auto p = boardCom (tamanhos, comPlugins);
        p->hashCarregado = p->hashEstado();

        if (comPlugins && (p->cadeia.empty() || p->cadeia[0]->plugin == nullptr))
        {
            estado.SkipWithError ("fixture pedal not loaded");
            return;
        }

        for (auto _ : estado)
            benchmark::DoNotOptimize (p->estaModificado());

        size_t total = 0;
        for (auto t : tamanhos)
            total += t;

        estado.counters["bytes_ajustes"] = (double) total;
    }

    void BM_ModificadoOitoPedais4KiB (benchmark::State& estado)
    {
        medir (estado, std::vector<size_t> (8, 4096), true);
    }

    void BM_ModificadoSetePedais4KiBEUm1MiB (benchmark::State& estado)
    {
        std::vector<size_t> tamanhos (7, 4096);
        tamanhos.push_back ((size_t) 1 << 20);
        medir (estado, tamanhos, true);
    }

    // What the hosted plug-in alone spends answering for a 1 MiB settings block: the
    // part of the check the board cannot avoid, since it must ask every plug-in.
    void BM_EstadoDoPluginSozinho1MiB (benchmark::State& estado)
    {
        auto p = boardCom ({ (size_t) 1 << 20 }, true);

        if (p->cadeia.empty() || p->cadeia[0]->plugin == nullptr)
        {
            estado.SkipWithError ("fixture pedal not loaded");
            return;
        }

        for (auto _ : estado)
        {
            juce::MemoryBlock bloco;
            p->cadeia[0]->plugin->getStateInformation (bloco);
            benchmark::DoNotOptimize (bloco.getData());
        }
    }

    // The same without plug-ins: what the board itself spends (tree, base-64, text, hash).
    void BM_ModificadoOitoVagasSemPlugin4KiB (benchmark::State& estado)
    {
        medir (estado, std::vector<size_t> (8, 4096), false);
    }

    void BM_ModificadoUmaVagaSemPlugin1MiB (benchmark::State& estado)
    {
        medir (estado, { (size_t) 1 << 20 }, false);
    }
}

BENCHMARK (BM_ModificadoOitoPedais4KiB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ModificadoSetePedais4KiBEUm1MiB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EstadoDoPluginSozinho1MiB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ModificadoOitoVagasSemPlugin4KiB)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ModificadoUmaVagaSemPlugin1MiB)->Unit (benchmark::kMillisecond);

CORVANA_BENCH_MAIN()
