#include "MenuAmp.h"
#include "engine/CorvanaProcessor.h"

void mostrarMenuAmp (CorvanaProcessor&, int, juce::Component*, std::function<void (Slot*)>, std::function<void()>)
{
}
