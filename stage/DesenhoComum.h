#pragma once

#include <juce_graphics/juce_graphics.h>

/** The path badge "A" (caminho 0) or "B" (caminho 1) in r, its letter
    alturaLetra high; brighter when destacado. Shared by the board canvas and
    the chain strip. */
void desenharSeloCaminho (juce::Graphics& g, juce::Rectangle<float> r, int caminho, bool destacado,
                          float alturaLetra = 12.5f);

/** A footswitch of radius raio centred at centro, with its status light at its
    left, lit when aceso; the light's size and distance are scaled by escalaLuz
    (a narrow card's smaller switch). Shared by the board canvas, the amplifier
    slots and the opened-pedal page. */
void desenharPisante (juce::Graphics& g, juce::Point<float> centro, float raio, bool aceso, float escalaLuz = 1.0f);

/** The colour of the cable that leaves the chain at this position (entry
    indice & 7 of the eight-colour pedal palette). */
juce::Colour corDoPedal (int indice);

/** One cable's stroke along the path, T px thick: a shadow, a darker edge, the
    body in cor and a thin highlight. Draws nothing when the path or the clip is
    empty. */
void desenharFio (juce::Graphics& g, const juce::Path& caminho, juce::Colour cor, float espessura);

/** A jack plug whose tip is at ponto; it points right (into the cable leaving an
    output) when saida, left otherwise. Its boot takes the cable's colour. */
void desenharPlugue (juce::Graphics& g, juce::Point<float> ponto, bool saida, juce::Colour cor);
