#include "DialogoNome.h"

DialogoNome::DialogoNome (const juce::String& titulo, const juce::String& mensagem, const juce::String& nome,
                          const juce::String& textoInicial, const juce::String& rotulo)
    : juce::AlertWindow (titulo, mensagem, juce::MessageBoxIconType::NoIcon),
      nomeCampo (nome)
{
    addTextEditor (nomeCampo, textoInicial, rotulo, false);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

DialogoNome::~DialogoNome()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

juce::TextEditor* DialogoNome::campo() const
{
    return getTextEditor (nomeCampo);
}

void DialogoNome::focarCampo()
{
    if (auto* c = campo())
        c->grabKeyboardFocus();
}

bool DialogoNome::keyPressed (const juce::KeyPress& tecla)
{
    // With the focus in the dialog (the field or a button) the key came the
    // ordinary way; only one that found the focus behind the dialog is moved.
    if (auto* c = campo(); c != nullptr && isCurrentlyModal (false) && ! hasKeyboardFocus (true))
    {
        focarCampo();

        if (c->hasKeyboardFocus (false) && c->keyPressed (tecla))
            return true;
    }

    return juce::AlertWindow::keyPressed (tecla);
}

void DialogoNome::globalFocusChanged (juce::Component* focado)
{
    // No focus at all is the window's focus gone to another window: taking it
    // back would steal it from there.
    if (focado == nullptr || ! isCurrentlyModal (false) || ! isShowing())
        return;

    auto* topo = getTopLevelComponent();

    if (focado != this && ! isParentOf (focado) && (focado == topo || topo->isParentOf (focado)))
        focarCampo();
}
