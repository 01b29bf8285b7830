// The concurrency proof of the chain edits. A real audio thread runs processBlock
// at 64 samples, paced like a sound card, while the message thread performs
// thousands of random edits (adds, removals, moves, paths, amplifiers, library
// refreshes that fill pedals whose bundle was just installed, and preset loads),
// a third thread toggles on/off flags and reads the peaks, and a host thread
// hands the processor saved host states. The audio blocks carry program
// changes, so the MIDI dispatcher loads presets too, and the states left
// pending are applied whenever the message loop runs. Built with ThreadSanitizer
// (CORVANA_TSAN) any data race stops the process; in every build the audio
// thread must never wait, and the blocks whose chain was skipped because the
// render list was being swapped are counted.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <time.h>

#include "EdicaoTeste.h"

namespace
{
    using Relogio = std::chrono::steady_clock;

    constexpr int tamanhoBloco = 64;
    constexpr double taxa = 48000.0;
    constexpr double prazoMs = 1000.0 * tamanhoBloco / taxa;

#if defined (__SANITIZE_THREAD__) || defined (__SANITIZE_ADDRESS__)
    // Creating a hosted plug-in and reading the pedal photos are many times slower
    // under a sanitizer; its timings say nothing about the real audio thread.
    constexpr bool sobSanitizador = true;
    constexpr int numeroEdicoes = 1500;

    // Per-mille shares of add, remove, move, path, amplifier, refresh, missing pedal,
    // preset load: fewer plug-in creations and refreshes, the costly edits under the
    // sanitizer.
    constexpr int partes[8] = { 100, 80, 390, 330, 40, 15, 25, 20 };
#else
    constexpr bool sobSanitizador = false;
    constexpr int numeroEdicoes = 4000;
    constexpr int partes[8] = { 175, 135, 290, 215, 100, 30, 30, 25 };
#endif
    constexpr int tiposEdicao = (int) std::size (partes);

    /** Every this many blocks the audio thread sends a program change (one every
        two seconds), cycling through the presets the test saved. */
    constexpr int blocosPorTrocaPrograma = 1500;
    constexpr int presetsDoTeste = 3;

    /** The bundles that come and go: refreshes alternately find them missing and
        installed, so pedals added while they are missing get their plug-in in a
        refresh while the audio runs (a plain pedal with latency and a split). */
    const char* const pacotesVaiEVolta[] { "Atraso128", "DivisorRecusa" };
    const char* const idsVaiEVolta[] { "atraso-128", "divisor-recusa" };

    bool vaiEVolta (const Slot& vaga)
    {
        return vaga.id == idsVaiEVolta[0] || vaga.id == idsVaiEVolta[1];
    }

    const char* const pedaisDoTeste[] { "ganho", "inversor", "atraso-64", "atraso-256", "mono",
                                        "mono-estereo", "divisor", "juncao", "pedal-midi",
                                        "atraso-128", "divisor-recusa", "nao-instalado" };
    const char* const ampsDoTeste[] { "", "amp-esquerdo", "amp-direito", "amp-esquerdo-100", "amp-direito-300" };

    template <typename T, size_t n>
    const char* sortear (juce::Random& aleatorio, T (&nomes)[n])
    {
        return nomes[aleatorio.nextInt ((int) n)];
    }

    /** What the audio thread saw. Written by the audio thread only, read after it stopped. */
    struct MedidaAudio
    {
        juce::int64 blocos = 0;
        double piorMs = 0.0;
        double piorCpuMs = 0.0;
        int acimaDoPrazo = 0;
        int naoFinitos = 0;
        std::vector<double> temposMs;
        std::atomic<size_t> registrados { 0 };
    };

    /** CPU time of the calling thread: unlike the wall clock it does not grow while
        the thread is preempted by other programs, nor while it sleeps on a lock. */
    double tempoDeCpuMs() noexcept
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec * 1.0e-6;
    }

    void rodarAudio (CorvanaProcessor& p, std::atomic<bool>& parar, const std::atomic<bool>& trocarProgramas,
                     MedidaAudio& medida)
    {

        juce::AudioBuffer<float> buffer (2, tamanhoBloco);
        juce::MidiBuffer midi;
        // Every page touched before the first block: a first touch later would be a
        // page fault on the audio thread, which can wait for the memory map lock that
        // the message thread takes while it creates and frees plug-ins.
        medida.temposMs.assign ((size_t) 1 << 19, 0.0);
        size_t registrados = 0;
        medida.registrados = 0;

        const auto periodo = std::chrono::duration_cast<Relogio::duration> (std::chrono::duration<double, std::milli> (prazoMs));
        auto proximo = Relogio::now();
        juce::int64 amostra = 0;

        while (! parar.load (std::memory_order_relaxed))
        {
            for (int k = 0; k < tamanhoBloco; ++k, ++amostra)
            {
                const float x = 0.3f * std::sin (0.05f * (float) (amostra % 100000));
                buffer.setSample (0, k, x);
                buffer.setSample (1, k, -x);
            }

            midi.clear();

            if (amostra % (tamanhoBloco * 16) == 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 64), 3);

            if (const auto bloco = amostra / tamanhoBloco - 1;
                bloco % blocosPorTrocaPrograma == 0 && trocarProgramas.load (std::memory_order_relaxed))
                midi.addEvent (juce::MidiMessage::programChange (1, (int) (bloco / blocosPorTrocaPrograma) % presetsDoTeste), 5);

            const double cpuInicio = tempoDeCpuMs();
            const auto inicio = Relogio::now();
            p.processBlock (buffer, midi);
            const double ms = std::chrono::duration<double, std::milli> (Relogio::now() - inicio).count();
            medida.piorCpuMs = std::max (medida.piorCpuMs, tempoDeCpuMs() - cpuInicio);

            ++medida.blocos;
            medida.piorMs = std::max (medida.piorMs, ms);
            medida.acimaDoPrazo += ms > prazoMs ? 1 : 0;

            if (registrados < medida.temposMs.size())
            {
                medida.temposMs[registrados++] = ms;
                medida.registrados.store (registrados, std::memory_order_release);
            }

            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < tamanhoBloco; ++k)
                    if (! std::isfinite (buffer.getSample (c, k)))
                        ++medida.naoFinitos;

            // Paced like a sound card; when it falls behind it does not try to catch up.
            proximo += periodo;
            const auto agora = Relogio::now();

            if (proximo < agora)
                proximo = agora;
            else
                std::this_thread::sleep_until (proximo);
        }

        medida.temposMs.resize (registrados);
    }

    /** The stage's direct writes from another thread: on/off flags (under
        travaCadeia, so the slot cannot be destroyed meanwhile) and the meters. */
    void rodarPalco (CorvanaProcessor& p, std::atomic<bool>& parar, int& trocas)
    {
        juce::Random aleatorio (77);

        while (! parar.load (std::memory_order_relaxed))
        {
            {
                const juce::ScopedLock trava (p.travaCadeia);
                const int n = (int) p.cadeia.size();
                const int escolha = aleatorio.nextInt (n + 2);
                Slot* vaga = escolha < n ? p.cadeia[(size_t) escolha].get() : p.amps[escolha - n].get();

                if (vaga != nullptr)
                {
                    vaga->ligado = ! vaga->ligado.load();
                    ++trocas;
                }
            }

            p.picoEntrada.exchange (0.0f);
            p.picoSaida.exchange (0.0f);
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    }

    /** Host states the host thread hands over in one run, spread over the edits. */
    constexpr int estadosPorRodada = 40;

    /** The host: hands the processor one of the saved host states from its own
        thread each time the edits have gone a stretch further, at a random moment
        inside it, as a DAW does when a project or an undo step is loaded while the
        transport runs. */
    void rodarHost (CorvanaProcessor& p, const std::vector<juce::MemoryBlock>& estados,
                    const std::atomic<int>& edicoesFeitas, std::atomic<bool>& parar, int& entregues)
    {
        juce::Random aleatorio (4242);
        const int trecho = std::max (1, numeroEdicoes / estadosPorRodada);

        while (! parar.load (std::memory_order_relaxed))
        {
            if (edicoesFeitas.load (std::memory_order_relaxed) < (entregues + 1) * trecho)
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
                continue;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (aleatorio.nextInt (20)));
            const auto& estado = estados[(size_t) aleatorio.nextInt ((int) estados.size())];
            p.setStateInformation (estado.getData(), (int) estado.getSize());
            ++entregues;

            // The next one comes only after the message thread took this one: the
            // host never sends faster than the board is applied, however slow a
            // sanitizer makes the application.
            for (;;)
            {
                {
                    const juce::ScopedLock trava (p.travaPendente);

                    if (! p.estadoPendente.isValid())
                        break;
                }

                if (parar.load (std::memory_order_relaxed))
                    return;

                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        }
    }

    /** Counts the dispatcher's batches. */
    struct ContaLotes : CorvanaProcessor::Ouvinte
    {
        void boardMudou() override {}
        void vagaRemovida (Slot*) override {}
        void midiMudou() override { ++lotes; }
        int lotes = 0;
    };

    double percentil (std::vector<double> valores, double q)
    {

        if (valores.empty())
            return 0.0;

        const auto i = (size_t) std::min ((double) valores.size() - 1.0, q * (double) valores.size());
        std::nth_element (valores.begin(), valores.begin() + (std::ptrdiff_t) i, valores.end());
        return valores[i];
    }
}

TEST (Concorrencia, EdicoesAleatoriasComAudioRodando)
{
    edicao::instalar ({ "Ganho", "Inversor", "Atraso64", "Atraso256", "Mono", "MonoEstereo", "Divisor",
                        "Juncao", "PedalMidi", "AmpEsquerdo", "AmpDireito", "AmpEsquerdo100", "AmpDireito300" });

    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, taxa, tamanhoBloco));
    ajuda::definir (p, "entrada_canais", 3.0f);

    // The presets the program changes and the preset edits load, and the host
    // states the host thread applies: boards of their own, saved before the audio
    // starts.
    const char* const boardsSalvos[][3] { { "ganho", "atraso-64", "amp-esquerdo" },
                                          { "divisor", "inversor", "juncao" },
                                          { "pedal-midi", "mono-estereo", "amp-direito-300" },
                                          { "atraso-256", "mono", "amp-esquerdo-100" } };
    std::vector<juce::MemoryBlock> estadosHost;

    for (int b = 0; b < (int) std::size (boardsSalvos); ++b)
    {
        p.novoBoard();

        for (auto* id : boardsSalvos[b])
        {
            if (juce::String (id).startsWith ("amp-"))
                p.definirAmp (b % 2, id);
            else
                p.adicionarPedal (id, 10);
        }

        if (b < presetsDoTeste)
        {
            ASSERT_TRUE (p.salvarPreset ("Stress " + juce::String (b)));
        }

        juce::MemoryBlock estado;
        p.getStateInformation (estado);
        estadosHost.push_back (estado);
    }

    p.novoBoard();
    const auto presets = CorvanaProcessor::listarPresets();
    ASSERT_EQ (presets.size(), presetsDoTeste);

    std::atomic<bool> parar { false }, pararHost { false }, trocarProgramas { false };
    MedidaAudio medida;
    int trocas = 0, estadosEntregues = 0;
    ContaLotes lotes;
    p.ouvintes.add (&lotes);
    const auto puladosAntes = p.blocosSemCadeia.load();

    std::thread audio ([&] { rodarAudio (p, parar, trocarProgramas, medida); });
    std::thread palco ([&] { rodarPalco (p, parar, trocas); });

    // The reference: the same audio thread on a fixed board, with nothing edited.
    // On a busy machine (or in a debug or sanitizer build) a rare block is slow
    // whatever the board does; the edits must not make it slower.
    for (auto* id : { "ganho", "divisor", "atraso-64", "inversor", "juncao", "pedal-midi" })
        p.adicionarPedal (id, 10);

    p.definirAmp (0, "amp-esquerdo");
    p.definirAmp (1, "amp-direito");
    AmbienteTeste::bombearMensagens (2000);
    const size_t marca = medida.registrados.load (std::memory_order_acquire);
    std::atomic<int> edicoesFeitas { 0 };
    std::thread host ([&] { rodarHost (p, estadosHost, edicoesFeitas, pararHost, estadosEntregues); });
    trocarProgramas = true;

    juce::Random aleatorio (20261221);
    int feitas[tiposEdicao] = {};
    double msPorTipo[tiposEdicao] = {};
    int preenchidosNoReescan = 0;
    bool instalado = false;
    const auto inicio = Relogio::now();

    for (int e = 0; e < numeroEdicoes; ++e)
    {
        const int n = (int) p.cadeia.size();
        int tipo = 0;

        for (int sorteio = aleatorio.nextInt (1000); sorteio >= partes[tipo] && tipo < tiposEdicao - 1; ++tipo)
            sorteio -= partes[tipo];

        if (tipo == 0 && n >= 8)
            tipo = 1;

        const auto inicioEdicao = Relogio::now();

        switch (tipo)
        {
            case 0: p.adicionarPedal (sortear (aleatorio, pedaisDoTeste), aleatorio.nextInt (n + 3) - 1); break;
            case 1: p.removerPedal (aleatorio.nextInt (n + 2) - 1); break;
            case 2: p.moverPedal (aleatorio.nextInt (n + 1), aleatorio.nextInt (n + 4) - 2); break;
            case 3: p.definirCaminho (aleatorio.nextInt (n + 1), aleatorio.nextInt (3)); break;
            case 4: p.definirAmp (aleatorio.nextInt (2), sortear (aleatorio, ampsDoTeste)); break;
            case 5:
            {
                // The bundle comes or goes; the refresh hands plug-ins to the slots
                // that had none while the audio thread keeps rendering.
                instalado = ! instalado;

                for (auto* pacote : pacotesVaiEVolta)
                {
                    if (instalado)
                        EXPECT_TRUE (FixturesPedais::instalarFixture (pacote).isDirectory());
                    else
                        AmbienteTeste::pastaPedaisUsuario().getChildFile (juce::String (pacote) + ".vst3").deleteRecursively();
                }

                int semPlugin = 0;

                for (auto& vaga : p.cadeia)
                    semPlugin += (vaiEVolta (*vaga) && vaga->plugin == nullptr) ? 1 : 0;

                p.reescanearPedais();

                for (auto& vaga : p.cadeia)
                    semPlugin -= (vaiEVolta (*vaga) && vaga->plugin == nullptr) ? 1 : 0;

                preenchidosNoReescan += semPlugin;
                break;
            }
            case 6:
            {
                // A pedal whose bundle is missing right now, so the next install fills it.
                if (! instalado)
                    p.adicionarPedal (sortear (aleatorio, idsVaiEVolta), aleatorio.nextInt (n + 1));
                break;
            }
            default: EXPECT_TRUE (p.carregarPreset (presets[aleatorio.nextInt (presets.size())])); break;
        }

        ++feitas[tipo];
        msPorTipo[tipo] += std::chrono::duration<double, std::milli> (Relogio::now() - inicioEdicao).count();

        edicoesFeitas.store (e + 1, std::memory_order_relaxed);

        // The dispatcher and the pending host states run whenever the loop does.
        if (e % 25 == 0)
            AmbienteTeste::bombearMensagens (1);
    }

    const double segundos = std::chrono::duration<double> (Relogio::now() - inicio).count();
    pararHost = true;
    host.join();

    // The last host state and program changes are applied while the audio still runs.
    AmbienteTeste::bombearMensagens (200);
    parar = true;
    audio.join();
    palco.join();
    p.ouvintes.remove (&lotes);

    const auto pulados = p.blocosSemCadeia.load() - puladosAntes;

    for (int t = 0; t < tiposEdicao; ++t)
        msPorTipo[t] /= std::max (1, feitas[t]);

    std::printf ("[ stress ] mean ms per edit: add %.2f, remove %.2f, move %.2f, path %.2f, amp %.2f, rescan %.2f, missing %.2f, "
                 "preset %.2f\n",
                 msPorTipo[0], msPorTipo[1], msPorTipo[2], msPorTipo[3], msPorTipo[4], msPorTipo[5], msPorTipo[6], msPorTipo[7]);
    const std::vector<double> referencia (medida.temposMs.begin(), medida.temposMs.begin() + (std::ptrdiff_t) marca);
    const std::vector<double> editando (medida.temposMs.begin() + (std::ptrdiff_t) marca, medida.temposMs.end());
    const double p99Referencia = percentil (referencia, 0.99);
    const double p999Referencia = percentil (referencia, 0.999);
    const double p99 = percentil (editando, 0.99);
    const double p999 = percentil (editando, 0.999);
    const double mediana = percentil (editando, 0.5);

    std::printf ("[ stress ] %d edits in %.1f s (add %d, remove %d, move %d, path %d, amp %d, rescan %d, missing %d, preset %d); "
                 "%d refresh fills; %d flag toggles; %d host states; %d MIDI batches\n"
                 "[ stress ] %lld blocks of %d samples (deadline %.3f ms): median %.4f ms, p99 %.4f ms, p99.9 %.4f ms, "
                 "worst %.4f ms (worst CPU time %.4f ms), %d over the deadline; %u blocks skipped (render list busy)\n"
                 "[ stress ] reference, %d blocks on a fixed board without edits: p99 %.4f ms, p99.9 %.4f ms\n",
                 numeroEdicoes, segundos, feitas[0], feitas[1], feitas[2], feitas[3], feitas[4], feitas[5], feitas[6],
                 feitas[7], preenchidosNoReescan, trocas, estadosEntregues, lotes.lotes, (long long) medida.blocos, tamanhoBloco, prazoMs, mediana, p99, p999,
                 medida.piorMs, medida.piorCpuMs, medida.acimaDoPrazo, (unsigned) pulados,
                 (int) referencia.size(), p99Referencia, p999Referencia);

    RecordProperty ("blocos", (int) medida.blocos);
    RecordProperty ("piorBlocoUs", (int) std::lround (medida.piorMs * 1000.0));
    RecordProperty ("p999BlocoUs", (int) std::lround (p999 * 1000.0));
    RecordProperty ("piorCpuBlocoUs", (int) std::lround (medida.piorCpuMs * 1000.0));
    RecordProperty ("blocosPulados", (int) pulados);

    EXPECT_GT (marca, 500u);
    EXPECT_GT (editando.size(), 1000u);
    EXPECT_GE (feitas[5], 10);
    EXPECT_GT (preenchidosNoReescan, 0);
    EXPECT_GE (feitas[7], 10);
    EXPECT_GE (estadosEntregues, estadosPorRodada * 3 / 4);
    EXPECT_GT (lotes.lotes, 10);
    EXPECT_EQ (medida.naoFinitos, 0);

    // No waiting. A block that waited for the message thread (a plug-in being
    // created or prepared, a lock held through an edit) would take that work's
    // milliseconds, in a good share of the edits. The render itself stays a
    // fraction of the deadline; rare slow blocks come from the machine, as the
    // reference without edits shows, so the edits are judged against it.
    if (! sobSanitizador)
    {
        EXPECT_LT (mediana, 0.5 * prazoMs);
        EXPECT_LT (p99, std::max (prazoMs, 3.0 * p99Referencia));
    }

    // Whatever happened, the render list ends equal to the board.
    ASSERT_EQ (p.listaRender.passos.size(), p.cadeia.size());

    for (size_t i = 0; i < p.cadeia.size(); ++i)
        EXPECT_EQ (p.listaRender.passos[i], p.cadeia[i].get());

    EXPECT_EQ (p.listaRender.ampL, p.amps[0].get());
    EXPECT_EQ (p.listaRender.ampR, p.amps[1].get());
}
