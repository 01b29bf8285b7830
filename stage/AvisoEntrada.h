#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The standalone program's banner telling that the bass does not reach the
    program. For now only what the editor shows and hides. Message thread only.
*/
class AvisoEntrada : public juce::Component
{
public:
    /** Builds the banner hidden. */
    AvisoEntrada();

    /** Shows the banner for one situation: the input device's name, the
        interfaces to switch to, and whether the input is a real one that is
        muted. Nothing happens when that is already shown. */
    void mostrar (const juce::String& nomeEntrada, const juce::StringArray& candidatas, bool modoMudo);

    void paint (juce::Graphics&) override;

    /** The player dismissed the banner for this editor's life. */
    bool dispensado = false;

    juce::String nomeEntrada;     ///< as last shown
    juce::StringArray candidatas; ///< as last shown
    bool modoMudo = false;        ///< as last shown

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AvisoEntrada)
};
