#include "BoardView.h"
#include "engine/CorvanaProcessor.h"

void BoardView::desenharVagaAmp (juce::Graphics&, int) {}
void BoardView::desenharVagaVazia (juce::Graphics&, juce::Rectangle<float>, bool) {}

int BoardView::ampNoPonto (juce::Point<float>, bool& sobreOPisante) const
{
    sobreOPisante = false;
    return -1;
}
