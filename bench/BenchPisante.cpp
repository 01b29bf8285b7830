// The foot switch on time: the delay from a controller message arriving in
// processBlock to the audio thread rendering the switched pedal's new state.
//
// A controller (CC 64, channel 1) is bound in follow mode to the inverting
// pedal of the full stage board (eight pedals with photos, a split/merge pair,
// two amplifiers). An audio thread of our own feeds real-time paced 64-sample
// blocks at 48 kHz with a constant input, so the output is constant until the
// inverter starts to crossfade. Each trial puts one switch message (press or
// release, in turn) at the start of a block; the delay is counted in audio
// time from that block's first sample to the first sample whose output moved,
// less the board's reported latency (the delay lines of the merge), so it is
// the time until the pedal itself renders the new state. The blocks run on a
// fixed schedule: a block finished after the start of the next one is late,
// and a block whose slot passed entirely before it could start is skipped
// (the schedule moves on, as a device would). Meanwhile an expression pedal
// (CC 11, bound to nothing) sends a message every 10 ms, and the trials are
// spaced 30-50 ms apart at random so they fall at every phase of the 10 ms
// dispatcher.
//
// Cases:
//   BM_PisanteEditorFechado     no editor: the reference (the dispatcher's
//                               period and a block);
//   BM_PisantePainelMidiAberto  the editor on the display with the MIDI panel
//                               open over the board (its last-message line
//                               following the stream) and the canvas gliding
//                               below it (the glide is started again every
//                               250 ms, as a drag or a board change does; the
//                               stage lets the cards of a covered board glide
//                               unseen, and sets them in place when a switch
//                               changes the panel's backdrop);
//   BM_PisanteBoardDeslizando   the same with the panel closed: the gliding
//                               board is painted on screen, so the frames of
//                               the canvas are in the dispatcher's way.
//
// Counters: mediana_ms, p90_ms, p99_ms and maximo_ms of the delay over the
// trials, with the goal meta_p99_ms = 15 (the dispatcher's 10 ms, a block and
// at most one short frame of painting) beside them; blocos_atrasados and
// blocos_pulados (goal meta_pulados = 0); blocos_sem_cadeia (blocks whose
// chain the audio thread passed over because the render list was busy);
// perdidos (switches not rendered within 500 ms, counted at 500 ms);
// maior_bloco_ms, the longest processBlock call, and maior_despertar_ms, the
// audio thread's longest wake-up delay after a block's start time (together
// they tell a slow block from a thread the system did not run in time);
// audio_tempo_real, 1 when the audio thread got real-time priority (SCHED_FIFO,
// as a device's thread has; without it a loaded machine makes blocks late);
// maior_parada_ms, the longest time the message thread (which runs the
// dispatcher) left a probe message posted every millisecond waiting.
//
// Runs in the temporary HOME of CORVANA_BENCH_MAIN with the fixture bundles
// copied into its user pedal folder; stage cases need a display (scripts/bench.sh
// gives one through xvfb-run).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <pthread.h>
#include <sched.h>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "FixturesBench.h"
#include "PrincipalBench.h"
#include "engine/CorvanaProcessor.h"
#include "stage/CorvanaEditor.h"
#include "stage/PainelMidi.h"

namespace
{
    constexpr double taxa = 48000.0;
    constexpr int tamanhoBloco = 64;
    constexpr int ensaios = 300;
    constexpr int canalPisante = 1;
    constexpr int ccPisante = 64;
    constexpr int ccExpressao = 11;
    constexpr int amostrasEntreExpressao = 480;   // 10 ms
    constexpr double limiteMs = 500.0;
    constexpr double metaP99Ms = 15.0;

    void instalarFixtures()
    {
        FixturesBench::tolerarErrosX();
        FixturesBench::instalar ("BenchPisante", { "Ganho", "Inversor", "Atraso64", "Atraso128", "Atraso256", "Divisor", "Juncao",
                                                   "AmpEsquerdo", "AmpDireito", "MonoEstereo", "Mono", "Atraso9000", "PedalMidi" });
    }

    enum class Modo { editorFechado, painelAberto, boardDeslizando };

    /** What the audio thread measured. */
    struct Medida
    {
        bool tempoReal = false;   ///< the thread got the real-time priority an audio device's thread has
        std::vector<double> atrasosMs;
        int atrasados = 0;
        int pulados = 0;
        int perdidos = 0;
        double maiorBlocoMs = 0.0;      ///< the longest processBlock call
        double maiorDespertarMs = 0.0;  ///< the longest wake-up after a block's start time
    };

    /** The audio thread: paced blocks, the expression stream and the switch trials. */
    Medida tocar (CorvanaProcessor& p, std::atomic<bool>& fim)
    {
        using Relogio = std::chrono::steady_clock;
        const auto periodo = std::chrono::duration_cast<Relogio::duration> (std::chrono::duration<double> (tamanhoBloco / taxa));
        const int latencia = p.getLatencySamples();

        Medida m;
        m.atrasosMs.reserve (ensaios);

        // As a device's audio thread: real-time priority when the system allows it.
        sched_param prioridade {};
        prioridade.sched_priority = 70;
        m.tempoReal = pthread_setschedparam (pthread_self(), SCHED_FIFO, &prioridade) == 0;

        juce::AudioBuffer<float> bloco (2, tamanhoBloco);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        std::mt19937 aleatorio (16);
        std::uniform_int_distribution<juce::int64> espaco ((juce::int64) (0.030 * taxa), (juce::int64) (0.050 * taxa));

        juce::int64 amostra = 0;              // first sample of the block, on the schedule
        juce::int64 proximaExpressao = 0;
        juce::int64 proximoEnsaio = (juce::int64) (0.3 * taxa);   // the board settles first
        juce::int64 inicioEnsaio = -1;        // sample where the pending switch arrived
        float referencia = 0.0f;
        bool aperto = true;
        int valorExpressao = 0;

        auto prazo = Relogio::now();   // the start time of the current block

        while ((int) m.atrasosMs.size() < ensaios)
        {
            midi.clear();

            if (amostra >= proximaExpressao)
            {
                midi.addEvent (juce::MidiMessage::controllerEvent (canalPisante, ccExpressao, valorExpressao), 0);
                valorExpressao = (valorExpressao + 3) % 128;
                proximaExpressao += amostrasEntreExpressao;
            }

            if (inicioEnsaio < 0 && amostra >= proximoEnsaio)
            {
                midi.addEvent (juce::MidiMessage::controllerEvent (canalPisante, ccPisante, aperto ? 127 : 0), 0);
                aperto = ! aperto;
                inicioEnsaio = amostra;
            }

            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (bloco.getWritePointer (c), 0.5f, tamanhoBloco);

            const auto antes = Relogio::now();
            m.maiorDespertarMs = juce::jmax (m.maiorDespertarMs, std::chrono::duration<double, std::milli> (antes - prazo).count());
            p.processBlock (bloco, midi);
            m.maiorBlocoMs = juce::jmax (m.maiorBlocoMs, std::chrono::duration<double, std::milli> (Relogio::now() - antes).count());

            const auto* saida = bloco.getReadPointer (0);

            if (inicioEnsaio < 0)
            {
                referencia = saida[tamanhoBloco - 1];
            }
            else
            {
                int mudou = -1;

                for (int i = 0; i < tamanhoBloco && mudou < 0; ++i)
                    if (std::abs (saida[i] - referencia) > 1.0e-3f)
                        mudou = i;

                const auto decorridas = amostra + tamanhoBloco - inicioEnsaio;

                if (mudou >= 0 || decorridas > (juce::int64) (limiteMs * taxa / 1000.0))
                {
                    const auto quando = mudou >= 0 ? amostra + mudou - latencia : inicioEnsaio + (juce::int64) (limiteMs * taxa / 1000.0);
                    m.atrasosMs.push_back (1000.0 * (double) juce::jmax ((juce::int64) 0, quando - inicioEnsaio) / taxa);
                    m.perdidos += mudou >= 0 ? 0 : 1;
                    inicioEnsaio = -1;
                    // After the crossfade and the board's latency, at a random phase.
                    proximoEnsaio = amostra + latencia + espaco (aleatorio);
                }
            }

            amostra += tamanhoBloco;
            prazo += periodo;

            auto agora = Relogio::now();

            if (agora > prazo)
            {
                ++m.atrasados;

                // Whole block slots that went by: a device would have dropped them.
                while (agora > prazo + periodo)
                {
                    ++m.pulados;
                    prazo += periodo;
                    amostra += tamanhoBloco;
                }
            }
            else
            {
                std::this_thread::sleep_until (prazo);
            }
        }

        fim = true;
        return m;
    }

    double percentil (std::vector<double> v, double q)
    {
        if (v.empty())
            return 0.0;

        std::sort (v.begin(), v.end());
        const auto i = (size_t) juce::jlimit (0.0, (double) v.size() - 1.0, std::ceil (q * (double) v.size()) - 1.0);
        return v[i];
    }

    void medirPisante (benchmark::State& estado, Modo modo)
    {
        instalarFixtures();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        auto processador = std::make_unique<CorvanaProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        auto& p = *processador;

        for (auto* id : { "divisor", "ganho", "inversor", "atraso-64", "atraso-128", "atraso-256", "mono-estereo", "juncao" })
            p.adicionarPedal (id, (int) p.cadeia.size());

        p.definirCaminho (4, 1);
        p.definirCaminho (5, 1);
        p.definirCaminho (6, 1);
        p.definirAmp (0, "amp-esquerdo");
        p.definirAmp (1, "amp-direito");

        for (auto& vaga : p.cadeia)
            if (vaga->id == "inversor")
                vaga->ligado = false;

        p.mapaMidi.ligacoes.push_back ({ "pedal:inversor", GatilhoMidi { 1, canalPisante, ccPisante }, true });
        p.mapaMidiAlterado();
        p.setRateAndBufferSizeDetails (taxa, tamanhoBloco);
        p.prepareToPlay (taxa, tamanhoBloco);

        auto* mm = juce::MessageManager::getInstance();
        std::unique_ptr<CorvanaEditor> editor;

        if (modo != Modo::editorFechado)
        {
            editor.reset (dynamic_cast<CorvanaEditor*> (p.createEditor()));

            if (editor == nullptr)
            {
                estado.SkipWithError ("the processor made no CorvanaEditor");
                return;
            }

            editor->addToDesktop (0);
            editor->setVisible (true);

            if (modo == Modo::painelAberto)
                editor->abrirPainelMidi();
        }

        mm->runDispatchLoopUntil (800);   // the stage settles and is painted once

        // Cards drawn off their places glide back over the next ticks.
        const auto deslizar = [&editor]
        {
            if (editor == nullptr)
                return;

            auto& c = editor->boardView;

            for (auto& cartao : c.cartoes)
                cartao.atual = cartao.alvo.withSizeKeepingCentre (cartao.alvo.getWidth() * 0.8f, cartao.alvo.getHeight() * 0.8f)
                                   .translated (cartao.alvo.getWidth() * 0.3f, 0.0f);

            c.posicionarCartoes (true);
            c.repaint();
        };

        for (auto _ : estado)
        {
            const auto semCadeiaAntes = p.blocosSemCadeia.load();
            std::atomic<bool> fim { false };
            Medida medida;
            std::atomic<double> maiorParadaMs { 0.0 };

            std::thread audio ([&] { medida = tocar (p, fim); });

            // A message posted every millisecond, timed from post to run: the
            // longest time the message thread (and so the dispatcher) could not answer.
            std::thread sonda ([&]
            {
                while (! fim)
                {
                    const auto postado = juce::Time::getMillisecondCounterHiRes();
                    juce::MessageManager::callAsync ([postado, &maiorParadaMs]
                    {
                        const auto atraso = juce::Time::getMillisecondCounterHiRes() - postado;
                        auto atual = maiorParadaMs.load();
                        while (atraso > atual && ! maiorParadaMs.compare_exchange_weak (atual, atraso)) {}
                    });
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
            });
            auto ultimoDeslize = juce::Time::getMillisecondCounterHiRes() - 1000.0;

            while (! fim)
            {
                const auto agora = juce::Time::getMillisecondCounterHiRes();

                if (agora - ultimoDeslize >= 250.0)
                {
                    deslizar();
                    ultimoDeslize = agora;
                }

                mm->runDispatchLoopUntil (5);
            }

            audio.join();
            sonda.join();
            mm->runDispatchLoopUntil (50);   // the last probes

            estado.counters["ensaios"] = (double) medida.atrasosMs.size();
            estado.counters["mediana_ms"] = percentil (medida.atrasosMs, 0.5);
            estado.counters["p90_ms"] = percentil (medida.atrasosMs, 0.9);
            estado.counters["p99_ms"] = percentil (medida.atrasosMs, 0.99);
            estado.counters["maximo_ms"] = percentil (medida.atrasosMs, 1.0);
            estado.counters["meta_p99_ms"] = metaP99Ms;
            estado.counters["blocos_atrasados"] = medida.atrasados;
            estado.counters["blocos_pulados"] = medida.pulados;
            estado.counters["meta_pulados"] = 0;
            estado.counters["blocos_sem_cadeia"] = (double) (p.blocosSemCadeia.load() - semCadeiaAntes);
            estado.counters["perdidos"] = medida.perdidos;
            estado.counters["audio_tempo_real"] = medida.tempoReal ? 1 : 0;
            estado.counters["maior_bloco_ms"] = medida.maiorBlocoMs;
            estado.counters["maior_despertar_ms"] = medida.maiorDespertarMs;
            estado.counters["maior_parada_ms"] = maiorParadaMs.load();
        }

        if (editor != nullptr)
        {
            editor->removeFromDesktop();
            editor.reset();
        }

        p.releaseResources();
        processador.reset();
    }

    void BM_PisanteEditorFechado (benchmark::State& estado)    { medirPisante (estado, Modo::editorFechado); }
    void BM_PisantePainelMidiAberto (benchmark::State& estado) { medirPisante (estado, Modo::painelAberto); }
    void BM_PisanteBoardDeslizando (benchmark::State& estado)  { medirPisante (estado, Modo::boardDeslizando); }
}

BENCHMARK (BM_PisanteEditorFechado)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
BENCHMARK (BM_PisantePainelMidiAberto)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
BENCHMARK (BM_PisanteBoardDeslizando)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();

CORVANA_BENCH_MAIN()
