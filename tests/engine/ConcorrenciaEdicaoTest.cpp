// The concurrency proof of the chain edits. A real audio thread runs processBlock
// at 64 samples, paced like a sound card, while the message thread performs
// thousands of random edits (adds, removals, moves, paths, amplifiers and library
// refreshes that fill pedals whose bundle was just installed) and a third thread
// toggles on/off flags and reads the peaks. Built with ThreadSanitizer
// (CORVANA_TSAN) any data race stops the process; in every build the audio
// thread must never wait, and the blocks whose chain was skipped because the
// render list was being swapped are counted.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "EdicaoTeste.h"

namespace
{
    using Relogio = std::chrono::steady_clock;

    constexpr int tamanhoBloco = 64;
    constexpr double taxa = 48000.0;
    constexpr double prazoMs = 1000.0 * tamanhoBloco / taxa;

#if defined (CORVANA_SANITIZADOR) || defined (__SANITIZE_THREAD__)
    constexpr int numeroEdicoes = 2000;
#else
    constexpr int numeroEdicoes = 4000;
#endif

    /** The bundle that comes and goes: refreshes alternately find it missing and
        installed, so pedals added while it is missing get their plug-in in a
        refresh while the audio runs. */
    const char* const pacoteVaiEVolta = "Atraso128";
    const char* const idVaiEVolta = "atraso-128";

    const juce::StringArray pedaisDoTeste { "ganho", "inversor", "atraso-64", "atraso-256", "mono",
                                            "mono-estereo", "divisor", "juncao", "pedal-midi",
                                            idVaiEVolta, "nao-instalado" };
    const juce::StringArray ampsDoTeste { "", "amp-esquerdo", "amp-direito", "amp-esquerdo-100", "amp-direito-300" };

    /** What the audio thread saw. Written by the audio thread only, read after it stopped. */
    struct MedidaAudio
    {
        juce::int64 blocos = 0;
        double piorMs = 0.0;
        int acimaDoPrazo = 0;
        int naoFinitos = 0;
        std::vector<double> temposMs;
    };

    void rodarAudio (CorvanaProcessor& p, std::atomic<bool>& parar, MedidaAudio& medida)
    {
        juce::AudioBuffer<float> buffer (2, tamanhoBloco);
        juce::MidiBuffer midi;
        medida.temposMs.reserve (1 << 20);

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

            const auto inicio = Relogio::now();
            p.processBlock (buffer, midi);
            const double ms = std::chrono::duration<double, std::milli> (Relogio::now() - inicio).count();

            ++medida.blocos;
            medida.piorMs = std::max (medida.piorMs, ms);
            medida.acimaDoPrazo += ms > prazoMs ? 1 : 0;

            if (medida.temposMs.size() < medida.temposMs.capacity())
                medida.temposMs.push_back (ms);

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

    std::atomic<bool> parar { false };
    MedidaAudio medida;
    int trocas = 0;
    const auto puladosAntes = p.blocosSemCadeia.load();

    std::thread audio ([&] { rodarAudio (p, parar, medida); });
    std::thread palco ([&] { rodarPalco (p, parar, trocas); });

    juce::Random aleatorio (20261221);
    int feitas[7] = {};
    int preenchidosNoReescan = 0;
    bool instalado = false;
    const auto inicio = Relogio::now();

    for (int e = 0; e < numeroEdicoes; ++e)
    {
        const int n = (int) p.cadeia.size();
        int tipo = aleatorio.nextInt (100);
        tipo = tipo < 28 ? 0 : tipo < 48 ? 1 : tipo < 68 ? 2 : tipo < 82 ? 3 : tipo < 95 ? 4 : tipo < 98 ? 5 : 6;

        if (tipo == 0 && n >= 8)
            tipo = 1;

        switch (tipo)
        {
            case 0: p.adicionarPedal (pedaisDoTeste[aleatorio.nextInt (pedaisDoTeste.size())], aleatorio.nextInt (n + 3) - 1); break;
            case 1: p.removerPedal (aleatorio.nextInt (n + 2) - 1); break;
            case 2: p.moverPedal (aleatorio.nextInt (n + 1), aleatorio.nextInt (n + 4) - 2); break;
            case 3: p.definirCaminho (aleatorio.nextInt (n + 1), aleatorio.nextInt (3)); break;
            case 4: p.definirAmp (aleatorio.nextInt (2), ampsDoTeste[aleatorio.nextInt (ampsDoTeste.size())]); break;
            case 5:
            {
                // The bundle comes or goes; the refresh hands plug-ins to the slots
                // that had none while the audio thread keeps rendering.
                instalado = ! instalado;

                if (instalado)
                    EXPECT_TRUE (FixturesPedais::instalarFixture (pacoteVaiEVolta).isDirectory());
                else
                    AmbienteTeste::pastaPedaisUsuario().getChildFile (juce::String (pacoteVaiEVolta) + ".vst3").deleteRecursively();

                int semPlugin = 0;

                for (auto& vaga : p.cadeia)
                    semPlugin += (vaga->id == idVaiEVolta && vaga->plugin == nullptr) ? 1 : 0;

                p.reescanearPedais();

                for (auto& vaga : p.cadeia)
                    semPlugin -= (vaga->id == idVaiEVolta && vaga->plugin == nullptr) ? 1 : 0;

                preenchidosNoReescan += semPlugin;
                break;
            }
            default:
            {
                // A pedal whose bundle is missing right now, so the next install fills it.
                if (! instalado)
                    p.adicionarPedal (idVaiEVolta, aleatorio.nextInt (n + 1));
                break;
            }
        }

        ++feitas[tipo];

        if (e % 50 == 0)
            AmbienteTeste::bombearMensagens (1);
    }

    const double segundos = std::chrono::duration<double> (Relogio::now() - inicio).count();
    parar = true;
    audio.join();
    palco.join();

    const auto pulados = p.blocosSemCadeia.load() - puladosAntes;
    const double p999 = percentil (medida.temposMs, 0.999);
    const double mediana = percentil (medida.temposMs, 0.5);

    std::printf ("[ stress ] %d edits in %.1f s (add %d, remove %d, move %d, path %d, amp %d, rescan %d, missing %d); "
                 "%d refresh fills; %d flag toggles\n"
                 "[ stress ] %lld blocks of %d samples (deadline %.3f ms): median %.4f ms, p99.9 %.4f ms, worst %.4f ms, "
                 "%d over the deadline; %u blocks skipped (render list busy)\n",
                 numeroEdicoes, segundos, feitas[0], feitas[1], feitas[2], feitas[3], feitas[4], feitas[5], feitas[6],
                 preenchidosNoReescan, trocas, (long long) medida.blocos, tamanhoBloco, prazoMs, mediana, p999,
                 medida.piorMs, medida.acimaDoPrazo, (unsigned) pulados);

    RecordProperty ("blocos", (int) medida.blocos);
    RecordProperty ("piorBlocoUs", (int) std::lround (medida.piorMs * 1000.0));
    RecordProperty ("p999BlocoUs", (int) std::lround (p999 * 1000.0));
    RecordProperty ("blocosPulados", (int) pulados);

    EXPECT_GT (medida.blocos, 100);
    EXPECT_GT (feitas[5], 10);
    EXPECT_GT (preenchidosNoReescan, 0);
    EXPECT_EQ (medida.naoFinitos, 0);

    // No waiting: a block that waited for a plug-in being created or prepared
    // would take the message thread's time (milliseconds); the render itself
    // is tens of microseconds. Scheduling noise on a busy machine may delay a
    // rare block, so the bound is on the 99.9th percentile, with a loose cap on
    // the worst.
    EXPECT_LT (p999, prazoMs);
    EXPECT_LT (medida.piorMs, 10.0 * prazoMs);

    // Whatever happened, the render list ends equal to the board.
    ASSERT_EQ (p.listaRender.passos.size(), p.cadeia.size());

    for (size_t i = 0; i < p.cadeia.size(); ++i)
        EXPECT_EQ (p.listaRender.passos[i], p.cadeia[i].get());

    EXPECT_EQ (p.listaRender.ampL, p.amps[0].get());
    EXPECT_EQ (p.listaRender.ampR, p.amps[1].get());
}
