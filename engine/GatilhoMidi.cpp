#include "GatilhoMidi.h"

namespace
{
    // Sharp names with middle C (note 60) in octave 3, as the MIDI panel shows them.
    juce::String nomeNota (int numero)
    {
        if (numero < 0 || numero > 127)
            return {};

        static const char* const nomes[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        return juce::String (nomes[numero % 12]) + juce::String (numero / 12 - 2);
    }
}

juce::String GatilhoMidi::descrever() const
{
    juce::String texto;

    switch (tipo)
    {
        case 1:  texto = "CC " + juce::String (numero); break;
        case 2:  texto = "Nota " + nomeNota (numero); break;
        // Program numbers run from 0 on the wire; players count them from 1.
        case 3:  texto = "PC " + juce::String ((juce::int64) numero + 1); break;
        default: return juce::String::fromUTF8 ("—");
    }

    return texto + juce::String::fromUTF8 (" · canal ") + juce::String (canal);
}
