#include "NomePreset.h"
#include "Plataforma.h"

#include <cstring>

const char* const NomePreset::extensao = ".corvset";

namespace
{
    bool temControle (const juce::String& texto)
    {
        for (auto p = texto.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c < 32 || c == 127)
                return true;
        }

        return false;
    }

    bool soPontos (const juce::String& texto)
    {
        return texto.containsOnly (".");
    }

    /** Cuts whole characters off the end until name + extension fits in a file
        name of 255 bytes: 128 letters of two bytes each would not, and the write
        would fail. */
    juce::String caberEmBytes (juce::String nome)
    {
        const auto limite = (size_t) (255 - (int) std::strlen (NomePreset::extensao));

        while (nome.getNumBytesAsUTF8() > limite)
            nome = nome.dropLastCharacters (1);

        return nome;
    }
}

juce::String NomePreset::limpar (const juce::String& digitado)
{
    const auto aparado = digitado.trim();

    if (temControle (aparado))
        return {};

    // Trimmed again after the cleaning: removing a character can leave a blank
    // at an end, and so can cutting.
    const auto nome = caberEmBytes (juce::File::createLegalFileName (aparado).trim()).trim();

    if (nome.isEmpty() || soPontos (nome))
        return {};

    return nome;
}

juce::File NomePreset::arquivo (const juce::File& pasta, const juce::String& nome)
{
    if (pasta == juce::File() || nome.isEmpty() || limpar (nome) != nome)
        return {};

    return Plataforma::filho (pasta, nome + extensao);
}
