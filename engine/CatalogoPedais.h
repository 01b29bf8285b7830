#pragma once

#include <map>
#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>
#include "FichaPedal.h"

/**
    What the board knows about the maker's pedal and amplifier plug-ins installed
    on the computer: two sorted lists of sheets, and the means to create a hosted
    instance of one. Message thread only (the processor's constructor and the
    library refresh, with CorvanaProcessor::travaCadeia held by the refresh).
*/
class CatalogoPedais
{
public:
    juce::Array<FichaPedal> pedais; ///< sheets that are not amplifiers, sorted
    juce::Array<FichaPedal> amps;   ///< amplifier sheets, sorted
    juce::VST3PluginFormat formato; ///< used to find the plug-in types in a bundle and create instances
    std::map<juce::String, juce::PluginDescription> descricoes; ///< bundle path -> first description found

    /** Searches the pedal folders and fills both lists anew. */
    void escanear();

    /** The sheet with this identifier in either list, or null. Valid until the next scan. */
    const FichaPedal* encontrar (const juce::String& id) const;

    /** A new hosted instance of the sheet's plug-in, or null with a text in erro. */
    std::unique_ptr<juce::AudioPluginInstance> carregarPlugin (const FichaPedal& ficha,
                                                               double taxa, int bloco,
                                                               juce::String& erro);
};
