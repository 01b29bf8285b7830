/*
 * Turns a MIDI action key into the label the user reads, trying the fixed keys first and then the
 * preset and pedal prefixes.
 */
#include "RotuloAcaoMidi.h"
#include "engine/CorvanaProcessor.h"

juce::String rotuloAcaoMidi (const CorvanaProcessor& processador, const juce::String& chave)
{
    if (chave == "preset:prox") return juce::String::fromUTF8 ("Próximo preset");
    if (chave == "preset:ant")  return "Preset anterior";
    if (chave == "tap")         return "Tap tempo";
    if (chave == "bypass")      return "Bypass do board inteiro";
    if (chave == "amp:1")       return "Amplificador R (liga/desliga)";

    // With a second amplifier the first one is the left of the pair.
    if (chave == "amp:0")
        return processador.amps[1] != nullptr ? "Amplificador L (liga/desliga)" : "Amplificador (liga/desliga)";

    // Cuts at the first "=" only, so a preset named A=B keeps its whole name.
    if (chave.startsWith ("preset:="))
        return juce::String::fromUTF8 ("Abrir o preset “") + chave.fromFirstOccurrenceOf ("=", false, false)
             + juce::String::fromUTF8 ("”");

    if (chave.startsWith ("pedal:"))
    {
        const auto id = chave.fromFirstOccurrenceOf (":", false, false);
        // A key can name a pedal that the catalogue lacks; its id then stands in for the name.
        const auto* ficha = processador.catalogo.encontrar (id);
        return (ficha != nullptr ? ficha->nome : id) + " (liga/desliga)";
    }

    return chave;
}
