#include "Base64Limitado.h"

namespace
{
    // The framework's decoding table, indexed by character - 43 ('+' to 'z').
    // Characters in that range but outside the alphabet read as 0 and still take
    // six bits, exactly as juce::MemoryBlock::fromBase64Encoding reads them.
    constexpr signed char tabela[] =
    {
        63, 0, 0, 0, 0, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 0, 0, 0, 0, 0, 0, 0,
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
        0, 0, 0, 0, 0, 0, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52
    };

    constexpr int primeiro = 43;
    constexpr int quantos = (int) sizeof (tabela);

    bool contaSeis (juce::juce_wchar c) noexcept
    {
        return c >= primeiro && c < primeiro + quantos;
    }
}

bool Base64Limitado::decodificar (juce::StringRef texto, juce::MemoryBlock& destino, size_t tamanhoMaximo)
{
    destino.reset();

    auto p = texto.text;
    juce::uint64 tamanho = 0;
    int digitos = 0;

    for (;; ++digitos)
    {
        const auto c = p.getAndAdvance();

        if (c == '.')
            break;

        // No dot, a sign, blanks or anything but digits: not a settings text.
        if (c < '0' || c > '9' || digitos >= 12)
            return false;

        tamanho = tamanho * 10 + (juce::uint64) (c - '0');
    }

    if (digitos == 0 || tamanho > tamanhoMaximo)
        return false;

    // Count the characters that carry bits before allocating anything.
    juce::uint64 caracteres = 0;

    for (auto q = p; ! q.isEmpty();)
        if (contaSeis (q.getAndAdvance()))
            ++caracteres;

    if (caracteres * 6 < tamanho * 8)
        return false;

    if (tamanho == 0)
        return true;

    destino.setSize ((size_t) tamanho, true);
    auto* dados = static_cast<juce::uint8*> (destino.getData());
    size_t escritos = 0;
    juce::uint32 acumulador = 0;
    int bits = 0;

    // Six bits per character, least significant first; characters past the size are ignored.
    while (escritos < (size_t) tamanho)
    {
        const auto c = p.getAndAdvance();

        if (c == 0)
            break;

        if (! contaSeis (c))
            continue;

        acumulador |= (juce::uint32) tabela[c - primeiro] << bits;
        bits += 6;

        if (bits >= 8)
        {
            dados[escritos++] = (juce::uint8) (acumulador & 0xffu);
            acumulador >>= 8;
            bits -= 8;
        }
    }

    if (escritos < (size_t) tamanho && bits > 0)
        dados[escritos] = (juce::uint8) (acumulador & 0xffu);

    return true;
}
