#include "BoardView.h"
#include "VisualStompara.h"
#include "engine/CorvanaProcessor.h"

BoardView::BoardView (CorvanaProcessor& p) : processador (p) {}
BoardView::~BoardView() = default;

void BoardView::atualizar()                 { repaint(); }
void BoardView::suspenderVivo (Slot*)       {}
void BoardView::liberarVivo (Slot*)         {}
void BoardView::resized()                   {}

void BoardView::definirPalcoLivre (bool livre)
{
    if (palcoLivre != livre)
    {
        palcoLivre = livre;
        repaint();
    }
}

void BoardView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (VisualStompara::Cores::fundo));
}
