#include "AvisoEntrada.h"
#include "VisualStompara.h"

AvisoEntrada::AvisoEntrada()
{
    setVisible (false);
}

void AvisoEntrada::mostrar (const juce::String& nome, const juce::StringArray& lista, bool mudo)
{
    if (isVisible() && nome == nomeEntrada && lista == candidatas && mudo == modoMudo)
        return;

    nomeEntrada = nome;
    candidatas = lista;
    modoMudo = mudo;
    setVisible (true);
    toFront (false);
    resized();
    repaint();
}

void AvisoEntrada::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (VisualStompara::Cores::faixa));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
}
