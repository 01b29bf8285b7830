#include "LigaMidiDoApp.h"
#include "AnaliseEntrada.h"

LigaMidiDoApp::LigaMidiDoApp (CorvanaProcessor&)
    : LigaMidiDoApp (PortaDispositivos::doPrograma())
{
}

LigaMidiDoApp::LigaMidiDoApp (std::unique_ptr<PortaDispositivos> porta)
    : portaDispositivos (std::move (porta))
{
    startTimer (1000);
}

LigaMidiDoApp::~LigaMidiDoApp()
{
    stopTimer();
}

juce::String LigaMidiDoApp::nomeEntradaAberta (PortaDispositivos& porta)
{
    // A setup whose device failed to open may still carry the device's name:
    // only an open device counts as the input.
    return porta.dispositivoAberto() ? porta.configuracao().inputDeviceName : juce::String();
}

void LigaMidiDoApp::timerCallback()
{
    auto* porta = portaDispositivos.get();

    if (porta == nullptr || ! porta->existe())
        return;

    const auto entrada = nomeEntradaAberta (*porta);

    // A device that closes for a moment (a driver reset, a settings change) and
    // opens again under the same name is the same device: only a newly opened
    // device with another name is a change, so a mute set by hand survives the
    // gap. No device open changes nothing.
    if (entrada.isNotEmpty() && entrada != ultimaEntrada)
    {
        ultimaEntrada = entrada;

        // A virtual device counts as a real input here; only the computer's
        // own microphone would feed back into its speakers.
        if (entrada.isNotEmpty() && ! ehMicrofoneEmbutido (entrada) && porta->entradaMuda())
            porta->definirEntradaMuda (false);
    }

    // The whole list is compared first, so a quiet second costs one comparison.
    const auto disponiveis = porta->entradasMidi();

    if (disponiveis != dispositivosVistos)
    {
        for (auto& dispositivo : disponiveis)
            if (! dispositivosVistos.contains (dispositivo) && ! porta->midiHabilitada (dispositivo.identifier))
                porta->habilitarMidi (dispositivo.identifier);

        dispositivosVistos = disponiveis;
    }
}
