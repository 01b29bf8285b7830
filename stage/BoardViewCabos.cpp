#include "BoardView.h"
#include "engine/CorvanaProcessor.h"

void BoardView::desenharCabos (juce::Graphics&, bool) {}
