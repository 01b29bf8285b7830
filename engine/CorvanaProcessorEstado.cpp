#include "CorvanaProcessor.h"

// The board state and its application come with the state tree; until then the
// processor saves and restores nothing and the first update has nothing to apply.

void CorvanaProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void CorvanaProcessor::setStateInformation (const void*, int)
{
}

void CorvanaProcessor::handleAsyncUpdate()
{
    primeiraAtualizacaoFeita = true;
}
