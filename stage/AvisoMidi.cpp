#include "AvisoMidi.h"
#include "VisualStompara.h"
#include "engine/CorvanaProcessor.h"

AvisoMidi::AvisoMidi (CorvanaProcessor& p) : processador (p) {}
AvisoMidi::~AvisoMidi() = default;

void AvisoMidi::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (VisualStompara::Cores::faixa));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
}
