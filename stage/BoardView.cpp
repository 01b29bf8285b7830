#include "BoardView.h"
#include "engine/CorvanaProcessor.h"

BoardView::BoardView (CorvanaProcessor& p) : processador (p)
{
    atualizar();
}

BoardView::~BoardView() = default;

void BoardView::atualizar()                 { repaint(); }
void BoardView::resized()                   {}
void BoardView::timerCallback()             {}
void BoardView::calcularAreas()             {}
void BoardView::posicionarCartoes (bool)    {}

void BoardView::suspenderVivo (Slot* vaga)
{
    if (suspensos.insert (vaga).second)
        repaint();
}

void BoardView::liberarVivo (Slot* vaga)
{
    if (suspensos.erase (vaga) > 0)
        repaint();
}

void BoardView::definirPalcoLivre (bool livre)
{
    if (palcoLivre != livre)
    {
        palcoLivre = livre;
        repaint();
    }
}

bool BoardView::quebrarEmFileiras (const std::vector<float>&, juce::Rectangle<float>, float,
                                   std::vector<std::vector<int>>&) const
{
    return false;
}

std::vector<juce::Rectangle<float>> BoardView::calcularGrade (const std::vector<float>&, juce::Rectangle<float>,
                                                              float& altura) const
{
    altura = alturaCartao;
    return {};
}

int BoardView::cartaoNoPonto (juce::Point<float>) const          { return -1; }
int BoardView::itemBibliotecaNoPonto (juce::Point<float>) const  { return -1; }
juce::Rectangle<float> BoardView::retanguloArrastado() const     { return {}; }

juce::Point<float> BoardView::pontoEntradaCartao (juce::Rectangle<float> r)   { return { r.getX(), r.getY() + 0.3f * r.getHeight() }; }
juce::Point<float> BoardView::pontoSaidaCartao (juce::Rectangle<float> r)     { return { r.getRight(), r.getY() + 0.3f * r.getHeight() }; }
juce::Rectangle<float> BoardView::retanguloPisante (juce::Rectangle<float> r)     { return { r.getCentreX() - 24.0f, r.getBottom() + 5.0f, 40.0f, 26.0f }; }
juce::Rectangle<float> BoardView::retanguloMenuCartao (juce::Rectangle<float> r)  { return { r.getRight() - 30.0f, r.getBottom() + 5.0f, 30.0f, 24.0f }; }
juce::Rectangle<float> BoardView::retanguloAlca (juce::Rectangle<float> r)        { return { r.getX(), r.getBottom() + 5.0f, 30.0f, 24.0f }; }
juce::Rectangle<float> BoardView::retanguloSeloCaminho (juce::Rectangle<float> r) { return { r.getX() + 35.0f, r.getBottom() + 6.0f, 24.0f, 22.0f }; }
juce::Rectangle<float> BoardView::retanguloRemover (juce::Rectangle<float> r)     { return { r.getRight() - 24.0f, r.getY() + 4.0f, 20.0f, 20.0f }; }
