#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Where everything of the stage goes for an editor of a given size: the header's
    controls and meter bars, the chain strip, the board canvas, the pages and the
    banners. Pure geometry, in the editor's pixels; message thread or any.
*/
struct LayoutPalco
{
    int alturaCabecalho = 0;                 ///< min(H, 54)
    juce::Rectangle<int> cadeiaStrip;
    juce::Rectangle<int> boardView;
    juce::Rectangle<int> pagina;             ///< the pedal page or the MIDI panel when open
    juce::Rectangle<int> avisoMidi;
    juce::Rectangle<int> avisoEntrada;
    juce::Rectangle<int> knobEntrada;
    juce::Rectangle<int> knobSaida;
    juce::Rectangle<int> medidorEntrada;     ///< input meter bar
    juce::Rectangle<int> medidorSaida;       ///< output meter bar
    juce::Rectangle<int> botaoCanais;
    juce::Rectangle<int> botaoMidi;
    juce::Rectangle<int> botaoTap;
    juce::Rectangle<int> botaoTelaCheia;     ///< empty without the full-screen button
    juce::Rectangle<int> barraPresets;
};

/** The layout for an editor W x H pixels; comTelaCheia: the full-screen button
    is shown (standalone program), which takes a slot in the header. */
LayoutPalco calcularLayoutPalco (int W, int H, bool comTelaCheia);

/** The text box above a meter bar that holds its label and the knob's gain. */
juce::Rectangle<int> caixaLeituraMedidor (juce::Rectangle<int> medidor);

/** What the timer repaints at every tick: both meter bars and the gain readouts
    above them, 2 px around. An empty bar is left out. */
juce::Rectangle<int> regiaoMedidores (juce::Rectangle<int> medidorEntrada, juce::Rectangle<int> medidorSaida);
