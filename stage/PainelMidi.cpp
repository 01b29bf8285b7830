#include "PainelMidi.h"
#include "engine/CorvanaProcessor.h"

PainelMidi::PainelMidi (CorvanaProcessor& p) : processador (p) { atualizar(); }
PainelMidi::~PainelMidi() = default;

void PainelMidi::atualizar() { repaint(); }

void PainelMidi::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.6f));
}
