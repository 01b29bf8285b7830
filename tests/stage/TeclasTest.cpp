#include "stage/AjudaPalco.h"

namespace
{
    const juce::KeyPress esc (juce::KeyPress::escapeKey);
    const juce::KeyPress f11 (juce::KeyPress::F11Key);
    const juce::KeyPress ctrlF ('f', juce::ModifierKeys::ctrlModifier, 0);

    struct JanelaDeTeste : palco::JanelaDoEditor
    {
        explicit JanelaDeTeste (CorvanaEditor& editor)
            : palco::JanelaDoEditor (editor, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton) {}
    };
}

TEST (Teclas, EscapeParaOAprendizadoDepoisFechaPainelDepoisPagina)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);

    editor.abrirPainelMidi();
    p->alvoAprendizado = "tap";

    // First Escape: only stops learning; the panel stays.
    EXPECT_TRUE (editor.keyPressed (esc));
    EXPECT_TRUE (p->alvoAprendizado.isEmpty());
    EXPECT_NE (editor.painelMidi, nullptr);

    // Second: closes the panel.
    EXPECT_TRUE (editor.keyPressed (esc));
    EXPECT_EQ (editor.painelMidi, nullptr);

    // With a pedal page open, the next closes the page.
    auto vaga = palco::vaga ("pedal", true);
    editor.abrirPedal (vaga.get());
    ASSERT_NE (editor.pedalAberto, nullptr);
    EXPECT_TRUE (editor.keyPressed (esc));
    EXPECT_EQ (editor.pedalAberto, nullptr);

    // Nothing left and not in full screen: not handled, goes to the parent.
    EXPECT_FALSE (editor.keyPressed (esc));
}

TEST (Teclas, EscapeComModificadorNaoEDoEditor)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);
    editor.abrirPainelMidi();

    for (const auto mod : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        SCOPED_TRACE (mod);
        EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, mod, 0)));
        EXPECT_NE (editor.painelMidi, nullptr);
    }
}

TEST (Teclas, TelaCheiaNoPluginEConsumidaSemEfeito)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);

    for (const auto& tecla : { ctrlF, juce::KeyPress ('F', juce::ModifierKeys::ctrlModifier, 0), f11,
                               juce::KeyPress (juce::KeyPress::F11Key, juce::ModifierKeys::shiftModifier, 0) })
    {
        SCOPED_TRACE (tecla.getTextDescription());
        EXPECT_TRUE (editor.keyPressed (tecla));
        EXPECT_FALSE (editor.estaEmTelaCheia());
        EXPECT_FALSE (editor.botaoTelaCheia.getToggleState());
        EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), nullptr);
    }

    // The timer keeps the hidden button in step here too.
    editor.botaoTelaCheia.setToggleState (true, juce::dontSendNotification);
    editor.timerCallback();
    EXPECT_FALSE (editor.botaoTelaCheia.getToggleState());
    EXPECT_FALSE (editor.botaoTelaCheia.isVisible());

    // Ctrl+F exactly: with another modifier it is not ours.
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('f', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('f')));
}

TEST (Teclas, NoStandaloneF11EntraESaiDaTelaCheiaEEscapeSai)
{
    if (! palco::temTela())
        GTEST_SKIP() << "kiosk mode needs a display";

    auto p = palco::processadorStandalone();
    auto editor = std::make_unique<CorvanaEditor> (*p);
    auto janela = std::make_unique<JanelaDeTeste> (*editor);
    const auto antes = janela->getBounds();

    struct Passo { juce::KeyPress tecla; bool telaCheia; };
    for (const auto& passo : { Passo { f11, true }, Passo { f11, false }, Passo { ctrlF, true }, Passo { esc, false } })
    {
        SCOPED_TRACE (passo.tecla.getTextDescription());
        EXPECT_TRUE (editor->keyPressed (passo.tecla));
        EXPECT_EQ (editor->estaEmTelaCheia(), passo.telaCheia);
        EXPECT_EQ (editor->botaoTelaCheia.getToggleState(), passo.telaCheia);

        if (passo.telaCheia)
        {
            const auto* tela = juce::Desktop::getInstance().getDisplays().getDisplayForRect (janela->getScreenBounds());
            ASSERT_NE (tela, nullptr);
            AmbienteTeste::bombearMensagens (500);
            EXPECT_EQ (janela->getBounds(), tela->totalArea);
        }
        else
        {
            EXPECT_EQ (janela->getBounds(), antes);
        }
    }

    // Not in full screen and nothing open: Escape goes on to the parent.
    EXPECT_FALSE (editor->keyPressed (esc));

    // Kiosk mode ended by other means: the button follows at the next tick.
    EXPECT_TRUE (editor->keyPressed (f11));
    ASSERT_TRUE (editor->botaoTelaCheia.getToggleState());
    juce::Desktop::getInstance().setKioskModeComponent (nullptr);
    editor->timerCallback();
    EXPECT_FALSE (editor->botaoTelaCheia.getToggleState());
    AmbienteTeste::bombearMensagens (500);
}

TEST (Teclas, RefitsAtrasadosNaoFazemNadaSemEditorOuForaDaTelaCheia)
{
    if (! palco::temTela())
        GTEST_SKIP() << "kiosk mode needs a display";

    auto p = palco::processadorStandalone();
    auto editor = std::make_unique<CorvanaEditor> (*p);
    auto janela = std::make_unique<JanelaDeTeste> (*editor);
    const auto antes = janela->getBounds();

    // In and out within 120 ms: the refits find the window windowed.
    editor->alternarTelaCheia();
    editor->alternarTelaCheia();
    AmbienteTeste::bombearMensagens (500);
    EXPECT_EQ (janela->getBounds(), antes);

    // In, then the editor goes at once: the refits find no editor, and the
    // window is left out of kiosk mode.
    editor->alternarTelaCheia();
    ASSERT_TRUE (editor->estaEmTelaCheia());
    janela->clearContentComponent();
    editor.reset();
    EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), nullptr);
    AmbienteTeste::bombearMensagens (500);
}

TEST (Teclas, JanelaDoStandaloneGanhaOsTresBotoes)
{
    auto p = palco::processadorStandalone();
    auto editor = std::make_unique<CorvanaEditor> (*p);
    juce::DocumentWindow janela ("Corvana", juce::Colours::black,
                                 juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    janela.setContentNonOwned (editor.get(), true);
    ASSERT_EQ (janela.getMaximiseButton(), nullptr);

    // Posted by the constructor, so it runs once the editor is in its window.
    AmbienteTeste::esperarAte ([&] { return janela.getMaximiseButton() != nullptr; }, 2000);
    EXPECT_NE (janela.getMinimiseButton(), nullptr);
    EXPECT_NE (janela.getMaximiseButton(), nullptr);
    EXPECT_NE (janela.getCloseButton(), nullptr);
    janela.clearContentComponent();
}
