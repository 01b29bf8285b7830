#include "engine/CorvanaProcessor.h"

// The stage comes later; until then the host shows the framework's generic editor.
juce::AudioProcessorEditor* CorvanaProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
