#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A juce::AlertWindow with one text field that keeps the keyboard while it
    is modal, whatever the window's own focus did.

    When a window gets its focus back, the framework hands it to the component
    that had it when the window lost it (juce::ComponentPeer::handleFocusGain),
    even one behind a modal dialog: after a menu, or after switching to another
    program, the keys would reach the dialog itself, typing would be lost and
    Return would confirm the text the field started with. So while modal the
    dialog takes the focus back whenever it lands behind it in the same window,
    and a key that reaches the dialog itself first moves the focus to the field
    and goes there. Message thread only.
*/
class DialogoNome : public juce::AlertWindow,
                    private juce::FocusChangeListener
{
public:
    /** The dialog with its title and message, no icon, and the text field
        nomeCampo (initial text, label) in it; buttons are added by the caller. */
    DialogoNome (const juce::String& titulo, const juce::String& mensagem, const juce::String& nomeCampo,
                 const juce::String& textoInicial, const juce::String& rotulo);

    ~DialogoNome() override;

    /** The field (never null once constructed). */
    juce::TextEditor* campo() const;

    /** Gives the field the keyboard focus. */
    void focarCampo();

    /** A key that reached the dialog with the focus outside it goes to the
        field; the buttons' keys (Return, Escape) then act on what it holds. */
    bool keyPressed (const juce::KeyPress&) override;

private:
    void globalFocusChanged (juce::Component* focado) override;

    juce::String nomeCampo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogoNome)
};
