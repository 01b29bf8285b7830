/*
 * Checks how the app judges the current audio input and how it switches to another one, all
 * through a fake device port that records what is applied to it. The name tests sort devices into
 * built-in, virtual or neither; the analysis builds on the same distinction to list the inputs
 * worth offering. A switch that works unmutes the input, while one that fails leaves it muted and
 * keeps its error for later analyses. The last test also runs the watcher's timer by hand against
 * the same port.
 */
#include <gtest/gtest.h>

#include "engine/AnaliseEntrada.h"
#include "engine/LigaMidiDoApp.h"
#include "support/PortaDispositivosFalsa.h"

TEST (AnaliseEntrada, TestesDeNome)
{
    struct Caso { const char* nome; bool embutido; bool virtual_; };

    // The two answers are independent: "Krisp Microphone" is both built-in and virtual, "Focusrite
    // USB" is neither, and so is an empty name. Case does not matter, as "BUILT-IN MICROPHONE" and
    // "iphone de Ana" show, and the accented and plain spellings of "Saida Multipla" both count.
    const Caso casos[] = {
        { "MacBook Pro Microphone", true, false },
        { "BUILT-IN MICROPHONE", true, false },
        { "Microfone (Realtek Audio)", true, false },
        { "iMac Microphone", true, false },
        { "Mac mini Speakers", true, false },
        { "Mac Studio Speakers", true, false },
        { "Mac Pro Speakers", true, false },
        { "HDA Intel PCH, ALC3246 Analog", true, false },
        { "hda intel", true, false },
        { "HD-Audio Generic, ALC257 Analog", true, false },
        { "sof-hda-dsp", true, false },
        { "HDA ATI SB, ALC892 Analog", true, false },
        { "Microsoft Teams Audio", false, true },
        { "ZoomAudioDevice", false, true },
        { "BlackHole 16ch", false, true },
        { "Soundflower (2ch)", false, true },
        { "Loopback Audio", false, true },
        { "Dispositivo Agregado", false, true },
        { "Aggregate Device", false, true },
        { "Multi-Output Device", false, true },
        { "Saida Multipla", false, true },
        { "Saída Múltipla", false, true },
        { "Cisco Webex Audio", false, true },
        { "Krisp Microphone", true, true },
        { "iphone de Ana", false, true },
        { "Focusrite USB", false, false },
        { "Scarlett 2i2 USB", false, false },
        { "system", false, false },
        { "", false, false },
    };

    for (auto& caso : casos)
    {
        // The table holds UTF-8 bytes, and "Saída Múltipla" would be misread by the plain const
        // char* constructor, which expects ASCII.
        const auto nome = juce::String::fromUTF8 (caso.nome);
        SCOPED_TRACE (nome);
        EXPECT_EQ (ehMicrofoneEmbutido (nome), caso.embutido);
        EXPECT_EQ (ehDispositivoVirtual (nome), caso.virtual_);
    }
}

TEST (AnaliseEntrada, RelatorioDaEntrada)
{
    PortaDispositivosFalsa porta;
    // Four of the six are built-in or virtual by name, which leaves "Focusrite USB" and "UMC204HD"
    // as candidates. "iPhone Microphone" is among those left out.
    porta.entradas = { "MacBook Pro Microphone", "Focusrite USB", "Microsoft Teams Audio", "HDA Intel PCH",
                       "iPhone Microphone", "UMC204HD" };

    struct Caso { const char* nome; const char* entrada; bool muda; bool tipo; bool nenhumaOuEmbutida; juce::StringArray candidatas; };
    // The candidates do not depend on what is open: "Focusrite USB" stays listed while it is
    // itself the input. An open virtual device does not count as none or built-in. Without a
    // device type the list is empty, yet the name of the open input is still reported.
    const Caso casos[] = {
        { "interface aberta e muda", "Focusrite USB", true, true, false, { "Focusrite USB", "UMC204HD" } },
        { "microfone embutido", "MacBook Pro Microphone", true, true, true, { "Focusrite USB", "UMC204HD" } },
        { "chip do laptop no Linux", "HDA Intel PCH", false, true, true, { "Focusrite USB", "UMC204HD" } },
        { "nenhuma entrada", "", true, true, true, { "Focusrite USB", "UMC204HD" } },
        { "virtual aberta e desmutada", "Microsoft Teams Audio", false, true, false, { "Focusrite USB", "UMC204HD" } },
        { "sem tipo de dispositivo", "Focusrite USB", true, false, false, {} },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        // The same fake serves all the cases, so each one sets the input, the mute and the device
        // type again instead of inheriting them.
        porta.abrir (caso.entrada);
        porta.muda = caso.muda;
        porta.tipo = caso.tipo;

        const auto analise = analisarEntrada (&porta);
        EXPECT_TRUE (analise.standalone);
        EXPECT_EQ (analise.nomeEntrada, juce::String (caso.entrada));
        EXPECT_EQ (analise.entradaNenhumaOuEmbutida, caso.nenhumaOuEmbutida);
        EXPECT_EQ (analise.entradaMuda, caso.muda);
        EXPECT_EQ (analise.candidatas, caso.candidatas);
        EXPECT_TRUE (analise.erroTroca.isEmpty());
    }

    // Analysing changes nothing.
    EXPECT_EQ (porta.definicoesMuda, 0);
    // These counters run over all six analyses above, so a single write in any of them would show
    // here.
    EXPECT_EQ (porta.aplicacoes, 0);
}

TEST (AnaliseEntrada, SemHolderTudoPadrao)
{
    PortaDispositivosFalsa porta;
    // A port without a holder and a null port both give a default AnaliseEntrada, even though this
    // port has an input open.
    porta.holder = false;
    porta.abrir ("Focusrite USB");

    EXPECT_EQ (analisarEntrada (&porta), AnaliseEntrada());
    EXPECT_EQ (analisarEntrada (static_cast<PortaDispositivos*> (nullptr)), AnaliseEntrada());

    // The empty string here means only that there is no error to show: nothing was applied and the
    // input is still muted. A caller cannot take it as proof that the device changed.
    EXPECT_TRUE (trocarDispositivoEntrada (&porta, "UMC204HD").isEmpty());
    EXPECT_EQ (porta.aplicacoes, 0);
    EXPECT_TRUE (porta.muda);
}

TEST (AnaliseEntrada, TrocaDeDispositivo)
{
    struct Caso { const char* nome; const char* pedido; juce::StringArray saidas; const char* saidaEsperada; };
    // The output follows the input only when an output has exactly the same name. In the last case
    // "focusrite usb" differs in case alone, so "Alto-falantes" stays.
    const Caso casos[] = {
        { "saida de mesmo nome troca as duas", "Focusrite USB", { "Alto-falantes", "Focusrite USB" }, "Focusrite USB" },
        { "sem saida de mesmo nome so a entrada", "UMC204HD", { "Alto-falantes" }, "Alto-falantes" },
        { "nome de saida compara com caixa", "Focusrite USB", { "focusrite usb" }, "Alto-falantes" },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        PortaDispositivosFalsa porta;
        porta.abrir ("MacBook Pro Microphone");
        porta.setup.outputDeviceName = "Alto-falantes";
        // The rate and the buffer size must come through the switch unchanged. The input channel
        // flag starts as false so that finding it true afterwards proves the switch sets it, which
        // matters when the new device has other channels than the old one.
        porta.setup.sampleRate = 44100.0;
        porta.setup.bufferSize = 128;
        porta.setup.useDefaultInputChannels = false;
        porta.saidas = caso.saidas;

        EXPECT_TRUE (trocarDispositivoEntrada (&porta, caso.pedido).isEmpty());

        // Input and output change in a single application of the setup, not one after the other.
        ASSERT_EQ (porta.aplicacoes, 1);
        EXPECT_EQ (porta.aplicada.inputDeviceName, juce::String (caso.pedido));
        EXPECT_EQ (porta.aplicada.outputDeviceName, juce::String (caso.saidaEsperada));
        EXPECT_TRUE (porta.aplicada.useDefaultInputChannels);
        EXPECT_TRUE (porta.aplicada.useDefaultOutputChannels);
        EXPECT_EQ (porta.aplicada.sampleRate, 44100.0);
        EXPECT_EQ (porta.aplicada.bufferSize, 128);
        EXPECT_FALSE (porta.muda);

        const auto analise = analisarEntrada (&porta);
        EXPECT_EQ (analise.nomeEntrada, juce::String (caso.pedido));
        EXPECT_TRUE (analise.erroTroca.isEmpty());
    }
}

TEST (AnaliseEntrada, TrocaQueFalhaFicaMudaEApareceNaAnalise)
{
    // The player reads the error in the input warning: a Portuguese sentence
    // naming the device, with the device manager's own text when it has one.
    struct Caso { const char* nome; const char* erro; bool abre; const char* texto; };
    // An error text from the manager goes between the parentheses as it is. When the text is empty
    // but no device opened, the switch still counts as failed and a fixed phrase takes its place.
    const Caso casos[] = {
        { "o gerente devolve um erro", "Can't open the audio device!", true,
          "Não foi possível abrir \"Focusrite USB\" (Can't open the audio device!); a entrada continua muda." },
        { "sem erro mas nada aberto", "", false,
          "Não foi possível abrir \"Focusrite USB\" (o aparelho não abriu); a entrada continua muda." },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        auto porta = std::make_unique<PortaDispositivosFalsa>();
        // The watcher takes ownership of the port below, so this plain pointer is how the test
        // keeps reaching it. It is valid only while liga lives, that is, until the end of this
        // pass.
        auto* p = porta.get();
        p->abrir ("MacBook Pro Microphone");
        p->erroAoAplicar = caso.erro;
        p->abreAoAplicar = caso.abre;

        LigaMidiDoApp liga (std::move (porta));
        // With the real timer stopped, ticks happen only where the test calls timerCallback(), so
        // none can slip in between a switch and its checks.
        liga.stopTimer();
        // A tick with the built-in microphone open must leave the input muted, which is the state
        // the failed switch starts from.
        liga.timerCallback();
        ASSERT_TRUE (p->muda);

        const auto erro = trocarDispositivoEntrada (p, "Focusrite USB");
        EXPECT_EQ (erro, juce::String::fromUTF8 (caso.texto));
        EXPECT_TRUE (p->muda);

        // The setup still names the new device, but nothing is open: the
        // analysis must not report it (nor the old one) as the input.
        const auto analise = analisarEntrada (p);
        EXPECT_EQ (analise.nomeEntrada, juce::String());
        EXPECT_TRUE (analise.entradaNenhumaOuEmbutida);
        EXPECT_TRUE (analise.entradaMuda);
        // The error outlives the call that returned it: analyses repeat the same sentence until a
        // switch succeeds.
        EXPECT_EQ (analise.erroTroca, erro);

        // Nor does the watcher unmute on the next tick.
        liga.timerCallback();
        EXPECT_TRUE (p->muda);

        // A later switch that works clears the error and unmutes.
        p->erroAoAplicar.clear();
        p->abreAoAplicar = true;
        EXPECT_TRUE (trocarDispositivoEntrada (p, "Focusrite USB").isEmpty());
        EXPECT_FALSE (p->muda);
        EXPECT_TRUE (analisarEntrada (p).erroTroca.isEmpty());
    }
}
