/*
 * Drives the watcher of the standalone program one tick at a time against a fake device port, with
 * no real hardware involved. A step changes the fake's open input, mute or MIDI list, calls
 * timerCallback() and reads the outcome back from the fake. The watcher remembers what it saw on
 * earlier ticks, so the steps of a table depend on their order. The last test builds whole
 * processors instead, to check which wrapper type gets a watcher.
 */
#include <gtest/gtest.h>

#include "engine/AnaliseEntrada.h"
#include "engine/CorvanaProcessor.h"
#include "engine/LigaMidiDoApp.h"
#include "support/PortaDispositivosFalsa.h"

namespace
{
    struct Vigia
    {
        // Not owned: the port belongs to liga, so this pointer is good only as long as liga lives.
        PortaDispositivosFalsa* porta;
        std::unique_ptr<LigaMidiDoApp> liga;

        Vigia()
        {
            auto p = std::make_unique<PortaDispositivosFalsa>();
            // The raw pointer has to be taken before the move below, which leaves p empty.
            porta = p.get();
            liga = std::make_unique<LigaMidiDoApp> (std::move (p));
            liga->stopTimer(); // the test ticks by hand
        }
    };

    juce::MidiDeviceInfo midi (const char* nome, const char* id) { return { nome, id }; }
}

TEST (LigaMidiDoApp, TiquesDaEntradaDeAudio)
{
    // Each step: the device open before the tick ("" = none), a mute set by
    // hand before it (-1 = left alone), and the mute expected after it.
    struct Passo { const char* entrada; int mudaAntes; bool mudaDepois; };
    struct Cenario { const char* nome; std::vector<Passo> passos; };

    // An open input that is not built in lifts the mute when its name differs from the last one
    // seen, and a tick with nothing open does not erase that name. So a "Scarlett 2i2" muted by
    // the player, closed for one tick and reopened stays muted, while "UMC204HD" in its place is
    // unmuted. In no row does a tick turn the mute on. The first step of each scenario sets the
    // mute, so the fake's initial value plays no part.
    const Cenario cenarios[] = {
        { "interface USB ja escolhida e muda: desmuta no primeiro tique",
          { { "Focusrite USB", 1, false } } },
        { "microfone do laptop: fica muda",
          { { "MacBook Pro Microphone", 1, true }, { "MacBook Pro Microphone", -1, true } } },
        { "nome em ALSA do chip do laptop: fica muda",
          { { "HDA Intel PCH, ALC3246 Analog", 1, true } } },
        { "HD-Audio e SOF tambem",
          { { "HD-Audio Generic, ALC257 Analog", 1, true }, { "sof-hda-dsp", -1, true } } },
        { "nenhuma entrada: nada desmuta",
          { { "", 1, true }, { "", -1, true } } },
        { "dispositivo virtual conta como entrada real",
          { { "BlackHole 2ch", 1, false } } },
        { "o jogador muta de novo a mesma interface: fica muda",
          { { "Scarlett 2i2", 1, false }, { "Scarlett 2i2", 1, true }, { "Scarlett 2i2", -1, true } } },
        { "troca do microfone embutido para a interface: desmuta na troca",
          { { "Built-in Microphone", 1, true }, { "Built-in Microphone", -1, true }, { "UMC204HD", -1, false } } },
        { "volta para o embutido depois de desmutar: nao muta sozinho",
          { { "UMC204HD", 1, false }, { "Built-in Microphone", -1, false } } },
        { "a interface fecha por um tique e reabre com o mesmo nome: a muda do jogador fica",
          { { "Scarlett 2i2", 1, false }, { "Scarlett 2i2", 1, true }, { "", -1, true }, { "Scarlett 2i2", -1, true } } },
        { "fecha e reabre outra interface: desmuta na troca",
          { { "Scarlett 2i2", 1, false }, { "Scarlett 2i2", 1, true }, { "", -1, true }, { "UMC204HD", -1, false } } },
        { "nada aberto no primeiro tique, depois a interface: desmuta",
          { { "", 1, true }, { "Focusrite USB", -1, false } } },
    };

    for (auto& cenario : cenarios)
    {
        SCOPED_TRACE (cenario.nome);
        // A fresh watcher for each scenario, or the device remembered from the previous one would
        // decide the first tick.
        Vigia vigia;
        int passo = 0;

        for (auto& p : cenario.passos)
        {
            SCOPED_TRACE ("tique " + juce::String (++passo));
            vigia.porta->abrir (p.entrada);

            // With -1 the mute stays as the previous tick left it, which is how a row shows that a
            // state lasts.
            if (p.mudaAntes >= 0)
                vigia.porta->muda = p.mudaAntes == 1;

            vigia.liga->timerCallback();
            EXPECT_EQ (vigia.porta->muda, p.mudaDepois);
        }
    }
}

TEST (LigaMidiDoApp, SemHolderNadaAcontece)
{
    Vigia vigia;
    vigia.porta->holder = false;
    // Both an interface and a MIDI device are present, which would cause an unmute and an enable
    // on a first tick if there were a holder.
    vigia.porta->abrir ("Focusrite USB");
    vigia.porta->midi = { midi ("Pedaleira", "hw:1") };

    vigia.liga->timerCallback();

    // Nothing here sets the mute, so this also relies on the fake starting muted. The value alone
    // would not reveal a mute rewritten unchanged, hence the count below.
    EXPECT_TRUE (vigia.porta->muda);
    EXPECT_EQ (vigia.porta->definicoesMuda, 0);
    EXPECT_TRUE (vigia.porta->habilitacoes.empty());

    // Without any port at all the tick is just as harmless.
    LigaMidiDoApp semPorta { std::unique_ptr<PortaDispositivos>() };
    semPorta.timerCallback();
}

TEST (LigaMidiDoApp, TiquesDasEntradasMidi)
{
    Vigia vigia;
    auto& porta = *vigia.porta;
    const auto pedaleira = midi ("Pedaleira", "hw:1");
    const auto teclado = midi ("Teclado", "hw:2");
    const auto mesmoNomeOutroId = midi ("Pedaleira", "hw:3");

    struct Passo
    {
        const char* nome;
        std::function<void()> antes;
        // Running totals by identifier since the first step, not the enables of this step alone.
        std::map<juce::String, int> habilitacoesEsperadas;
        // Only the identifiers listed here are checked, so a step may leave out those it does not
        // care about.
        std::map<juce::String, bool> estadoEsperado;
    };

    // A device is enabled when it appears in the list, not on every tick. "hw:1" is enabled once,
    // stays off after the player turns it off, leaves, and on its return reaches a total of 2. The
    // identifier decides, not the name: "hw:3" is also called "Pedaleira" and still gets its own
    // enable. "hw:4" arrives already enabled and so adds no entry.
    const Passo passos[] = {
        { "primeiro tique habilita o que esta ligado",
          [&] { porta.midi = { pedaleira }; },
          { { "hw:1", 1 } }, { { "hw:1", true } } },
        { "lista igual: nada muda",
          [] {},
          { { "hw:1", 1 } }, { { "hw:1", true } } },
        { "o jogador desliga a pedaleira: fica desligada",
          [&] { porta.habilitadas["hw:1"] = false; },
          { { "hw:1", 1 } }, { { "hw:1", false } } },
        { "outro aparelho chega: so ele e habilitado",
          [&] { porta.midi = { pedaleira, teclado }; },
          { { "hw:1", 1 }, { "hw:2", 1 } }, { { "hw:1", false }, { "hw:2", true } } },
        { "a pedaleira sai",
          [&] { porta.midi = { teclado }; },
          { { "hw:1", 1 }, { "hw:2", 1 } }, { { "hw:1", false }, { "hw:2", true } } },
        { "e volta: habilitada de novo",
          [&] { porta.midi = { teclado, pedaleira }; },
          { { "hw:1", 2 }, { "hw:2", 1 } }, { { "hw:1", true }, { "hw:2", true } } },
        { "mesmo nome com outro identificador e outro aparelho",
          [&] { porta.midi = { teclado, pedaleira, mesmoNomeOutroId }; },
          { { "hw:1", 2 }, { "hw:2", 1 }, { "hw:3", 1 } }, { { "hw:3", true } } },
        { "ja habilitado pelo gerente: nao habilita de novo",
          [&] { porta.habilitadas["hw:4"] = true; porta.midi.add (midi ("Outro", "hw:4")); },
          { { "hw:1", 2 }, { "hw:2", 1 }, { "hw:3", 1 } }, { { "hw:4", true } } },
    };

    for (auto& passo : passos)
    {
        SCOPED_TRACE (passo.nome);
        // The change runs here, not when the table is built, because it acts on the state left by
        // the steps before it. Reordering the rows would break the totals.
        passo.antes();
        vigia.liga->timerCallback();

        // The whole map is compared, so an enable of a device the row does not name fails too.
        EXPECT_EQ (porta.habilitacoes, passo.habilitacoesEsperadas);

        for (auto& [id, ligado] : passo.estadoEsperado)
            EXPECT_EQ (porta.habilitadas[id], ligado) << id;

        // The list seen must follow departures as well as arrivals. If "hw:1" were kept after
        // leaving, its return would not look new and it would stay off.
        EXPECT_EQ (vigia.liga->dispositivosVistos, porta.midi);
    }
}

TEST (LigaMidiDoApp, SoExisteNoProgramaStandalone)
{
    struct Caso { juce::AudioProcessor::WrapperType tipo; bool temVigia; };
    const Caso casos[] = {
        { juce::AudioProcessor::wrapperType_VST3, false },
        { juce::AudioProcessor::wrapperType_Undefined, false },
        { juce::AudioProcessor::wrapperType_Standalone, true },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE ((int) caso.tipo);
        // The base class reads this type while it is being constructed, so it must be set before
        // the processor exists. It is put back right after, or later processors would inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (caso.tipo);
        CorvanaProcessor processador;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        EXPECT_EQ (processador.wrapperType, caso.tipo);
        EXPECT_EQ (processador.ligaMidiDoApp != nullptr, caso.temVigia);

        // Outside the standalone program no holder port is registered: the
        // analysis says it is not standalone and a switch does nothing.
        EXPECT_EQ (analisarEntrada (processador), AnaliseEntrada());
        // States the flag outright, since the comparison above would still hold if a default
        // AnaliseEntrada claimed to be standalone.
        EXPECT_FALSE (analisarEntrada (processador).standalone);
        // No expectation follows: the call only has to return normally with no port to act on, and
        // this includes the processor of standalone type.
        trocarDispositivoEntrada (processador, "Focusrite USB");
    }

    // Building a processor of standalone type must not register a port by itself.
    EXPECT_EQ (PortaDispositivos::doPrograma(), nullptr);
}
