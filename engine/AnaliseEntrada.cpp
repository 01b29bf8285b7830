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

    /** What the player reads when a switch failed: the device and the device
        manager's own reason (in the framework's words), or ours when it gave none. */
    juce::String textoErroTroca (const juce::String& nome, const juce::String& erro)
    {
        // The device manager's reason can span paragraphs ("Can't open the
        // audio device!\n\nThis may be because..."); the warning has one line.
        juce::StringArray palavras;
        palavras.addTokens (erro, " \t\r\n", "");
        palavras.removeEmptyStrings();
        const auto umaLinha = palavras.joinIntoString (" ");

        const auto motivo = umaLinha.isNotEmpty() ? umaLinha : juce::String::fromUTF8 ("o aparelho não abriu");
        return juce::String::fromUTF8 ("Não foi possível abrir \"") + nome + "\" (" + motivo
             + juce::String::fromUTF8 ("); a entrada continua muda.");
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

    // A failure is about the input that stayed open after it: once another
    // opens (through the audio settings, say), it no longer applies.
    if (analise.nomeEntrada != porta->entradaDepoisDaFalha)
        porta->erroUltimaTroca.clear();

    analise.erroTroca = porta->erroUltimaTroca;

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

    auto configuracao = porta->configuracao();
    configuracao.inputDeviceName = nome;

    if (porta->temTipoAtual() && porta->nomesDispositivos (false).contains (nome))
        configuracao.outputDeviceName = nome;

    configuracao.useDefaultInputChannels = true;
    configuracao.useDefaultOutputChannels = true;

    const auto erroGerente = porta->aplicarConfiguracao (configuracao);

    // Unmuting after a failed switch would open whatever the framework fell
    // back to (often the built-in microphone) into the speakers.
    const auto falhou = erroGerente.isNotEmpty() || ! porta->dispositivoAberto();
    const auto erro = falhou ? textoErroTroca (nome, erroGerente) : juce::String();

    porta->erroUltimaTroca = erro;
    porta->entradaDepoisDaFalha = falhou ? LigaMidiDoApp::nomeEntradaAberta (*porta) : juce::String();

    if (! falhou)
        porta->definirEntradaMuda (false);

    return erro;
}

AnaliseEntrada analisarEntrada (CorvanaProcessor& processador)
{
    return analisarEntrada (portaDoProcessador (processador));
}

juce::String trocarDispositivoEntrada (CorvanaProcessor& processador, const juce::String& nome)
{
    return trocarDispositivoEntrada (portaDoProcessador (processador), nome);
}
