#include "BoardView.h"
#include "engine/CorvanaProcessor.h"

void BoardView::mouseMove (const juce::MouseEvent&) {}
void BoardView::mouseExit (const juce::MouseEvent&) {}
void BoardView::mouseDown (const juce::MouseEvent&) {}
void BoardView::mouseDrag (const juce::MouseEvent&) {}
void BoardView::mouseUp (const juce::MouseEvent&) {}
void BoardView::mouseDoubleClick (const juce::MouseEvent&) {}
void BoardView::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

int BoardView::calcularIndiceSoltura (juce::Point<float>) const { return -1; }
void BoardView::mostrarMenuPedal (int) {}
void BoardView::aoEscolherNoMenuPedal (int, Slot*) {}
