#include "BoardView.h"
#include "VisualStompara.h"
#include "engine/CorvanaProcessor.h"

void BoardView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (VisualStompara::Cores::fundo));
}

void BoardView::desenharFundo (juce::Graphics&) {}
void BoardView::desenharRefletor (juce::Graphics&, juce::Point<float>, float) {}
void BoardView::desenharMoldura (juce::Graphics&) {}
void BoardView::desenharJaqueMoldura (juce::Graphics&, juce::Rectangle<float>, const juce::String&) {}
void BoardView::desenharCartao (juce::Graphics&, Cartao&, juce::Rectangle<float>, bool, bool) {}
