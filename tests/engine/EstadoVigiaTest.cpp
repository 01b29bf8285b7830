// A host thread asking for the state while the message thread loads presets and
// checks the modified mark: both go on, nothing deadlocks.

#include <thread>
#include <gtest/gtest.h>
#include "support/EstadoTeste.h"

TEST (EstadoVigia, HostPedeEstadoEnquantoPresetsCarregam)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    CorvanaProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);

    p.adicionarPedal ("estavel", 0);
    p.definirAmp (0, "amp-estavel");
    ASSERT_TRUE (p.salvarPreset ("Um"));
    p.adicionarPedal ("estavel-2", 1);
    ASSERT_TRUE (p.salvarPreset ("Dois"));

    constexpr int pedidos = 300;
    std::atomic<int> feitos { 0 };
    std::atomic<bool> vazio { false };

    std::thread host ([&]
    {
        for (int i = 0; i < pedidos; ++i)
        {
            juce::MemoryBlock bloco;
            p.getStateInformation (bloco);

            if (bloco.getSize() == 0)
                vazio = true;

            ++feitos;
        }
    });

    // The message thread keeps working, and serves the host's requests between its own
    // steps. A deadlock shows up as the deadline passing with requests left.
    const auto prazo = juce::Time::getMillisecondCounterHiRes() + 120000.0;
    int passos = 0;

    while (feitos < pedidos && juce::Time::getMillisecondCounterHiRes() < prazo)
    {
        ASSERT_TRUE (p.passoPreset (1));
        p.estaModificado();
        AmbienteTeste::bombearMensagens (1);
        ++passos;
    }

    const bool terminou = feitos == pedidos;

    if (! terminou)
        AmbienteTeste::esperarAte ([&] { return feitos == pedidos; }, 10000);

    host.join();
    EXPECT_TRUE (terminou) << feitos.load() << " of " << pedidos << " requests answered";
    EXPECT_FALSE (vazio.load());
    EXPECT_GT (passos, 0);
}
