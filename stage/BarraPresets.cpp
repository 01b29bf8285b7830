#include "BarraPresets.h"
#include "VisualStompara.h"
#include "engine/CorvanaProcessor.h"

BarraPresets::BarraPresets (CorvanaProcessor& p) : processador (p)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

BarraPresets::~BarraPresets()
{
    if (dialogo != nullptr)
        dialogo->exitModalState (0);
}

void BarraPresets::atualizar()
{
    const auto modificado = processador.estaModificado();

    if (modificado != mostraModificado)
    {
        mostraModificado = modificado;
        repaint();
    }
}

void BarraPresets::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (VisualStompara::Cores::pocoCaixa));
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 5.0f);
    g.setColour (juce::Colour (VisualStompara::Cores::contorno));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 5.0f, 1.0f);
}
