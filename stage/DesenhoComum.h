#pragma once

#include <juce_graphics/juce_graphics.h>

/** The path badge "A" (caminho 0) or "B" (caminho 1) in r; brighter when
    destacado. Shared by the board canvas and the chain strip. */
void desenharSeloCaminho (juce::Graphics& g, juce::Rectangle<float> r, int caminho, bool destacado);

/** A footswitch of radius raio centred at centro, with its status light at its
    left, lit when aceso. Shared by the board canvas, the amplifier slots and the
    opened-pedal page. */
void desenharPisante (juce::Graphics& g, juce::Point<float> centro, float raio, bool aceso);
