/*
 * Drives the tap-tempo button through real mouse events, its static helpers and a one-pixel probe
 * of its painted lamp. Presses reach the processor, which keeps the tap count, a ring of four tap
 * times and the period; the label and the lamp are then checked against that state. The menu tests
 * pass item ids straight to the result handler, so they need no display. Only the right-click test
 * opens a real pop-up.
 */
#include "stage/AjudaPainelMidi.h"
#include "engine/Plataforma.h"

namespace
{
    // Flattens a menu to "id text" strings, so one comparison checks ids, wording and order. The
    // iterator is not recursive, so submenu entries would not appear.
    juce::StringArray itensDoMenu (const juce::PopupMenu& menu)
    {
        juce::StringArray itens;

        for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
            itens.add (juce::String (i.getItem().itemID) + " " + i.getItem().text);

        return itens;
    }
}

TEST (BotaoTap, CliqueBateOTempoEMostraOsBpm)
{
    auto p = palco::processadorPlugin();
    BotaoTap botao (*p);
    botao.setSize (84, 36);
    int avisos = 0;

    struct Ouvinte : CorvanaProcessor::Ouvinte
    {
        explicit Ouvinte (int& n) : contador (n) {}
        void boardMudou() override {}
        void vagaRemovida (Slot*) override {}
        void midiMudou() override { ++contador; }
        int& contador;
    } ouvinte (avisos);
    p->ouvintes.add (&ouvinte);

    EXPECT_EQ (BotaoTap::textoTempo (p->periodoTapMs), "toque 2x");

    // Left and middle presses both count as taps. The second gives the first interval, hence a
    // period above zero.
    for (const auto mods : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::middleButtonModifier })
        botao.mouseDown (palcoMidi::pressao (botao, { 40.0f, 18.0f }, mods));

    EXPECT_EQ (p->contagemTap, 2);
    EXPECT_GT (p->periodoTapMs, 0.0f);
    EXPECT_LT (p->periodoTapMs, 3000.0f);
    EXPECT_EQ (avisos, 2);
    EXPECT_LE (p->temposTap[1], Plataforma::milissegundos());
    // The listener is a local destroyed before the processor, so it must leave the list here or a
    // dangling pointer would stay behind.
    p->ouvintes.remove (&ouvinte);

    struct Caso { float periodo; const char* texto; };
    // The label is 60000 / period to one decimal: 60000 / 366.6667 gives 163.6. Zero or negative
    // periods fall back to the prompt.
    for (const auto c : { Caso { 500.0f, "120.0 BPM" }, Caso { 375.0f, "160.0 BPM" }, Caso { 366.6667f, "163.6 BPM" },
                          Caso { 0.0f, "toque 2x" }, Caso { -5.0f, "toque 2x" } })
    {
        SCOPED_TRACE (c.periodo);
        EXPECT_EQ (BotaoTap::textoTempo (c.periodo), c.texto);
    }
}

TEST (BotaoTap, LuzAcesaNosPrimeiros90MsDeCadaBatida)
{
    auto p = palco::processadorPlugin();
    BotaoTap botao (*p);
    botao.setSize (84, 36);
    const auto apagada = palcoMidi::pixel (botao, 13, 18);

    botao.atualizarLed();
    EXPECT_FALSE (botao.aceso);  // no period yet

    p->periodoTapMs = 500.0f;
    p->contagemTap = 7;  // the last tap sits at index (7 + 3) % 4 = 2

    struct Caso { double desdeUltimo; bool aceso; };
    // Only the remainder within the beat counts: 510 leaves 10 ms, lit; 595 leaves 95, just past
    // the 90 ms limit; 20 beats plus 40 ms is still lit. A tap time in the future stays dark.
    for (const auto c : { Caso { 10.0, true }, Caso { 200.0, false }, Caso { 510.0, true }, Caso { 595.0, false },
                          Caso { 20 * 500.0 + 40.0, true }, Caso { -100.0, false } })
    {
        SCOPED_TRACE (c.desdeUltimo);
        p->temposTap[2] = Plataforma::milissegundos() - c.desdeUltimo;
        botao.atualizarLed();
        EXPECT_EQ (botao.aceso, c.aceso);

        const auto lampada = palcoMidi::pixel (botao, 13, 18);
        EXPECT_EQ (lampada == apagada, ! c.aceso);
    }
}

TEST (BotaoTap, MenuAprendeOuEsqueceOTap)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);
    auto& botao = editor.botaoTap;
    juce::Component::SafePointer<BotaoTap> seguro (&botao);

    EXPECT_EQ (itensDoMenu (botao.criarMenu()), juce::StringArray ("1 MIDI: aprender o tap"));

    // Learning: an amber outline, 2 px thick, and the banner names the action.
    botao.setSize (84, 36);
    const auto contornoAntes = palcoMidi::pixel (botao, 1, 18);
    EXPECT_LT (palcoMidi::pixel (botao, 0, 18).getRed(), 100);
    BotaoTap::aoEscolherNoMenu (1, seguro);
    EXPECT_EQ (p->alvoAprendizado, "tap");
    EXPECT_TRUE (editor.avisoMidi.isVisible());
    EXPECT_EQ (editor.avisoMidi.titulo(), "APRENDENDO MIDI:  Tap tempo");

    const auto contorno = palcoMidi::pixel (botao, 1, 18);
    EXPECT_NE (contorno, contornoAntes);
    EXPECT_GT (contorno.getRed(), 200);
    EXPECT_GT (contorno.getGreen(), 120);
    EXPECT_LT (contorno.getBlue(), 90);
    EXPECT_GT (palcoMidi::pixel (botao, 0, 18).getRed(), 200);  // 2 px: the outer pixel is covered too

    p->definirAlvoAprendizado ({});
    palcoMidi::ligar (*p, "bypass", 2, 1, 60);
    // The same note may serve two actions, so this adds to the "bypass" binding. With two "tap"
    // bindings the menu still has one forget item, labelled with the first.
    palcoMidi::ligar (*p, "tap", 2, 1, 60);
    palcoMidi::ligar (*p, "tap", 1, 2, 80);
    EXPECT_EQ (itensDoMenu (botao.criarMenu()),
               juce::StringArray ("1 MIDI: aprender o tap", juce::String::fromUTF8 ("2 MIDI: esquecer (Nota C3 · canal 1)")));

    // Dismissed, or a result after the button went: nothing.
    BotaoTap::aoEscolherNoMenu (0, seguro);
    BotaoTap::aoEscolherNoMenu (2, nullptr);
    EXPECT_EQ (p->mapaMidi.ligacoes.size(), 3u);
    EXPECT_TRUE (p->alvoAprendizado.isEmpty());

    // Forget: every "tap" binding goes and the file is rewritten.
    BotaoTap::aoEscolherNoMenu (2, seguro);
    // Stops the test here on a wrong size, since the next line reads element 0.
    ASSERT_EQ (p->mapaMidi.ligacoes.size(), 1u);
    EXPECT_EQ (p->mapaMidi.ligacoes[0].acao, "bypass");
    const auto arquivo = palcoMidi::mapaDoArquivo();
    EXPECT_EQ (palcoMidi::contar (arquivo, "tap"), 0);
    EXPECT_EQ (palcoMidi::contar (arquivo, "bypass"), 1);
    EXPECT_EQ (itensDoMenu (botao.criarMenu()).size(), 1);
}

TEST (BotaoTap, CliqueDireitoAbreOMenuSemBater)
{
    if (! palco::temTela())
        GTEST_SKIP() << "pop-up menus need a display";

    auto p = palco::processadorPlugin();
    auto editor = std::make_unique<CorvanaEditor> (*p);
    editor->setSize (1280, 800);
    editor->addToDesktop (0);
    editor->setVisible (true);

    editor->botaoTap.mouseDown (palcoMidi::pressao (editor->botaoTap, { 10.0f, 10.0f },
                                                    juce::ModifierKeys::rightButtonModifier));
    // The open menu is the one modal component, and the count of zero shows that a right press is
    // not a tap.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    EXPECT_EQ (p->contagemTap, 0);

    // Open when the editor goes: the result finds no button.
    editor.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu result is delivered asynchronously, so messages must run before the checks or they
    // would pass without the handler having been called.
    AmbienteTeste::bombearMensagens (100);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE (p->alvoAprendizado.isEmpty());
}
