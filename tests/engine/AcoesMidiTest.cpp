/*
 * Sends controller, note and program change messages through the processor and checks what each
 * leaves behind: an amplifier switched, the bypass parameter changed, a preset loaded or a board
 * notice sent. A test builds a board, prepares it, binds keys such as "amp:0" or "preset:prox" to
 * triggers, and then sends messages one at a time. The sending helper runs one audio block and
 * waits for the processor's MIDI queue to empty, so the checks that follow read the state after
 * dispatch. Bindings accumulate on a processor, so tests that loop over keys give each one its own
 * controller number.
 */
#include <gtest/gtest.h>
#include "fixtures/Fixtures.h"
#include "support/AjudaMidi.h"
#include "support/AmbienteTeste.h"
#include "support/BoardTeste.h"

// The board's MIDI actions driven end to end: a message into processBlock, the
// processor's dispatcher timer, then the amplifiers, the bypass and the presets.

using namespace ajudaMidi;

namespace
{
    constexpr int blocoTeste = 64;

    // Runs one block of silence with the message as its only event. It does not wait for the
    // action; enviar adds that.
    void tocar (CorvanaProcessor& p, const juce::MidiMessage& mensagem)
    {
        juce::AudioBuffer<float> buffer (2, blocoTeste);
        // AudioBuffer leaves its samples uninitialised, so without this the block would carry
        // arbitrary audio.
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (mensagem, 1);
        p.processBlock (buffer, midi);
    }

    // Plays the message, then polls until the queue has nothing left to read. An ASSERT in a void
    // helper returns only from the helper, so after a timeout the calling test is marked failed
    // but goes on.
    void enviar (CorvanaProcessor& p, const juce::MidiMessage& mensagem)
    {
        tocar (p, mensagem);
        ASSERT_TRUE (AmbienteTeste::esperarAte ([&] { return p.filaMidi.getNumReady() == 0; }));
    }

    // Appends a binding and then publishes the map, in that order so that the published state
    // includes it. Nothing is replaced: earlier bindings stay active. As the tests use it, tipo 1
    // answers controllers, 2 notes and 3 program changes; seguir makes the target follow the
    // message's value instead of toggling on a press.
    void ligar (CorvanaProcessor& p, const juce::String& acao, int tipo, int canal, int numero, bool seguir = false)
    {
        p.mapaMidi.ligacoes.push_back ({ acao, GatilhoMidi { tipo, canal, numero }, seguir });
        p.publicarRetratoMidi();
    }

    // Counts notifications rather than comparing values, so a redundant write that notifies shows
    // up even when the final value is right.
    struct ContadorParametro : juce::AudioProcessorParameter::Listener
    {
        int mudancas = 0;
        void parameterValueChanged (int, float) override { ++mudancas; }
        void parameterGestureChanged (int, bool) override {}
    };

    bool bypassLigado (CorvanaProcessor& p)
    {
        return p.parametros.getParameter ("bypass")->getValue() > 0.5f;
    }

    /** Saves one preset per name from an empty board, each with its own input gain. */
    void criarPresets (CorvanaProcessor& p, const juce::StringArray& nomes)
    {
        for (int i = 0; i < nomes.size(); ++i)
        {
            auto* entrada = p.parametros.getParameter ("entrada");
            // The parameter takes a normalised value, so the index is converted first. The preset
            // at index 3 is saved with an input gain of 3, which lets a test tell whose content
            // was loaded.
            entrada->setValueNotifyingHost (entrada->convertTo0to1 ((float) i));
            ASSERT_TRUE (p.salvarPreset (nomes[i])) << nomes[i];
        }

        // Saving leaves a preset current; starting a new board clears the name, so callers begin
        // with none selected.
        p.novoBoard();
        ASSERT_TRUE (p.nomePreset.isEmpty());
    }
}

TEST (AcoesMidi, AmplificadoresAlternamESeguem)
{
    instalar ({ "AmpEsquerdo", "AmpDireito" });
    BoardTeste board;
    auto& p = *board.processador;
    p.definirAmp (0, "amp-esquerdo");
    p.definirAmp (1, "amp-direito");
    board.preparar (48000.0, blocoTeste);
    // These are ASSERTs because the lines below dereference both pointers.
    ASSERT_NE (p.amps[0], nullptr);
    ASSERT_NE (p.amps[1], nullptr);

    ligar (p, "amp:0", 1, 1, 10);
    ligar (p, "amp:1", 2, 1, 36, true);

    enviar (p, juce::MidiMessage::controllerEvent (1, 10, 127));
    EXPECT_FALSE (p.amps[0]->ligado.load());
    EXPECT_TRUE (p.amps[1]->ligado.load());
    enviar (p, juce::MidiMessage::controllerEvent (1, 10, 0));
    EXPECT_FALSE (p.amps[0]->ligado.load()) << "a release does nothing in toggle mode";

    // The second amplifier follows its note: off switches it off and on switches it on, whatever
    // its state was. The first stays off throughout, which shows that the note reaches only its
    // own binding.
    enviar (p, juce::MidiMessage::noteOff (1, 36));
    EXPECT_FALSE (p.amps[1]->ligado.load());
    EXPECT_FALSE (p.amps[0]->ligado.load());
    enviar (p, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100));
    EXPECT_TRUE (p.amps[1]->ligado.load());

    // An empty slot: nothing to switch, nothing breaks.
    p.definirAmp (1, {});
    ASSERT_EQ (p.amps[1], nullptr);
    enviar (p, juce::MidiMessage::noteOff (1, 36));
    EXPECT_FALSE (p.amps[0]->ligado.load());
}

TEST (AcoesMidi, ChavesDeAmplificadorSoValemExatas)
{
    instalar ({ "AmpEsquerdo", "AmpDireito" });
    BoardTeste board;
    auto& p = *board.processador;
    p.definirAmp (0, "amp-esquerdo");
    p.definirAmp (1, "amp-direito");
    board.preparar (48000.0, blocoTeste);

    // Each of these would read as 0 or 1 through a trailing-number parse (some by
    // wrapping past the 32-bit range); none names an amplifier slot.
    const char* chaves[] = { "amp:00", "amp:01", "amp:4294967296", "amp:4294967297", "amp:99999999999999999999",
                             "amp:18446744073709551617", "amp:-1", "amp:+1", "amp: 1", "amp:1 ", "amp:x1", "amp:2",
                             "amp:", "AMP:1", "amp0", "amp:0:1" };

    // The index doubles as the controller number, so each message fires exactly one of these
    // bindings. Among the keys, 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits.
    for (int i = 0; i < (int) std::size (chaves); ++i)
        ligar (p, chaves[i], 1, 1, i);

    for (int i = 0; i < (int) std::size (chaves); ++i)
    {
        SCOPED_TRACE (chaves[i]);
        enviar (p, juce::MidiMessage::controllerEvent (1, i, 127));
        // Both amplifiers start on and the bindings toggle, so a key wrongly accepted would turn
        // one off here.
        EXPECT_TRUE (p.amps[0]->ligado.load());
        EXPECT_TRUE (p.amps[1]->ligado.load());
    }

    // The exact keys still work.
    ligar (p, "amp:1", 1, 2, 1);
    // Channel 2 keeps this apart from the loop's bindings, where controller 1 on channel 1 already
    // belongs to "amp:01".
    enviar (p, juce::MidiMessage::controllerEvent (2, 1, 127));
    EXPECT_FALSE (p.amps[1]->ligado.load());
    EXPECT_TRUE (p.amps[0]->ligado.load());
}

TEST (AcoesMidi, BypassAlternaESegueSemMudarADoToa)
{
    // mudancasDepois is the running total since the start of the case, not the changes made by
    // this step.
    struct Passo { int valor; bool ligadoDepois; int mudancasDepois; };
    struct Caso { const char* nome; bool seguir; std::vector<Passo> passos; };
    // In toggle mode 127 and 100 count as presses while 0 and 10 count as releases, so the totals
    // run 1, 1, 2, 2. In follow mode a value that matches the current state must not notify: the
    // first 0 leaves the total at 0 and the second 127 leaves it at 1.
    const std::vector<Caso> casos = {
        { "alternar", false, { { 127, true, 1 }, { 0, true, 1 }, { 100, false, 2 }, { 10, false, 2 } } },
        { "seguir: 127 duas vezes muda uma vez; soltar desligado nada muda", true,
          { { 0, false, 0 }, { 127, true, 1 }, { 127, true, 1 }, { 0, false, 2 }, { 5, false, 2 } } },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        // A new board for each case starts with the bypass off and nothing bound.
        BoardTeste board;
        auto& p = *board.processador;
        board.preparar (48000.0, blocoTeste);
        ligar (p, "bypass", 1, 1, 80, caso.seguir);

        ContadorParametro contador;
        p.parametros.getParameter ("bypass")->addListener (&contador);

        for (auto& passo : caso.passos)
        {
            SCOPED_TRACE (passo.valor);
            enviar (p, juce::MidiMessage::controllerEvent (1, 80, passo.valor));
            EXPECT_EQ (bypassLigado (p), passo.ligadoDepois);
            EXPECT_EQ (contador.mudancas, passo.mudancasDepois);
        }

        // The counter is declared after the board and so is destroyed first; it has to leave the
        // parameter's listener list before that.
        p.parametros.getParameter ("bypass")->removeListener (&contador);
    }
}

TEST (AcoesMidi, PresetsPorProximoAnteriorENome)
{
    BoardTeste board;
    auto& p = *board.processador;
    board.preparar (48000.0, blocoTeste);
    // The saving order differs from the list order on purpose of the steps below, which follow the
    // sorted list: "a=b" first and "Preset 10" last.
    criarPresets (p, { "Preset 10", "preset 1", "Preset 2", "a=b" });

    ligar (p, "preset:prox", 1, 1, 1);
    ligar (p, "preset:ant", 1, 1, 2);
    ligar (p, "preset:=Preset 10", 1, 1, 3);
    ligar (p, "preset:=a=b", 1, 1, 4);

    struct Passo { int cc, valor; const char* depois; };
    const Passo passos[] = {
        { 1, 127, "a=b" },       // none current: next is the first of the list
        { 1, 127, "preset 1" },
        { 1, 0, "preset 1" },    // a release loads nothing
        { 2, 127, "a=b" },
        { 2, 127, "Preset 10" }, // wraps to the last
        { 1, 127, "a=b" },       // and back to the first
        { 3, 127, "Preset 10" },
        { 4, 127, "a=b" },       // the name is everything after the first "="
        { 3, 0, "a=b" },
    };

    for (auto& passo : passos)
    {
        SCOPED_TRACE (juce::String (passo.cc) + " = " + juce::String (passo.valor));
        enviar (p, juce::MidiMessage::controllerEvent (1, passo.cc, passo.valor));
        EXPECT_EQ (p.nomePreset, passo.depois);
    }

    // "a=b" was the fourth name saved, index 3, hence the gain of 3.
    auto* entrada = p.parametros.getParameter ("entrada");
    EXPECT_NEAR (entrada->convertFrom0to1 (entrada->getValue()), 3.0f, 1.0e-4f) << "the loaded preset's own gain";
}

TEST (AcoesMidi, ProgramChangeEscolheOPresetPeloNumeroEPeloCanal)
{
    // Sorted: "a=b", "b", "preset 1", "Preset 2", "Preset 10".
    const juce::StringArray nomes { "Preset 10", "b", "preset 1", "Preset 2", "a=b" };

    // canalPC 0 accepts any channel, otherwise it must equal the message's channel. Programs count
    // from 0 in list order, so 3 picks "Preset 2", and 5 is past the end of five presets and loads
    // nothing.
    struct Caso { const char* nome; bool troca; int canalPC; int canal, programa; const char* esperado; bool ligadoAAcao = false; };
    const Caso casos[] = {
        { "qualquer canal", true, 0, 2, 3, "Preset 2" },
        { "o canal certo", true, 2, 2, 3, "Preset 2" },
        { "outro canal", true, 1, 2, 3, "" },
        { "programa 0 = primeiro", true, 0, 16, 0, "a=b" },
        { "o último", true, 0, 1, 4, "Preset 10" },
        { "além do fim", true, 0, 1, 5, "" },
        { "troca desligada", false, 0, 2, 3, "" },
        { "ligado a uma ação nunca troca", true, 0, 2, 3, "", true },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        BoardTeste board;
        auto& p = *board.processador;
        board.preparar (48000.0, blocoTeste);

        // The presets are saved once, by the first case, and the later boards find them already
        // there. The address comparison works because caso is a reference into the array.
        if (&caso == &casos[0])
            criarPresets (p, nomes);

        p.mapaMidi.pcTrocaPreset = caso.troca;
        p.mapaMidi.canalPC = caso.canalPC;

        if (caso.ligadoAAcao)
            p.mapaMidi.ligacoes.push_back ({ "bypass", GatilhoMidi { 3, caso.canal, caso.programa }, false });

        // Published once, after the switch, the channel and any binding have been set.
        p.publicarRetratoMidi();

        enviar (p, juce::MidiMessage::programChange (caso.canal, caso.programa));
        EXPECT_EQ (p.nomePreset, caso.esperado);

        if (caso.ligadoAAcao)
            EXPECT_TRUE (bypassLigado (p)) << "the bound action ran instead";
    }
}

TEST (AcoesMidi, PresetPorNomeSoCarregaUmPresetDaLista)
{
    BoardTeste board;
    auto& p = *board.processador;
    board.preparar (48000.0, blocoTeste);
    criarPresets (p, { "ok" });

    // Real preset files placed where a hostile name could point: one level up, in
    // a sub-folder, at an absolute path, under the home folder; and a folder that
    // looks like a preset.
    const auto pasta = CorvanaProcessor::pastaPresets();
    // Every decoy is a copy of this working preset, so a refusal comes from the name and not from
    // unreadable content.
    const auto modelo = pasta.getChildFile ("ok.corvset");
    ASSERT_TRUE (modelo.existsAsFile());
    ASSERT_TRUE (modelo.copyFileTo (pasta.getParentDirectory().getChildFile ("fora.corvset")));
    ASSERT_TRUE (pasta.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (modelo.copyFileTo (pasta.getChildFile ("sub/dentro.corvset")));
    ASSERT_TRUE (modelo.copyFileTo (AmbienteTeste::casa().getChildFile ("casa.corvset")));
    ASSERT_TRUE (pasta.getChildFile ("pasta.corvset").createDirectory());
    ASSERT_TRUE (modelo.copyFileTo (pasta.getChildFile ("Maiusculo.CORVSET")));
    // A name the framework would read as a path of its own ("~user").
    ASSERT_TRUE (modelo.copyFileTo (juce::File (pasta.getFullPathName() + "/~casa.corvset")));

    const juce::String hostis[] = {
        "../fora", "..\\fora", "sub/dentro", "sub\\dentro", AmbienteTeste::casa().getChildFile ("casa").getFullPathName(),
        "~/casa", "~/Music/Corvana/fora", "..", ".", "", "pasta", "nenhum", "ok.corvset",
    };

    for (int i = 0; i < (int) std::size (hostis); ++i)
    {
        SCOPED_TRACE ("preset:=" + hostis[i]);
        // Clears the preset name, so the check below sees only what this key loaded.
        p.novoBoard();
        ligar (p, "preset:=" + hostis[i], 1, 1, i);
        enviar (p, juce::MidiMessage::controllerEvent (1, i, 127));
        EXPECT_TRUE (p.nomePreset.isEmpty()) << p.nomePreset;
    }

    // Keys the screen makes from the list load, whatever the name looks like.
    const juce::String daLista[] = { "ok", "~casa", "Maiusculo" };

    for (int i = 0; i < (int) std::size (daLista); ++i)
    {
        SCOPED_TRACE ("preset:=" + daLista[i]);
        p.novoBoard();
        // Channel 2 avoids the bindings above, which already use the same controller numbers on
        // channel 1.
        ligar (p, "preset:=" + daLista[i], 1, 2, i);
        enviar (p, juce::MidiMessage::controllerEvent (2, i, 127));
        EXPECT_EQ (p.nomePreset, daLista[i]);
    }
}

TEST (AcoesMidi, AvisoDoBoardPorChaveNoApertoENaSoltura)
{
    // The screen redraws the board on these notices: a pedal, amplifier or bypass
    // key sends one on every event (the flag may have followed the value); the
    // other keys only act, and notify, on a press. No preset file exists, so a
    // preset key loads nothing and the only notice is the action's own.
    struct Caso { const char* acao; bool seguir; int avisosAperto, avisosSoltura; };
    // "pedal:fora-do-board" and "amp:1" have no target on this board, yet still give one notice
    // per event.
    const Caso casos[] = {
        { "pedal:ganho", false, 1, 1 },
        { "pedal:ganho", true, 1, 1 },
        { "pedal:fora-do-board", false, 1, 1 },
        { "amp:0", false, 1, 1 },
        { "amp:1", true, 1, 1 },
        { "bypass", false, 1, 1 },
        { "bypass", true, 1, 1 },
        { "tap", false, 1, 0 },
        { "preset:prox", false, 1, 0 },
        { "preset:ant", false, 1, 0 },
        { "preset:=nenhum", false, 1, 0 },
        { "desconhecida", false, 1, 0 },
    };

    instalar ({ "Ganho", "AmpEsquerdo" });
    BoardTeste board;
    auto& p = *board.processador;
    p.adicionarPedal ("ganho", 0);
    p.definirAmp (0, "amp-esquerdo");
    board.preparar (48000.0, blocoTeste);
    ASSERT_TRUE (CorvanaProcessor::listarPresets().isEmpty());

    struct ContadorAvisos : CorvanaProcessor::Ouvinte
    {
        int board = 0;
        void boardMudou() override { ++board; }
        void vagaRemovida (Slot*) override {}
    } ouvinte;

    p.ouvintes.add (&ouvinte);

    for (int i = 0; i < (int) std::size (casos); ++i)
    {
        const auto& caso = casos[i];
        SCOPED_TRACE (juce::String (caso.acao) + (caso.seguir ? " (seguir)" : ""));
        ligar (p, caso.acao, 1, 1, i, caso.seguir);

        // Reset after binding and again before the release, so each count covers a single message.
        ouvinte.board = 0;
        enviar (p, juce::MidiMessage::controllerEvent (1, i, 127));
        EXPECT_EQ (ouvinte.board, caso.avisosAperto) << "on a press";

        ouvinte.board = 0;
        enviar (p, juce::MidiMessage::controllerEvent (1, i, 0));
        EXPECT_EQ (ouvinte.board, caso.avisosSoltura) << "on a release";
    }

    // The listener is destroyed before the board, so it is removed while both still exist.
    p.ouvintes.remove (&ouvinte);
}
