#include "BoardView.h"
#include "engine/CorvanaProcessor.h"

void BoardView::desenharBiblioteca (juce::Graphics&) {}
void BoardView::definirBibliotecaAberta (bool aberta) { bibliotecaAberta = aberta; }
