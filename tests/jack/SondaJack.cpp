// A small JACK client for the standalone program's audio test.
//
//   sonda_jack esperar <seconds>
//       waits until the JACK server (JACK_DEFAULT_SERVER) answers.
//   sonda_jack medir <client> <seconds>
//       plays a 440 Hz sine into every input port of <client>, listens to all
//       its output ports, and succeeds once the last half second it hears is
//       that sine (level and pitch); fails when the time runs out.

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using Relogio = std::chrono::steady_clock;

    constexpr double frequencia = 440.0;
    // A sine of this peak has an rms of 0.25 / sqrt(2), about 0.177, well above the 0.05 that
    // medir asks for, so a moderate loss of level on the way still passes.
    constexpr float amplitude = 0.25f;

    // State shared between medir and the JACK thread. medir fills in the ports, passo and the size
    // of ouvido before activation; after that fase and ouvido are written only by processar.
    struct Sonda
    {
        jack_client_t* cliente = nullptr;
        jack_port_t* saida = nullptr;
        jack_port_t* entrada = nullptr;
        double fase = 0.0;
        double passo = 0.0;
        std::vector<float> ouvido;             // what came back, written by the JACK thread
        // Total samples ever written, not a ring index: it never wraps at the ring's size, so it
        // also tells whether half a second has been heard yet.
        std::atomic<size_t> escritos { 0 };
    };

    // Runs on the JACK thread once per cycle, so it neither allocates nor locks. The port buffers
    // are fetched anew each time because they are valid only for the current cycle.
    int processar (jack_nframes_t n, void* arg)
    {
        auto& s = *static_cast<Sonda*> (arg);
        auto* out = static_cast<float*> (jack_port_get_buffer (s.saida, n));
        auto* in = static_cast<const float*> (jack_port_get_buffer (s.entrada, n));

        for (jack_nframes_t i = 0; i < n; ++i)
        {
            out[i] = amplitude * (float) std::sin (s.fase);
            // The phase carries over between blocks, so the sine has no jumps, and the wrap at 2
            // pi keeps it small. At 48000 Hz passo is about 0.0576.
            s.fase = std::fmod (s.fase + s.passo, 2.0 * M_PI);
        }

        // A ring: the reader only looks at the most recent half second.
        const auto tamanho = s.ouvido.size();
        // Relaxed is enough here, since this thread is the only writer of the counter.
        auto w = s.escritos.load (std::memory_order_relaxed);

        for (jack_nframes_t i = 0; i < n; ++i)
            s.ouvido[(w + i) % tamanho] = in[i];

        // Published after the samples: the release pairs with the acquire load in medir, which
        // then sees everything written before this count.
        s.escritos.store (w + n, std::memory_order_release);
        return 0;
    }

    // Returns null when no server answers. JackNoStartServer keeps libjack from launching one,
    // which would make the wait in esperar meaningless.
    jack_client_t* abrir (const char* nome)
    {
        jack_status_t estado {};
        return jack_client_open (nome, JackNoStartServer, &estado);
    }

    // Names of the audio ports matching the regular expression and the direction flags; empty when
    // there are none. The names are copied because the array goes back to JACK through jack_free.
    std::vector<std::string> portas (jack_client_t* c, const std::string& padrao, unsigned long flags)
    {
        std::vector<std::string> lista;

        if (const char** nomes = jack_get_ports (c, padrao.c_str(), JACK_DEFAULT_AUDIO_TYPE, flags))
        {
            for (auto** p = nomes; *p != nullptr; ++p)
                lista.emplace_back (*p);

            jack_free (nomes);
        }

        return lista;
    }

    void calar (const char*) {}

    // Tries to open a client about every 100 ms and closes it at once on success. With zero
    // seconds no attempt is made and the result is 1.
    int esperar (double segundos)
    {
        // Every failed attempt would print libjack's complaints.
        jack_set_error_function (calar);
        jack_set_info_function (calar);
        const auto fim = Relogio::now() + std::chrono::duration<double> (segundos);

        while (Relogio::now() < fim)
        {
            if (auto* c = abrir ("corvana_espera"))
            {
                jack_client_close (c);
                return 0;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }

        std::fprintf (stderr, "the JACK server did not answer in %.0f s\n", segundos);
        return 1;
    }

    int medir (const std::string& alvo, double segundos)
    {
        // Lives on this stack frame while the JACK thread uses it, so each return after the client
        // opens must close it first.
        Sonda s;
        s.cliente = abrir ("corvana_sonda");

        if (s.cliente == nullptr)
        {
            std::fprintf (stderr, "cannot open a JACK client\n");
            return 1;
        }

        const double taxa = jack_get_sample_rate (s.cliente);
        s.passo = 2.0 * M_PI * frequencia / taxa;
        // Two seconds of ring for a half-second window, which leaves the reader about 1.5 s before
        // the writer reaches the samples it is reading. It is sized before activation because
        // processar takes indices modulo this size.
        s.ouvido.assign ((size_t) (taxa * 2.0), 0.0f);
        s.saida = jack_port_register (s.cliente, "saida", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        s.entrada = jack_port_register (s.cliente, "entrada", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback (s.cliente, processar, &s);

        if (s.saida == nullptr || s.entrada == nullptr || jack_activate (s.cliente) != 0)
        {
            std::fprintf (stderr, "cannot start the JACK client\n");
            jack_client_close (s.cliente);
            return 1;
        }

        const auto inicio = Relogio::now();
        const auto fim = inicio + std::chrono::duration<double> (segundos);
        // Any suffix without a colon may follow the name, so "Abc" also matches "Abc-01:in_1".
        const auto padraoEntradas = "^" + alvo + "[^:]*:in_";
        const auto padraoSaidas = "^" + alvo + "[^:]*:out_";
        bool ligado = false;
        size_t ligacoesAntes = 0;
        double rms = 0.0, tom = 0.0;
        int resultado = 1;

        while (Relogio::now() < fim)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));

            // The program's ports may appear before its client is active, and
            // a device switch reopens the client: connections are checked and
            // made again on every round, and only the ones that hold count.
            const auto ins = portas (s.cliente, padraoEntradas, JackPortIsInput);
            const auto outs = portas (s.cliente, padraoSaidas, JackPortIsOutput);
            size_t ligacoes = 0;

            for (auto& p : ins)
            {
                if (! jack_port_connected_to (s.saida, p.c_str()))
                    jack_connect (s.cliente, jack_port_name (s.saida), p.c_str());

                // Asked again after the attempt, so a connection that failed is not counted.
                ligacoes += jack_port_connected_to (s.saida, p.c_str()) ? 1 : 0;
            }

            for (auto& p : outs)
            {
                if (! jack_port_connected_to (s.entrada, p.c_str()))
                    jack_connect (s.cliente, p.c_str(), jack_port_name (s.entrada));

                ligacoes += jack_port_connected_to (s.entrada, p.c_str()) ? 1 : 0;
            }

            if (ligacoes != ligacoesAntes)
            {
                std::printf ("%zu of %zu ports of %s connected after %.1f s\n", ligacoes, ins.size() + outs.size(),
                             alvo.c_str(), std::chrono::duration<double> (Relogio::now() - inicio).count());
                ligacoesAntes = ligacoes;
            }

            // The first test matters when no ports exist yet: 0 == 0 would otherwise pass as
            // connected. Two inputs and two outputs need 4 connections.
            ligado = ligacoes > 0 && ligacoes == ins.size() + outs.size();

            if (! ligado)
                continue;

            // The last half second: its level, and its pitch from the rising
            // zero crossings.
            const auto w = s.escritos.load (std::memory_order_acquire);
            const size_t janela = (size_t) (taxa * 0.5);

            // Also keeps w - janela below from wrapping around, as both are unsigned.
            if (w < janela)
                continue;

            double soma = 0.0;
            int subidas = 0;
            float anterior = s.ouvido[(w - janela) % s.ouvido.size()];

            for (size_t i = 1; i < janela; ++i)
            {
                const float x = s.ouvido[(w - janela + i) % s.ouvido.size()];
                soma += (double) x * x;
                // A sample of exactly zero counts once, as the end of a rise. 440 Hz gives about
                // 220 rises in the window, and 220 / 0.5 = 440; one rise more or less moves the
                // pitch by 2 Hz.
                subidas += (anterior < 0.0f && x >= 0.0f) ? 1 : 0;
                anterior = x;
            }

            rms = std::sqrt (soma / (double) janela);
            tom = subidas / 0.5;

            // The pitch must lie within 22 Hz of the target, between 418 and 462 Hz. Silence has
            // no rises and no level, so it fails both tests.
            if (rms > 0.05 && std::fabs (tom - frequencia) < 0.05 * frequencia)
            {
                std::printf ("heard the sine back after %.1f s: rms %.3f, %.0f Hz\n",
                             std::chrono::duration<double> (Relogio::now() - inicio).count(), rms, tom);
                resultado = 0;
                break;
            }
        }

        // The figures come from the last window measured, and stay 0 if none was; the text depends
        // on the connections in the last round.
        if (resultado != 0)
            std::fprintf (stderr, "%s; last half second: rms %.4f, %.0f Hz\n",
                          ligado ? "the sine did not come back" : "the program's JACK ports were never all connected", rms, tom);

        // Stops the callbacks before s goes out of scope.
        jack_deactivate (s.cliente);
        jack_client_close (s.cliente);
        return resultado;
    }
}

// Exits with 0 on success, 1 when the wait or the measurement fails and 2 on wrong usage. Seconds
// that are not a number become 0 through atof, so the command fails without trying.
int main (int argc, char** argv)
{
    if (argc == 3 && std::strcmp (argv[1], "esperar") == 0)
        return esperar (std::atof (argv[2]));

    if (argc == 4 && std::strcmp (argv[1], "medir") == 0)
        return medir (argv[2], std::atof (argv[3]));

    std::fprintf (stderr, "usage: sonda_jack esperar <seconds> | medir <client> <seconds>\n");
    return 2;
}
