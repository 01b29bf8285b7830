/*
 * Switches the standalone window in and out of JUCE's kiosk mode and gives it back its old frame
 * afterwards. alternarTelaCheia saves the bounds and title bar kind in molduraAntes on the way in
 * and hands them to restaurarMoldura on the way out. The timer uses the same saved frame when
 * kiosk mode ends some other way.
 */
#include "CorvanaEditor.h"

#include <utility>

bool CorvanaEditor::estaEmTelaCheia() const
{
    auto* quiosque = juce::Desktop::getInstance().getKioskModeComponent();
    // Another window may hold kiosk mode, so it counts only when it is this editor's own.
    return quiosque != nullptr && quiosque == getTopLevelComponent();
}

void CorvanaEditor::aoClicarTelaCheia() { alternarTelaCheia(); }

void CorvanaEditor::alternarTelaCheia()
{
    if (! ehStandalone())
        return;

    auto& desktop = juce::Desktop::getInstance();

    if (estaEmTelaCheia())
    {
        desktop.setKioskModeComponent (nullptr);
        // Kiosk mode must be off by now, or restaurarMoldura returns early. The exchange empties
        // molduraAntes, so the timer does not restore a second time.
        restaurarMoldura (std::exchange (molduraAntes, {}));
    }
    else
    {
        auto* janela = getTopLevelComponent();

        // Only a window on the desktop can take kiosk mode (the framework
        // asserts and misbehaves otherwise): an editor not yet in its window
        // stays as it is.
        if (janela == nullptr || ! janela->isOnDesktop())
            return;

        // Saved before kiosk mode changes the bounds.
        molduraAntes.janela = janela;
        molduraAntes.limites = janela->getBounds();

        if (auto* topo = dynamic_cast<juce::TopLevelWindow*> (janela))
            molduraAntes.barraNativa = topo->isUsingNativeTitleBar();

        desktop.setKioskModeComponent (janela);

        for (const int atraso : { 120, 400 })
            juce::Timer::callAfterDelay (atraso, [seguro = juce::Component::SafePointer<CorvanaEditor> (this)]
            {
                if (seguro != nullptr)
                    seguro->ajustarJanelaAoMonitor();
            });
    }

    // Reads the real state, without notifying the button's listeners.
    botaoTelaCheia.setToggleState (estaEmTelaCheia(), juce::dontSendNotification);

    if (isShowing())
        grabKeyboardFocus();
}

void CorvanaEditor::ajustarJanelaAoMonitor()
{
    if (! estaEmTelaCheia())
        return;

    auto* janela = getTopLevelComponent();
    const auto* tela = juce::Desktop::getInstance().getDisplays().getDisplayForRect (janela->getScreenBounds());

    if (tela == nullptr)
        return;

    // totalArea is the whole monitor, including any taskbar.
    if (janela->getBounds() != tela->totalArea)
        janela->setBounds (tela->totalArea);
}

void CorvanaEditor::mostrarBotoesJanela()
{
    if (auto* janela = findParentComponentOfClass<juce::DocumentWindow>())
        janela->setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
}

void CorvanaEditor::restaurarMoldura (const MolduraJanela& moldura)
{
    // Null when the window was deleted meanwhile.
    auto* janela = moldura.janela.getComponent();

    if (janela == nullptr || juce::Desktop::getInstance().getKioskModeComponent() == janela)
        return;

    // The title bar first: changing it makes a new native window, and the
    // bounds are those of the window with its own bar.
    if (auto* topo = dynamic_cast<juce::TopLevelWindow*> (janela))
        if (topo->isUsingNativeTitleBar() != moldura.barraNativa)
            topo->setUsingNativeTitleBar (moldura.barraNativa);

    if (janela->getBounds() != moldura.limites)
        janela->setBounds (moldura.limites);
}
