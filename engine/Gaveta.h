#pragma once

#include <map>
#include <juce_core/juce_core.h>

/**
    The store of remembered settings: from a key (catalogue identifier, with "#2"
    appended for amplifier slot 1) to a hosted plug-in's settings block, ordered
    by key. Guarded by CorvanaProcessor::travaCadeia.
*/
using Gaveta = std::map<juce::String, juce::MemoryBlock>;
