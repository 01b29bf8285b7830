// The stage's message-thread hot paths, on a full board inside the editor at its
// default size (1280x800): eight pedals with photos (a split/merge pair among
// them), two amplifiers and an open drawer with items.
//
// Budgets, checked in the "prazo" counters printed with each result:
//   BM_PintarCanvas*        one frame of the canvas (software renderer) against the
//                           16 ms animation tick: caches warm, cards resizing
//                           (photos scaled on the fly) and a card being dragged;
//                           the warm and the dragging frames also against the
//                           stage background (BM_PintarFundo's work) timed in the
//                           same run: razao_fundo at most meta_razao (4);
//   BM_PintarPassoDeslize   one animation tick while a dragged card's drop place
//                           moves: the step, its repaint request and the paint
//                           of the asked-for area (area_pedida, % of the canvas);
//   BM_IndiceSoltura/n      the drop-index search of one drag event, n cards on
//                           the board, together with the new layout it triggers;
//                           it must stay well under a frame;
//   BM_TickEditor           one editor timer tick (every twelfth one refreshes
//                           the preset bar) against the 41 ms period;
//   BM_BarraPresetsAtualizar the preset bar's refresh (a hash of the whole board);
//   BM_FluxoMidiPainelAberto an expression pedal streaming controller messages
//                           (a batch every 10 ms for 2 s) to the editor on screen
//                           with the MIDI panel open: how often the panel listed the
//                           presets folder, how often the board and the strip were
//                           asked to repaint, what the board painted (in whole
//                           boards) and the longest time the message thread could
//                           not answer (a probe posted every millisecond), against
//                           a 5 ms budget.
//
// Kept run (bench/results/BenchPalco-15nucleos.txt, Release, a shared machine
// whose timings vary by about a third between runs): a frame was 12-18 ms across
// the three cases, 12-15 times the background, while every layer was painted on
// every frame; now the layers are kept in images and only the cards and cables
// that changed are painted again: 1.5-2 ms warm and 2.5-3.2 ms while dragging,
// medians 1.3 and 2.0 times the background in the same run (at most 4 wanted); a
// glide tick repaints 27-31 % of the canvas in 8.3-8.9 ms; a drag event 11 / 29 / 106 / 670 us for
// 4 / 8 / 16 / 32 cards, under a frame but growing with the square of the chain;
// a tick 36 us on average and 1 ms at worst against 41 ms; the preset bar's hash
// 0.3 ms.
//
// The controller stream, measured in one sitting on this machine (loaded by
// other builds), two runs each: before each notice repainted the board and the
// strip and the panel listed the presets folder, the message thread stalled for
// 200-220 ms (1.6-1.8 ms in the same run without MIDI), so the 10 ms dispatcher
// ran only 20-25 times in the 2 s, each time listing the folder and painting
// the whole board (11-13 boards' worth), 2.2 s of CPU; now it runs 192-194
// times (the batches it finds), lists 0 times, the board and the strip get 0
// repaint requests and 0 paints, and the longest stall is 2.8-3.8 ms against
// 1.6-5.6 ms without MIDI, 0.28 s of CPU.
//
// The editor is made as the plug-in's: the standalone program's extra work (the
// input check every 24th tick) needs its device holder, which a benchmark lacks.
//
// Runs in the temporary HOME of CORVANA_BENCH_MAIN with the fixture bundles
// copied into its user pedal folder.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "FixturesBench.h"
#include "PrincipalBench.h"
#include "engine/CorvanaProcessor.h"
#include "stage/CorvanaEditor.h"
#include "stage/PainelMidi.h"
#include "support/VigiaRepintura.h"

namespace
{
    constexpr double quadroMs = 16.0;
    constexpr double tickMs = 41.0;

    void instalarFixtures()
    {
        FixturesBench::tolerarErrosX();
        // The last ones stay off the board and fill the drawer.
        FixturesBench::instalar ("BenchPalco", { "Ganho", "Inversor", "Atraso64", "Atraso128", "Atraso256", "Divisor", "Juncao",
                                                 "AmpEsquerdo", "AmpDireito", "MonoEstereo", "Mono", "Atraso9000", "AmpEsquerdo100",
                                                 "AmpDireito300", "PedalMidi" });
    }

    /** A processor with n pedals (n = 8: the split/merge board with paths) and
        two amplifiers, and its editor at the default size. */
    struct Palco
    {
        explicit Palco (int pedais = 8)
        {
            instalarFixtures();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
            processador = std::make_unique<CorvanaProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            processador->setRateAndBufferSizeDetails (48000.0, 256);
            processador->prepareToPlay (48000.0, 256);

            if (pedais == 8)
            {
                for (auto* id : { "divisor", "ganho", "inversor", "atraso-64", "atraso-128", "atraso-256", "mono-estereo", "juncao" })
                    processador->adicionarPedal (id, (int) processador->cadeia.size());

                processador->definirCaminho (4, 1);
                processador->definirCaminho (5, 1);
                processador->definirCaminho (6, 1);
            }
            else
            {
                // A board edit takes each pedal once; longer chains repeat
                // them, so their slots are made directly.
                const char* ids[] = { "ganho", "inversor", "atraso-64", "atraso-128", "atraso-256", "mono-estereo" };
                const juce::ScopedLock trava (processador->travaCadeia);

                for (int i = 0; i < pedais; ++i)
                    processador->cadeia.push_back (processador->criarVaga (ids[i % 6], nullptr, true));

                processador->prepareToPlay (48000.0, 256);
            }

            processador->definirAmp (0, "amp-esquerdo");
            processador->definirAmp (1, "amp-direito");

            editor.reset (dynamic_cast<CorvanaEditor*> (processador->createEditor()));

            if (editor == nullptr)
            {
                std::fprintf (stderr, "BenchPalco: the processor made no CorvanaEditor\n");
                std::exit (1);
            }

            editor->setSize (1280, 800);
            auto& c = canvas();
            c.atualizar();
            c.posicionarCartoes (false);
            imagem = juce::Image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
            pintar();   // warms the photo caches
        }

        ~Palco()
        {
            editor.reset();
            processador.reset();
        }

        BoardView& canvas() { return editor->boardView; }

        void pintar()
        {
            juce::Graphics g (imagem);
            canvas().paint (g);
        }

        std::unique_ptr<CorvanaProcessor> processador;
        std::unique_ptr<CorvanaEditor> editor;
        juce::Image imagem;
    };

    /** A chain card held as a drag holds it, by its centre, with the pointer at ponto. */
    void segurarCartao (BoardView& c, int indice, juce::Point<float> ponto)
    {
        const auto r = c.cartoes[(size_t) indice].atual;
        c.arrastando = true;
        c.indiceArrastado = indice;
        c.vagaArrastada = c.cartoes[(size_t) indice].vaga;
        c.aspectoArrastado = c.cartoes[(size_t) indice].aspecto;
        c.pega = { r.getWidth() / 2, r.getHeight() / 2 };
        c.pontoArrasto = ponto;
    }

    void anotarQuadro (benchmark::State& estado, const Palco& palco)
    {
        estado.counters["prazo_ms"] = quadroMs;
        estado.counters["largura"] = palco.imagem.getWidth();
        estado.counters["altura"] = palco.imagem.getHeight();
        estado.counters["cartoes"] = (double) palco.editor->boardView.cartoes.size();
        estado.counters["itens_gaveta"] = (double) palco.editor->boardView.itensBiblioteca.size();
    }

    /** The stage background alone (BM_PintarFundo's work), in ms: the median of
        seven batches of eight, so a frame can be set against it in one run. */
    double medirFundoMs (Palco& palco)
    {
        std::vector<double> lotes;

        for (int lote = 0; lote < 7; ++lote)
        {
            const auto inicio = juce::Time::getHighResolutionTicks();

            for (int i = 0; i < 8; ++i)
            {
                juce::Graphics g (palco.imagem);
                palco.canvas().desenharFundo (g);
            }

            lotes.push_back (1000.0 * juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - inicio) / 8.0);
        }

        std::sort (lotes.begin(), lotes.end());
        return lotes[lotes.size() / 2];
    }

    /** Times the loop's frames and sets them against the stage background in
        the same run: razao_fundo (frame / background) beside meta_razao, the
        most it may be. */
    struct RazaoFundo
    {
        explicit RazaoFundo (double meta) : metaRazao (meta), inicio (juce::Time::getHighResolutionTicks()) {}

        void anotar (benchmark::State& estado, Palco& palco)
        {
            const double quadro = 1000.0 * juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - inicio)
                                / (double) juce::jmax ((benchmark::IterationCount) 1, estado.iterations());
            const double fundo = medirFundoMs (palco);
            estado.counters["fundo_ms"] = fundo;
            estado.counters["razao_fundo"] = quadro / juce::jmax (fundo, 1.0e-6);
            estado.counters["meta_razao"] = metaRazao;
        }

        double metaRazao;
        juce::int64 inicio;
    };

    /** The animation tick with every card in place: photos from the caches. */
    void BM_PintarCanvasCacheQuente (benchmark::State& estado)
    {
        Palco palco;
        RazaoFundo razao (4.0);

        for (auto _ : estado)
        {
            palco.pintar();
            benchmark::DoNotOptimize (palco.imagem.getPixelData());
        }

        razao.anotar (estado, palco);
        anotarQuadro (estado, palco);
    }

    /** Every card drawn 12 % smaller than its target, as while the board
        reflows: no photo cache fits, each photo is scaled on the fly when the
        layers are painted; the same frame again comes from the layers' image. */
    void BM_PintarCanvasRedimensionando (benchmark::State& estado)
    {
        Palco palco;
        auto& c = palco.canvas();

        for (auto& cartao : c.cartoes)
            cartao.atual = cartao.alvo.withSizeKeepingCentre (cartao.alvo.getWidth() * 0.88f, cartao.alvo.getHeight() * 0.88f);

        for (auto _ : estado)
        {
            palco.pintar();
            benchmark::DoNotOptimize (palco.imagem.getPixelData());
        }

        anotarQuadro (estado, palco);
    }

    /** A chain card (the third) held over the board with the others laid out
        around its drop place and their caches warm. */
    void BM_PintarCanvasArrastando (benchmark::State& estado)
    {
        Palco palco;
        auto& c = palco.canvas();
        const int indice = 2;
        segurarCartao (c, indice, c.cartoes.back().atual.getCentre().translated (-30.0f, 10.0f));
        c.indiceSoltura = c.calcularIndiceSoltura (c.pontoArrasto, c.aspectoArrastado);
        c.posicionarCartoes (false);
        palco.pintar();
        RazaoFundo razao (4.0);

        for (auto _ : estado)
        {
            palco.pintar();
            benchmark::DoNotOptimize (palco.imagem.getPixelData());
        }

        razao.anotar (estado, palco);
        anotarQuadro (estado, palco);
        c.arrastando = false;
        c.indiceArrastado = -1;
        c.vagaArrastada = nullptr;
        c.indiceSoltura = -1;
    }

    /** One animation tick while a card is dragged over the board: its drop
        place flips between the second and the fifth place whenever the others
        have settled, so two to four cards glide. Each iteration is the step, the
        repaint it asks for and the paint of that area (the layers' image keeps
        the rest). area_pedida: the asked-for area over the whole canvas's, in
        percent, on average. */
    void BM_PintarPassoDeslize (benchmark::State& estado)
    {
        Palco palco;
        auto& c = palco.canvas();
        const int indice = 2;
        segurarCartao (c, indice, c.areaDaGrade().getCentre());
        c.indiceSoltura = 1;
        c.posicionarCartoes (false);
        palco.pintar();

        auto vigia = VigiaRepintura::vigiar (c);
        double soma = 0.0;
        int passos = 0;
        bool movendo = false;

        for (auto _ : estado)
        {
            if (! movendo)
            {
                c.indiceSoltura = c.indiceSoltura == 1 ? 4 : 1;
                c.posicionarCartoes (true);
            }

            const auto antes = c.pecasDoQuadro();
            movendo = c.passoAnimacao();
            vigia->zerar();
            c.repintarMudancas (antes);

            const auto area = vigia->areaPedida.getIntersection (c.getLocalBounds());
            soma += (double) area.getWidth() * (double) area.getHeight();
            ++passos;

            juce::Graphics g (palco.imagem);
            g.reduceClipRegion (area);
            c.paint (g);
            benchmark::DoNotOptimize (palco.imagem.getPixelData());
        }

        VigiaRepintura::largar (c);
        anotarQuadro (estado, palco);
        estado.counters["area_pedida"] = 100.0 * soma / juce::jmax (1, passos)
                                         / ((double) c.getWidth() * (double) c.getHeight());
        c.arrastando = false;
        c.indiceArrastado = -1;
        c.vagaArrastada = nullptr;
        c.indiceSoltura = -1;
    }

    /** One drag event's layout work: the drop-index search (one grid per
        possible place) and the new card targets. The pointer sweeps the board. */
    void BM_IndiceSoltura (benchmark::State& estado)
    {
        const int n = (int) estado.range (0);
        Palco palco (n);
        auto& c = palco.canvas();
        const auto area = c.areaDaGrade();

        c.arrastando = true;
        c.indiceArrastado = 0;
        c.vagaArrastada = c.cartoes.front().vaga;
        c.aspectoArrastado = c.cartoes.front().aspecto;

        int passo = 0;
        juce::int64 soma = 0;

        for (auto _ : estado)
        {
            const float t = (float) (passo++ % 97) / 96.0f;
            c.pontoArrasto = { area.getX() + t * area.getWidth(), area.getY() + (0.25f + 0.5f * t) * area.getHeight() };
            c.indiceSoltura = c.calcularIndiceSoltura (c.pontoArrasto, c.aspectoArrastado);
            c.posicionarCartoes (true);
            soma += c.indiceSoltura;
        }

        benchmark::DoNotOptimize (soma);
        estado.counters["prazo_ms"] = quadroMs;
        estado.counters["cartoes"] = (double) c.cartoes.size();
        c.arrastando = false;
        c.indiceArrastado = -1;
        c.vagaArrastada = nullptr;
        c.indiceSoltura = -1;
    }

    /** The drop-index search alone. */
    void BM_IndiceSolturaSoBusca (benchmark::State& estado)
    {
        const int n = (int) estado.range (0);
        Palco palco (n);
        auto& c = palco.canvas();
        const auto area = c.areaDaGrade();
        c.indiceArrastado = 0;
        int passo = 0;
        juce::int64 soma = 0;

        for (auto _ : estado)
        {
            const float t = (float) (passo++ % 97) / 96.0f;
            soma += c.calcularIndiceSoltura ({ area.getX() + t * area.getWidth(), area.getCentreY() }, c.cartoes.front().aspecto);
        }

        benchmark::DoNotOptimize (soma);
        estado.counters["prazo_ms"] = quadroMs;
        c.indiceArrastado = -1;
    }

    /** One editor timer tick, averaged over whole cycles of twelve (one of which
        refreshes the preset bar); the worst tick is reported too. */
    void BM_TickEditor (benchmark::State& estado)
    {
        Palco palco;
        palco.processador->nomePreset = "Ensaio";
        palco.processador->hashCarregado = palco.processador->hashEstado();
        double pior = 0.0;

        for (auto _ : estado)
        {
            const auto inicio = juce::Time::getHighResolutionTicks();
            palco.editor->timerCallback();
            pior = juce::jmax (pior, 1000.0 * juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - inicio));
        }

        estado.counters["pior_tick_ms"] = pior;
        estado.counters["prazo_ms"] = tickMs;
    }

    /** The stage behind the board alone (wall, floor, lights, vignette): the
        part of every frame that depends only on the canvas's size. */
    void BM_PintarFundo (benchmark::State& estado)
    {
        Palco palco;

        for (auto _ : estado)
        {
            juce::Graphics g (palco.imagem);
            palco.canvas().desenharFundo (g);
            benchmark::DoNotOptimize (palco.imagem.getPixelData());
        }

        estado.counters["prazo_ms"] = quadroMs;
    }

    /** With a preset loaded and not marked modified, so every refresh hashes
        the whole board state. */
    void BM_BarraPresetsAtualizar (benchmark::State& estado)
    {
        Palco palco;
        palco.processador->nomePreset = "Ensaio";
        palco.processador->hashCarregado = palco.processador->hashEstado();

        for (auto _ : estado)
            palco.editor->barraPresets.atualizar();

        estado.counters["prazo_ms"] = tickMs;
    }
}

namespace
{
    /** Two seconds of an expression pedal on CC 11 (two messages every 10 ms,
        bound to nothing: the pedal drives a plug-in that takes MIDI itself) into
        the editor on screen, MIDI panel open over the full board. The presets
        were saved long before (the folder's time is a day old). */
    void BM_FluxoMidiPainelAberto (benchmark::State& estado)
    {
        Palco palco;
        auto& p = *palco.processador;
        const auto pasta = CorvanaProcessor::pastaPresets();
        pasta.createDirectory();

        for (int i = 0; i < 12; ++i)
            pasta.getChildFile ("Preset " + juce::String (i) + ".corvset").replaceWithText ("<Corvana/>");

        pasta.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (24));

        auto& editor = *palco.editor;
        editor.addToDesktop (0);
        editor.setVisible (true);
        editor.abrirPainelMidi();
        auto* mm = juce::MessageManager::getInstance();
        mm->runDispatchLoopUntil (800);   // the board settles and is painted once

        // Counts the dispatcher's MIDI notices: one per 10 ms tick that found messages.
        struct ContaAvisos : CorvanaProcessor::Ouvinte
        {
            void boardMudou() override {}
            void vagaRemovida (Slot*) override {}
            void midiMudou() override { ++avisos; }
            int avisos = 0;
        } contaAvisos;
        p.ouvintes.add (&contaAvisos);

        const auto board = VigiaRepintura::vigiar (editor.boardView);
        const auto strip = VigiaRepintura::vigiar (editor.cadeiaStrip);
        mm->runDispatchLoopUntil (200);   // the repaint that attaching the watches asks for
        auto& painel = *editor.painelMidi;
        constexpr int lotes = 200;

        // 2 s of the audio thread (a block every 10 ms, with the pedal's two
        // messages when comMidi) while a probe posts a message every
        // millisecond and times it from post to run; returns the longest wait.
        const auto rodar = [&] (bool comMidi)
        {
            std::atomic<bool> fim { false };
            std::atomic<double> maiorParadaMs { 0.0 };
            const auto agoraMs = [] { return juce::Time::getMillisecondCounterHiRes(); };

            std::thread audio ([&]
            {
                juce::AudioBuffer<float> bloco (2, 256);
                auto proximo = std::chrono::steady_clock::now();

                for (int i = 0; i < lotes; ++i)
                {
                    juce::MidiBuffer midi;

                    if (comMidi)
                    {
                        midi.addEvent (juce::MidiMessage::controllerEvent (1, 11, (i * 3) % 128), 10);
                        midi.addEvent (juce::MidiMessage::controllerEvent (1, 11, (i * 3 + 1) % 128), 200);
                    }

                    bloco.clear();
                    p.processBlock (bloco, midi);
                    proximo += std::chrono::milliseconds (10);
                    std::this_thread::sleep_until (proximo);
                }

                fim = true;
            });

            std::thread sonda ([&]
            {
                while (! fim)
                {
                    const auto postado = agoraMs();
                    juce::MessageManager::callAsync ([postado, &maiorParadaMs, agoraMs]
                    {
                        const auto atraso = agoraMs() - postado;
                        auto atual = maiorParadaMs.load();
                        while (atraso > atual && ! maiorParadaMs.compare_exchange_weak (atual, atraso)) {}
                    });
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
            });

            while (! fim)
                mm->runDispatchLoopUntil (20);

            audio.join();
            sonda.join();
            mm->runDispatchLoopUntil (50);   // the last notices and probes
            return maiorParadaMs.load();
        };

        for (auto _ : estado)
        {
            // The same two seconds without MIDI first: what the loaded machine
            // and the editor's own timer cost the message thread anyway.
            const auto paradaSemMidi = rodar (false);

            board->zerar();
            strip->zerar();
            const auto listagensAntes = painel.listagens;
            contaAvisos.avisos = 0;
            const auto paradaComMidi = rodar (true);

            const auto area = (double) editor.boardView.getWidth() * (double) editor.boardView.getHeight();
            estado.counters["lotes"] = lotes;
            estado.counters["avisos_midi"] = contaAvisos.avisos;
            estado.counters["listagens"] = painel.listagens - listagensAntes;
            estado.counters["pedidos_board"] = board->pedidos;
            estado.counters["pinturas_board"] = board->pinturas;
            estado.counters["boards_pintados"] = area > 0.0 ? board->pixelsPintados / area : 0.0;
            estado.counters["pedidos_strip"] = strip->pedidos;
            estado.counters["maior_parada_ms"] = paradaComMidi;
            estado.counters["maior_parada_sem_midi_ms"] = paradaSemMidi;
            estado.counters["prazo_ms"] = 5.0;
        }

        p.ouvintes.remove (&contaAvisos);
        VigiaRepintura::largar (editor.boardView);
        VigiaRepintura::largar (editor.cadeiaStrip);
        editor.removeFromDesktop();
    }
}

BENCHMARK (BM_FluxoMidiPainelAberto)->Unit (benchmark::kMillisecond)->Iterations (1)->UseRealTime();
BENCHMARK (BM_PintarCanvasCacheQuente)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PintarCanvasRedimensionando)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PintarCanvasArrastando)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PintarFundo)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PintarPassoDeslize)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IndiceSoltura)->Arg (4)->Arg (8)->Arg (16)->Arg (32)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_IndiceSolturaSoBusca)->Arg (4)->Arg (8)->Arg (16)->Arg (32)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TickEditor)->Unit (benchmark::kMicrosecond)->Iterations (1200);
BENCHMARK (BM_BarraPresetsAtualizar)->Unit (benchmark::kMicrosecond);

CORVANA_BENCH_MAIN()
