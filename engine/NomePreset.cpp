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
    /** What juce::File::createLegalFileName cuts a name to. */
    constexpr int limiteCaracteres = 128;

    size_t limiteBytes()
    {
        return (size_t) (255 - (int) std::strlen (NomePreset::extensao));
    }

    juce::String caberEmBytes (juce::String nome)
    {
        const auto limite = limiteBytes();

        while (nome.getNumBytesAsUTF8() > limite)
            nome = nome.dropLastCharacters (1);

        return nome;
    }

    /** Windows drops dots and blanks at the end of a file name by itself: the
        file written would not be the one asked for. */
    juce::String semPontoNoFim (const juce::String& nome)
    {
        auto fim = nome.length();

        while (fim > 0 && (nome[fim - 1] == '.' || nome[fim - 1] == ' '))
            --fim;

        return nome.substring (0, fim);
    }

    /** Whether Windows reads this as one of its devices: CON, PRN, AUX, NUL,
        COM1 to COM9 or LPT1 to LPT9 (the superscripts 1 to 3 count as digits
        too), in any letter case. */
    bool ehDispositivoWindows (const juce::String& palavra)
    {
        for (const auto* nome : { "CON", "PRN", "AUX", "NUL" })
            if (palavra.equalsIgnoreCase (nome))
                return true;

        if (palavra.length() != 4 || ! (palavra.startsWithIgnoreCase ("COM") || palavra.startsWithIgnoreCase ("LPT")))
            return false;

        const auto digito = palavra[3];
        return (digito >= '1' && digito <= '9') || digito == 0xb9 || digito == 0xb2 || digito == 0xb3;
    }

    /** A name whose first part (up to the first dot, blanks at its end left
        out) is a Windows device names that device whatever follows: "nul.txt"
        + the extension is the NUL device. An underscore after the device word
        makes it a plain file name on every system. */
    juce::String semDispositivo (const juce::String& nome)
    {
        const auto palavra = nome.upToFirstOccurrenceOf (".", false, false).trimEnd();

        if (! ehDispositivoWindows (palavra))
            return nome;

        return palavra + "_" + nome.substring (palavra.length());
    }
}

juce::String NomePreset::limpar (const juce::String& digitado)
{
    const auto aparado = digitado.trim();

    if (temControle (aparado))
        return {};

    // Trimmed again after the cleaning: removing a character can leave a blank
    // at an end, and so can cutting. The same name is written on every system,
    // so a presets folder copied from one to another keeps working.
    auto nome = semPontoNoFim (caberEmBytes (juce::File::createLegalFileName (aparado).trim()).trim());
    nome = semDispositivo (nome);

    // The underscore can take the name past the limits again.
    while (nome.length() > limiteCaracteres || nome.getNumBytesAsUTF8() > limiteBytes())
        nome = semPontoNoFim (nome.dropLastCharacters (1));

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
