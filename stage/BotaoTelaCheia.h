#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The header's full-screen button (standalone program only). It does not toggle
    by itself: the editor sets its toggle state to mirror the window's kiosk mode.
    Message thread only.
*/
class BotaoTelaCheia : public juce::Button
{
public:
    /** Makes the button with the component name it is given. */
    explicit BotaoTelaCheia (const juce::String& nome) : juce::Button (nome) {}

    /** Dark rounded body, brighter on hover, and four corner brackets: outward
        when windowed, inward (and amber) when in full screen. */
    void paintButton (juce::Graphics&, bool destacado, bool pressionado) override;

    /** Adds one bracket of arm length braco at the corner canto, whose arms go
        in the directions dx and dy (each +1 or -1); a toggled bracket points
        inward. */
    static void caminhoCantos (juce::Path& caminho, juce::Point<float> canto, float dx, float dy,
                               float braco, bool ligado);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BotaoTelaCheia)
};
