#include "CadeiaStrip.h"
#include "engine/CorvanaProcessor.h"

CadeiaStrip::CadeiaStrip (CorvanaProcessor& p) : processador (p) {}
CadeiaStrip::~CadeiaStrip() = default;

void CadeiaStrip::calcularCaixas() {}
void CadeiaStrip::resized()        { calcularCaixas(); }

void CadeiaStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff161615));
}
