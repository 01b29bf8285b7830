/*
 * Checks when the editor's input banner appears, what it says and what its buttons do to the audio
 * device. In the standalone tests the state goes into a fake device port, verificarEntrada() turns
 * it into a report for the banner, and clicks come back as counters and the applied setup on that
 * port. The timer is stopped, so nothing is re-evaluated until a test calls the check itself. What
 * the banner remembers, such as a dismissal or a failed switch, lives in the editor, so tests that
 * must start clean build a new stage.
 */
#include "stage/AjudaPalco.h"
#include "engine/LigaMidiDoApp.h"
#include "support/PortaDispositivosFalsa.h"

namespace
{
    // The port is given device names and nothing else about their kind. In the tables below this
    // name counts as a microphone, which is never offered as a remedy, while the next two are
    // offered as interfaces.
    const juce::String mic ("MacBook Pro Microphone");
    const juce::String focusrite ("Focusrite USB");
    const juce::String umc ("UMC204HD");

    /** The stage of a standalone program whose device watcher sees a fake
        device port instead of the framework's holder. */
    struct PalcoComDispositivos
    {
        // The editor is built last, over a processor that already holds the watcher with the fake
        // port.
        PalcoComDispositivos()
        {
            processador = palco::processadorStandalone();
            auto p = std::make_unique<PortaDispositivosFalsa>();
            // The raw pointer is taken before the move, because ownership passes to the watcher
            // and then to the processor. It stays valid as long as the processor keeps that
            // watcher.
            porta = p.get();
            auto vigia = std::make_unique<LigaMidiDoApp> (std::move (p));
            vigia->stopTimer();   // the test decides what the devices do
            processador->ligaMidiDoApp = std::move (vigia);
            editor = std::make_unique<CorvanaEditor> (*processador);
        }

        ~PalcoComDispositivos()
        {
            // The editor works on a reference to the processor, so it has to go first.
            editor.reset();
            processador.reset();
        }

        /** Sets the devices and runs the editor's once-a-second check. */
        void situacao (const juce::String& entrada, bool muda, const juce::StringArray& entradas)
        {
            // All three values are in place before the check, so it sees one complete situation.
            // Opening a device this way does not count as an apply, which is why the first test
            // can still expect zero applies after all its cases.
            porta->entradas = entradas;
            porta->abrir (entrada);
            porta->muda = muda;
            editor->verificarEntrada();
        }

        // Refers into the current editor, so a reference kept from here dangles once the editor is
        // replaced or reset.
        AvisoEntrada& aviso() { return editor->avisoEntrada; }

        std::unique_ptr<CorvanaProcessor> processador;
        // Not owned. It outlives the editor, so the counters can still be read after
        // editor.reset().
        PortaDispositivosFalsa* porta = nullptr;
        std::unique_ptr<CorvanaEditor> editor;
    };

    // juce::String's plain char constructor expects ASCII. Texts with accents or the ▾ sign have
    // to be decoded as UTF-8 or the comparisons would fail.
    juce::String utf8 (const char* texto) { return juce::String::fromUTF8 (texto); }
}

// The table pins down the choice of remedy. With a microphone or no input open, the banner needs
// at least one interface to offer: one is named on the button, two turn it into a menu button.
// With any other device open, the mute alone decides: "Focusrite USB" muted gives "Tirar o mudo",
// unmuted gives no banner. A microphone that is not muted still shows the banner when UMC204HD is
// available, since the bass is not plugged into it.
TEST (AvisoEntrada, SituacoesQueMostramOAvisoComSeusTextos)
{
    struct Caso
    {
        const char* nome;
        juce::String entrada;
        bool muda;
        juce::StringArray entradas;
        // When false, the two texts after it are left empty and are not compared.
        bool visivel;
        juce::String botao;
        juce::String segundaLinha;
    };

    // One editor through all cases: each report replaces the last one shown.
    const Caso casos[] = {
        { "microfone embutido e uma interface", mic, true, { mic, focusrite }, true,
          "Usar Focusrite USB", utf8 ("A entrada é \"MacBook Pro Microphone\" e o app a deixa muda para não microfonar.") },
        { "nenhuma entrada e duas interfaces", "", true, { focusrite, umc, "Microsoft Teams Audio" }, true,
          utf8 ("Usar a interface ▾"), utf8 ("A entrada é \"nenhuma\" e o app a deixa muda para não microfonar.") },
        { "interface de verdade muda", focusrite, true, { mic, focusrite }, true,
          "Tirar o mudo", utf8 ("A entrada é \"Focusrite USB\", mas o app está com ela muda (proteção contra microfonia).") },
        { "interface de verdade aberta", focusrite, false, { mic, focusrite }, false, {}, {} },
        { "microfone sem outra interface", mic, true, { mic, "BlackHole 2ch" }, false, {}, {} },
        { "microfone sem mudo ainda nao leva o baixo", mic, false, { mic, umc }, true,
          "Usar UMC204HD", utf8 ("A entrada é \"MacBook Pro Microphone\" e o app a deixa muda para não microfonar.") },
        { "dispositivo virtual mudo", "BlackHole 2ch", true, { mic, focusrite }, true,
          "Tirar o mudo", utf8 ("A entrada é \"BlackHole 2ch\", mas o app está com ela muda (proteção contra microfonia).") },
    };

    PalcoComDispositivos palco;
    EXPECT_FALSE (palco.aviso().isVisible());

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        palco.situacao (c.entrada, c.muda, c.entradas);

        // Stops the test on a mismatch, as the text checks below mean nothing for a banner in the
        // wrong state.
        ASSERT_EQ (palco.aviso().isVisible(), c.visivel);
        if (! c.visivel)
            continue;

        EXPECT_EQ (palco.aviso().botaoPrincipal.getButtonText(), c.botao);
        EXPECT_EQ (palco.aviso().textoSegundaLinha(), c.segundaLinha);
        // The stored name stays empty when no input is open; the word "nenhuma" appears in the
        // displayed text alone.
        EXPECT_EQ (palco.aviso().nomeEntrada, c.entrada);
        EXPECT_EQ (palco.aviso().modoMudo, c.botao == "Tirar o mudo");
        EXPECT_EQ (AvisoEntrada::textoTitulo(), utf8 ("O baixo não está entrando no app"));

        // Painted at its place below the header.
        EXPECT_EQ (palco.aviso().getBounds(), juce::Rectangle<int> (190, 61, 900, 48));
        // Runs the painting code without a window. The image is discarded, so this exercises
        // painting but does not compare pixels.
        palco.aviso().createComponentSnapshot (palco.aviso().getLocalBounds());
    }

    // Nothing on the port changed by looking.
    EXPECT_EQ (palco.porta->aplicacoes, 0);
    EXPECT_EQ (palco.porta->definicoesMuda, 0);
}

// Three things outrank a report that would otherwise show the banner. Each case needs its own
// stage, because a dismissal would hide the banner for the cases after it.
TEST (AvisoEntrada, PainelMidiAprendizadoOuDispensaEscondem)
{
    struct Caso { const char* nome; std::function<void (PalcoComDispositivos&)> antes; };
    const Caso casos[] = {
        { "painel MIDI aberto", [] (PalcoComDispositivos& s) { s.editor->abrirPainelMidi(); } },
        { "aviso de aprendizado na tela", [] (PalcoComDispositivos& s) { s.processador->definirAlvoAprendizado ("tap"); } },
        { "Agora nao", [] (PalcoComDispositivos& s) { s.aviso().botaoAgoraNao.onClick(); } },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        PalcoComDispositivos palco;
        palco.situacao (focusrite, true, { focusrite });
        ASSERT_TRUE (palco.aviso().isVisible());

        c.antes (palco);
        // The situation on the port is unchanged, so this check would bring the banner back if it
        // ignored the panel, the learning or the dismissal.
        palco.editor->verificarEntrada();
        EXPECT_FALSE (palco.aviso().isVisible());
    }

    // "Agora não" lasts for this editor only.
    PalcoComDispositivos palco;
    palco.situacao (focusrite, true, { focusrite });
    palco.aviso().botaoAgoraNao.onClick();
    EXPECT_TRUE (palco.aviso().dispensado);
    // Goes mic, interface, mic, all muted. Each of these would show the banner by itself, so a
    // dismissal tied to one device name or one remedy would fail here.
    for (int i = 0; i < 3; ++i)
        palco.situacao (i % 2 == 0 ? mic : focusrite, true, { mic, focusrite, umc });
    EXPECT_FALSE (palco.aviso().isVisible());

    // The new editor is constructed before the old one is destroyed, so two briefly share the
    // processor. The port still holds the last situation of the loop, a muted mic with two
    // interfaces, so a plain check is enough to show the banner again.
    palco.editor = std::make_unique<CorvanaEditor> (*palco.processador);
    palco.editor->verificarEntrada();
    EXPECT_FALSE (palco.aviso().dispensado);
    EXPECT_TRUE (palco.aviso().isVisible());
}

// The main button has two meanings, switching to the interface or unmuting the open one, and the
// settings button changes neither device nor mute. The stage always starts muted, so a cleared
// mute can be traced to the click.
TEST (AvisoEntrada, BotoesTrocamATiramOMudoOuAbremOsAjustes)
{
    enum class Botao { principal, ajustes };

    struct Caso
    {
        const char* nome;
        juce::String entrada;
        juce::StringArray entradas;
        Botao botao;
        // Zero for unmuting: the right device is already open, so no new setup is applied.
        int aplicacoes;
        juce::String entradaAplicada;
        int ajustes;
        bool visivelDepois;
    };

    const Caso casos[] = {
        { "usar a unica interface", mic, { mic, focusrite }, Botao::principal, 1, focusrite, 0, false },
        { "tirar o mudo", focusrite, { focusrite, umc }, Botao::principal, 0, {}, 0, false },
        { "ajustes de audio ficam com o aviso", focusrite, { focusrite }, Botao::ajustes, 0, {}, 1, true },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        PalcoComDispositivos palco;
        // The interface is listed as an output too, so the switch can be expected to move both
        // directions to it.
        palco.porta->saidas = { "Alto-falantes", focusrite };
        palco.situacao (c.entrada, true, c.entradas);
        ASSERT_TRUE (palco.aviso().isVisible());

        (c.botao == Botao::principal ? palco.aviso().botaoPrincipal : palco.aviso().botaoAjustes).onClick();

        EXPECT_EQ (palco.porta->aplicacoes, c.aplicacoes);
        if (c.aplicacoes > 0)
        {
            EXPECT_EQ (palco.porta->aplicada.inputDeviceName, c.entradaAplicada);
            EXPECT_EQ (palco.porta->aplicada.outputDeviceName, c.entradaAplicada);   // an output of the same name
        }

        EXPECT_EQ (palco.porta->muda, c.botao == Botao::ajustes);   // both remedies unmute
        EXPECT_EQ (palco.porta->ajustesMostrados, c.ajustes);
        // Read before another check runs, so the click itself must have hidden the banner.
        EXPECT_EQ (palco.aviso().isVisible(), c.visivelDepois);

        // Once the input is sorted, the next check keeps the banner away.
        if (! c.visivelDepois)
        {
            palco.editor->verificarEntrada();
            EXPECT_FALSE (palco.aviso().isVisible());
        }
    }
}

// A switch can fail in two ways: the manager returns an error text, or it returns none and no
// device is open afterwards. The text alone is enough, as the rows with an error leave abre true
// and still fail. Without a text the banner gives its own reason, "o aparelho não abriu".
TEST (AvisoEntrada, TrocaQueFalhaMantemOAvisoComOErro)
{
    enum class Via { botao, menu };

    struct Caso
    {
        const char* nome;
        Via via;
        juce::StringArray entradas;
        const char* erro;   ///< what the device manager answers
        bool abre;          ///< whether a device is open after an apply without error
        const char* texto;  ///< the second line while the error stands
    };

    const Caso casos[] = {
        { "botao da unica interface, o gerente devolve um erro", Via::botao, { mic, focusrite },
          "Can't open the audio device!", true,
          "Não foi possível abrir \"Focusrite USB\" (Can't open the audio device!); a entrada continua muda." },
        { "botao da unica interface, nada abre", Via::botao, { mic, focusrite }, "", false,
          "Não foi possível abrir \"Focusrite USB\" (o aparelho não abriu); a entrada continua muda." },
        { "menu de duas interfaces, o gerente devolve um erro", Via::menu, { focusrite, umc },
          "Can't open the audio device!", true,
          "Não foi possível abrir \"Focusrite USB\" (Can't open the audio device!); a entrada continua muda." },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        PalcoComDispositivos palco;
        // A microphone with one interface yields the direct button; no input with two interfaces
        // yields the menu.
        palco.situacao (c.via == Via::botao ? mic : juce::String(), true, c.entradas);
        ASSERT_TRUE (palco.aviso().isVisible());

        // The menu path calls the result handler directly, so no popup or screen is needed. Result
        // 1 is the first candidate, so both paths try to open Focusrite USB and can expect the
        // same message.
        const auto trocar = [&]
        {
            if (c.via == Via::botao)
                palco.aviso().botaoPrincipal.onClick();
            else
                palco.aviso().respostaMenuInterfaces() (1);
        };

        palco.porta->erroAoAplicar = c.erro;
        palco.porta->abreAoAplicar = c.abre;
        trocar();

        ASSERT_EQ (palco.porta->aplicacoes, 1);
        // The mute may be lifted only after a successful switch; otherwise the banner's "a entrada
        // continua muda" would be untrue.
        EXPECT_TRUE (palco.porta->muda);
        EXPECT_TRUE (palco.aviso().isVisible());
        EXPECT_EQ (palco.aviso().textoSegundaLinha(), utf8 (c.texto));

        // The next once-a-second check keeps the error on screen.
        palco.editor->verificarEntrada();
        EXPECT_TRUE (palco.aviso().isVisible());
        EXPECT_EQ (palco.aviso().textoSegundaLinha(), utf8 (c.texto));
        EXPECT_TRUE (palco.porta->muda);

        // Once a switch works, the error and the banner go.
        palco.porta->erroAoAplicar.clear();
        palco.porta->abreAoAplicar = true;
        // Repeats the same action on the banner that still shows the error, so a failure must
        // leave the remedy usable for another try.
        trocar();

        EXPECT_FALSE (palco.porta->muda);
        EXPECT_FALSE (palco.aviso().isVisible());
        palco.editor->verificarEntrada();
        EXPECT_FALSE (palco.aviso().isVisible());
    }
}

// There is no fake port here, so mostrar() is called directly instead of going through the check.
// The main button must hide the banner both with an interface open and no candidates, and with no
// input and one candidate.
TEST (AvisoEntrada, NoPluginOsBotoesSoEscondem)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor e (*p);
    auto& aviso = e.avisoEntrada;

    aviso.mostrar (focusrite, {}, true);
    aviso.botaoAjustes.onClick();
    EXPECT_TRUE (aviso.isVisible());
    aviso.botaoPrincipal.onClick();
    EXPECT_FALSE (aviso.isVisible());

    aviso.mostrar ({}, { focusrite }, false);
    aviso.botaoPrincipal.onClick();
    EXPECT_FALSE (aviso.isVisible());
}

// The menu's answer arrives later than the click, and by then the candidates may have changed or
// the editor may be gone. The handler therefore has to work on the list as it was when the handler
// was made.
TEST (AvisoEntrada, MenuDeInterfacesUsaAListaQueMostrou)
{
    PalcoComDispositivos palco;
    palco.situacao ({}, true, { focusrite, umc });
    ASSERT_EQ (palco.aviso().candidatas, juce::StringArray (focusrite, umc));

    // Without a screen only the real popup is skipped; the handler checks below run either way.
    if (palco::temTela())
    {
        // Several candidates: a menu, and the banner stays while it is open.
        palco.editor->setVisible (true);
        palco.editor->addToDesktop (0);
        palco.aviso().botaoPrincipal.onClick();
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        AmbienteTeste::bombearMensagens (20);   // the dismissed menu answers 0
        EXPECT_TRUE (palco.aviso().isVisible());
        EXPECT_EQ (palco.porta->aplicacoes, 0);
        palco.editor->removeFromDesktop();
    }

    // Taken while the candidates are Focusrite USB (1) and UMC204HD (2), before the report below
    // puts another device in front.
    auto resposta = palco.aviso().respostaMenuInterfaces();

    // A later report changes the candidates while the menu is open.
    palco.situacao ({}, true, { "Outra USB", focusrite, umc });

    // 0 is what a JUCE menu answers when dismissed, and -1 and 3 lie outside the two items shown.
    // The current list has three entries by now, so 3 would wrongly pick UMC204HD if the handler
    // looked there.
    for (const int fora : { 0, -1, 3 })
    {
        resposta (fora);
        EXPECT_EQ (palco.porta->aplicacoes, 0);
        EXPECT_TRUE (palco.aviso().isVisible());
    }

    // Item 2 is UMC204HD in the list that was shown but Focusrite USB in the current one, so the
    // applied name tells which list was used.
    resposta (2);
    EXPECT_EQ (palco.porta->aplicacoes, 1);
    EXPECT_EQ (palco.porta->aplicada.inputDeviceName, umc);
    EXPECT_FALSE (palco.aviso().isVisible());

    // A result that arrives after the editor went does nothing.
    palco.situacao ({}, true, { focusrite, umc });
    auto tardia = palco.aviso().respostaMenuInterfaces();
    palco.editor.reset();
    // The banner no longer exists, so the handler must notice that before touching it. The
    // processor and port are still alive, which lets the count prove that nothing was applied.
    tardia (1);
    EXPECT_EQ (palco.porta->aplicacoes, 1);
}

// Buttons are placed from the right edge inwards, so in a narrow banner it is the main button that
// meets the left margin first.
TEST (AvisoEntrada, LayoutDosBotoesDaDireitaParaAEsquerda)
{
    PalcoComDispositivos palco;
    auto& aviso = palco.aviso();
    const auto longo = juce::String ("Focusrite Scarlett 18i20 3rd Gen USB Audio Interface");

    struct Caso { const char* nome; int W, H; juce::StringArray entradas; };
    const Caso casos[] = {
        { "largura normal, nome curto", 900, 48, { focusrite } },
        { "nome comprido: o botao para em 220", 900, 48, { longo } },
        { "estreito", 200, 48, { focusrite } },
        { "minusculo", 10, 10, { focusrite } },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        aviso.setSize (c.W, c.H);
        aviso.mostrar (mic, c.entradas, false);

        const auto agoraNao = aviso.botaoAgoraNao.getBounds();
        const auto ajustes = aviso.botaoAjustes.getBounds();
        const auto principal = aviso.botaoPrincipal.getBounds();

        for (auto b : { agoraNao, ajustes, principal })
        {
            EXPECT_GE (b.getWidth(), 0);
            EXPECT_GE (b.getX(), 8);
            // At width 10 the limit is jmax(8, 2) = 8. Together with the left bound of 8 this
            // forces every button to zero width, rather than a negative one. The height follows
            // the same rule: jmax(0, 10 - 14) = 0.
            EXPECT_LE (b.getRight(), juce::jmax (8, c.W - 8));
            EXPECT_EQ (b.getY(), 7);
            EXPECT_EQ (b.getHeight(), juce::jmax (0, c.H - 14));
        }

        if (c.W == 900)
        {
            // With margins of 8 and gaps of 6: 900 - 8 - 92 = 800, then 800 - 6 - 132 = 662, and
            // the main button ends at 662 - 6 = 656.
            EXPECT_EQ (agoraNao, juce::Rectangle<int> (800, 7, 92, 34));
            EXPECT_EQ (ajustes, juce::Rectangle<int> (662, 7, 132, 34));
            EXPECT_EQ (principal.getRight(), 656);
            // The main button's width depends on its label, so it is checked as a range; the long
            // device name must hit the upper limit exactly.
            EXPECT_GE (principal.getWidth(), 130);
            EXPECT_LE (principal.getWidth(), 220);
            if (c.entradas[0] == longo)
            {
                EXPECT_EQ (principal.getWidth(), 220);
            }
        }

        // Painting must also get through at the sizes where the buttons have no area.
        aviso.createComponentSnapshot (aviso.getLocalBounds());
    }
}

// The check runs every second, so an unchanged report must not trigger a new layout. A hidden
// banner is the exception: there the same report still has to show it.
TEST (AvisoEntrada, RelatorioIgualNaoRefazNadaEOutroAtualiza)
{
    PalcoComDispositivos palco;
    auto& aviso = palco.aviso();
    palco.situacao (mic, true, { mic, focusrite });
    ASSERT_TRUE (aviso.isVisible());

    // A layout would put the button back; the same report leaves it where it is.
    aviso.botaoPrincipal.setBounds (1, 1, 5, 5);
    palco.editor->verificarEntrada();
    EXPECT_EQ (aviso.botaoPrincipal.getBounds(), juce::Rectangle<int> (1, 1, 5, 5));

    // Another device name: new text, new layout.
    palco.situacao ("Microfone (Realtek)", true, { mic, focusrite });
    EXPECT_NE (aviso.botaoPrincipal.getBounds(), juce::Rectangle<int> (1, 1, 5, 5));
    EXPECT_TRUE (aviso.textoSegundaLinha().contains ("Microfone (Realtek)"));

    // Hidden, the same report shows it again.
    aviso.setVisible (false);
    palco.editor->verificarEntrada();
    EXPECT_TRUE (aviso.isVisible());
}

// The banner's second line has room for one line, while device errors can span several. Line
// breaks, tabs and repeated spaces collapse into one space and the ends are trimmed, so "\n  Error
// opening device:\n\tbusy  \n" becomes "Error opening device: busy".
TEST (AvisoEntrada, MotivoDeVariasLinhasFicaNumaLinha)
{
    struct Caso { const char* erro; const char* motivo; };
    const Caso casos[] = {
        { "Can't open the audio device!\n\nThis may be because another application is using it.",
          "Can't open the audio device! This may be because another application is using it." },
        { "Can't open the audio device!\r\n\r\nThis may be because another application is using it.\r\n",
          "Can't open the audio device! This may be because another application is using it." },
        { "\n  Error opening device:\n\tbusy  \n", "Error opening device: busy" },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.erro);
        PalcoComDispositivos palco;
        palco.situacao (mic, true, { mic, focusrite });
        palco.porta->erroAoAplicar = c.erro;
        palco.aviso().botaoPrincipal.onClick();

        const auto esperado = utf8 ("Não foi possível abrir \"Focusrite USB\" (") + c.motivo
                            + utf8 ("); a entrada continua muda.");
        EXPECT_EQ (palco.aviso().textoSegundaLinha(), esperado);

        // The once-a-second check shows the same single line.
        palco.editor->verificarEntrada();
        EXPECT_EQ (palco.aviso().textoSegundaLinha(), esperado);
        EXPECT_FALSE (palco.aviso().textoSegundaLinha().containsAnyOf ("\r\n\t"));
    }
}

// A failure message stands until an input is opened by other means, and then gives way to the
// normal text for that input. The row with the same microphone matters because its name equals the
// one open before the failed switch, so comparing against that name would not be enough to end the
// failure.
TEST (AvisoEntrada, FalhaSaiQuandoOutraEntradaAbre)
{
    const juce::String outroMic ("Built-in Microphone");

    // What the player opened through "Ajustes de áudio..." after a failed switch.
    struct Caso { const char* nome; juce::String entrada; bool muda; const char* texto; };
    const Caso casos[] = {
        { "outro microfone embutido", outroMic, true,
          "A entrada é \"Built-in Microphone\" e o app a deixa muda para não microfonar." },
        { "o mesmo microfone de novo", mic, true,
          "A entrada é \"MacBook Pro Microphone\" e o app a deixa muda para não microfonar." },
        { "a interface, muda", focusrite, true,
          "A entrada é \"Focusrite USB\", mas o app está com ela muda (proteção contra microfonia)." },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        PalcoComDispositivos palco;
        palco.situacao (mic, true, { mic, outroMic, focusrite });
        palco.porta->erroAoAplicar = "Can't open the audio device!";
        palco.aviso().botaoPrincipal.onClick();   // "Usar Focusrite USB", which fails
        // Without the failure on screen first, the later checks for its absence would prove
        // nothing.
        ASSERT_TRUE (palco.aviso().textoSegundaLinha().startsWith (utf8 ("Não foi possível abrir")));

        palco.aviso().botaoAjustes.onClick();
        EXPECT_EQ (palco.porta->ajustesMostrados, 1);
        palco.porta->erroAoAplicar.clear();
        palco.situacao (c.entrada, c.muda, { mic, outroMic, focusrite });

        EXPECT_TRUE (palco.aviso().isVisible());
        EXPECT_EQ (palco.aviso().textoSegundaLinha(), utf8 (c.texto));

        // Gone for good: back to no input open, the old failure does not return.
        palco.situacao ({}, true, { mic, outroMic, focusrite });
        EXPECT_EQ (palco.aviso().textoSegundaLinha(),
                   utf8 ("A entrada é \"nenhuma\" e o app a deixa muda para não microfonar."));
    }
}
