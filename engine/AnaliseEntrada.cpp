/*
 * Reads the state of the standalone program's audio input and switches it to another device,
 * working through a PortaDispositivos. The analysis copies the port's state into a snapshot and
 * filters the device names by keyword to find candidates. A switch leaves its error text in the
 * port, where the next analysis picks it up. The overloads taking a processor only look up its
 * port and forward to the others, which treat a null port like one without a holder.
 */
#include "AnaliseEntrada.h"
#include "CorvanaProcessor.h"
#include "LigaMidiDoApp.h"
#include "Plataforma.h"
#include "PortaDispositivos.h"

namespace
{
    bool contemAlguma (const juce::String& nome, const juce::StringArray& palavras)
    {
        for (auto& palavra : palavras)
            if (nome.containsIgnoreCase (palavra))
                return true;

        return false;
    }

    bool temHolder (PortaDispositivos* porta)
    {
        return porta != nullptr && porta->existe();
    }

    // The cast also gives null when ligaMidiDoApp is empty or holds another type, so callers get a
    // null port instead of a failure.
    PortaDispositivos* portaDoProcessador (CorvanaProcessor& processador)
    {
        if (auto* liga = dynamic_cast<LigaMidiDoApp*> (processador.ligaMidiDoApp.get()))
            return liga->porta();

        return nullptr;
    }
}

bool ehMicrofoneEmbutido (const juce::String& nome)
{
    static const juce::StringArray palavras { "MacBook", "Built-in", "Microfone", "Microphone",
                                              "iMac", "Mac mini", "Mac Studio", "Mac Pro" };

    return contemAlguma (nome, palavras) || contemAlguma (nome, Plataforma::palavrasDispositivoEmbutido());
}

bool ehDispositivoVirtual (const juce::String& nome)
{
    static const juce::StringArray palavras { "Teams", "Zoom", "BlackHole", "Soundflower", "Loopback",
                                              "Agregad", "Aggregate", "Multi-Output", "Saida Multipla",
                                              juce::String::fromUTF8 ("Saída Múltipla"), "Webex", "Krisp", "iPhone" };

    return contemAlguma (nome, palavras);
}

AnaliseEntrada analisarEntrada (PortaDispositivos* porta)
{
    AnaliseEntrada analise;

    if (! temHolder (porta))
        return analise;

    analise.standalone = true;
    analise.nomeEntrada = LigaMidiDoApp::nomeEntradaAberta (*porta);
    analise.entradaNenhumaOuEmbutida = analise.nomeEntrada.isEmpty() || ehMicrofoneEmbutido (analise.nomeEntrada);
    analise.entradaMuda = porta->entradaMuda();
    analise.erroTroca = porta->erroUltimaTroca;

    // Names are listed only once a device type is current. "MacBook Pro Microphone" fails the
    // first test and "BlackHole 2ch" the second, so neither becomes a candidate.
    if (porta->temTipoAtual())
        for (auto& nome : porta->nomesDispositivos (true))
            if (! ehMicrofoneEmbutido (nome) && ! ehDispositivoVirtual (nome))
                analise.candidatas.add (nome);

    return analise;
}

juce::String trocarDispositivoEntrada (PortaDispositivos* porta, const juce::String& nome)
{
    if (! temHolder (porta))
        return {};

    // Starting from the current setup keeps the settings not overwritten below.
    auto configuracao = porta->configuracao();
    configuracao.inputDeviceName = nome;

    if (porta->temTipoAtual() && porta->nomesDispositivos (false).contains (nome))
        configuracao.outputDeviceName = nome;

    // With these flags set, JUCE ignores the channel masks copied from the previous device's
    // setup.
    configuracao.useDefaultInputChannels = true;
    configuracao.useDefaultOutputChannels = true;

    auto erro = porta->aplicarConfiguracao (configuracao);

    // Unmuting after a failed switch would open whatever the framework fell
    // back to (often the built-in microphone) into the speakers.
    if (erro.isEmpty() && ! porta->dispositivoAberto())
        erro = "the audio device did not open";

    // Stored on success too, so an empty text clears an earlier failure.
    porta->erroUltimaTroca = erro;

    if (erro.isEmpty())
        porta->definirEntradaMuda (false);

    return erro;
}

AnaliseEntrada analisarEntrada (CorvanaProcessor& processador)
{
    return analisarEntrada (portaDoProcessador (processador));
}

void trocarDispositivoEntrada (CorvanaProcessor& processador, const juce::String& nome)
{
    // The returned error is dropped here; it stays readable through erroTroca in the next
    // analysis.
    trocarDispositivoEntrada (portaDoProcessador (processador), nome);
}
