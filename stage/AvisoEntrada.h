#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;

/**
    The standalone program's banner telling the player that the bass does not
    reach the program, with the one-click remedy: switch to a real interface
    (no input, or a built-in microphone while interfaces exist) or unmute the
    real input that the standalone window keeps muted against feedback. It also
    opens the audio settings and can be silenced for the editor's life.

    The editor owns it hidden, places it below the header and decides once a
    second whether to show it (standalone program only). Its actions go through
    the processor's device watcher, so in the plug-in, where there is none, they
    do nothing. Message thread only.
*/
class AvisoEntrada : public juce::Component
{
public:
    /** Builds the banner hidden; its remedies act on the processor's devices
        (the processor outlives the banner). */
    explicit AvisoEntrada (CorvanaProcessor& processador);

    ~AvisoEntrada() override;

    /** Shows the banner for one situation: the input device's name (empty:
        none), the interfaces to switch to, whether the input is a real one
        that is muted, and the player's text of the last failed switch (empty:
        none failed). Nothing happens when exactly that is already shown. */
    void mostrar (const juce::String& nomeEntrada, const juce::StringArray& candidatas, bool modoMudo,
                  const juce::String& erroTroca = {});

    /** The main button: unmutes, switches to the only candidate, or opens the
        menu of candidates. A switch that fails keeps the banner up with its
        error. */
    void aoClicarPrincipal();

    /** "Ajustes de áudio…": the standalone holder's audio settings dialog. */
    void aoClicarAjustes();

    /** "Agora não": hides the banner for the rest of the editor's life. */
    void dispensar();

    /** The candidates menu's result: r > 0 switches to item r - 1 of the list
        the menu was built from and hides the banner; 0 or less does nothing. */
    void aoEscolherInterface (int resultado, const juce::StringArray& lista);

    /** The menu's result handler: holds the banner weakly and a copy of the
        list, and does nothing once the banner is gone. */
    std::function<void (int)> respostaMenuInterfaces();

    /** The bold amber first line. */
    static juce::String textoTitulo();

    /** The second line for the situation last shown: while no real input
        is open, the failed switch's error when there is one. */
    juce::String textoSegundaLinha() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    bool dispensado = false;          ///< set by "Agora não"; never reset while the editor exists
    juce::String nomeEntrada;         ///< the input device's name, as last shown
    juce::StringArray candidatas;     ///< the interfaces to switch to, as last shown
    bool modoMudo = false;            ///< true: a real input that is muted; false: none or built in
    juce::String erroTroca;           ///< why the last switch failed, as the player reads it; empty: none failed
    juce::TextButton botaoPrincipal;  ///< the remedy; no text until the first mostrar
    juce::TextButton botaoAjustes;    ///< "Ajustes de áudio…"
    juce::TextButton botaoAgoraNao;   ///< "Agora não"

private:
    /** Switches to a device; hides the banner when it worked, else keeps it
        up with the error. */
    void trocarPara (const juce::String& nome);

    CorvanaProcessor& processador;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvisoEntrada)
};
