#include "RotuloAcaoMidi.h"
#include "engine/CorvanaProcessor.h"

juce::String rotuloAcaoMidi (const CorvanaProcessor&, const juce::String& chave)
{
    return chave;
}
