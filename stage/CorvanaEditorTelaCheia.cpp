/*
 * Moves the standalone window in and out of full screen through JUCE's kiosk mode. It keeps no
 * flag of its own: the desktop's current kiosk component is the state, and the button is only set
 * to match it.
 */
#include "CorvanaEditor.h"

bool CorvanaEditor::estaEmTelaCheia() const
{
    auto* quiosque = juce::Desktop::getInstance().getKioskModeComponent();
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
    }
    else
    {
        auto* janela = getTopLevelComponent();

        // Only a window on the desktop can take kiosk mode (the framework
        // asserts and misbehaves otherwise): an editor not yet in its window
        // stays as it is.
        if (janela == nullptr || ! janela->isOnDesktop())
            return;

        desktop.setKioskModeComponent (janela);

        // Both delayed calls fit the window to its monitor again. The weak pointer turns a call
        // into nothing if the editor is deleted within those 120 or 400 ms.
        for (const int atraso : { 120, 400 })
            juce::Timer::callAfterDelay (atraso, [seguro = juce::Component::SafePointer<CorvanaEditor> (this)]
            {
                if (seguro != nullptr)
                    seguro->ajustarJanelaAoMonitor();
            });
    }

    // Reads the state back rather than assuming the switch worked, and sends no notification, so
    // setting the button cannot trigger another toggle.
    botaoTelaCheia.setToggleState (estaEmTelaCheia(), juce::dontSendNotification);

    if (isShowing())
        grabKeyboardFocus();
}

void CorvanaEditor::ajustarJanelaAoMonitor()
{
    // Full screen may have been left before a delayed call arrives; without this test the normal
    // window would be stretched over the monitor.
    if (! estaEmTelaCheia())
        return;

    auto* janela = getTopLevelComponent();
    const auto* tela = juce::Desktop::getInstance().getDisplays().getDisplayForRect (janela->getScreenBounds());

    if (tela == nullptr)
        return;

    if (janela->getBounds() != tela->totalArea)
        janela->setBounds (tela->totalArea);
}

void CorvanaEditor::mostrarBotoesJanela()
{
    if (auto* janela = findParentComponentOfClass<juce::DocumentWindow>())
        janela->setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);
}
