// Numbers in outside text as the Windows build reads them: its C library takes
// other scripts' decimal digits (fullwidth, Arabic-Indic, superscript) for digits,
// and the framework's number reader then adds them in with values in the
// thousands, overflowing its exponent after a few of them.

#include <gtest/gtest.h>

#include "engine/LeitorFicha.h"
#include "engine/LeituraLimitada.h"

namespace
{
    juce::String repetido (juce::juce_wchar c, int vezes)
    {
        return juce::String::repeatedString (juce::String::charToString (c), vezes);
    }
}

TEST (NumerosWindows, DigitosDeOutrasEscritasNaoChegamAoLeitorDeNumeros)
{
    const struct { const char* caso; juce::String texto; bool numeroAceito; } casos[] =
    {
        { "expoente de digitos largos",       "1e" + repetido (0xff11, 6), false },
        { "expoente arabe-indico",            "1e" + repetido (0x0661, 6), false },
        { "expoente sobrescrito",             "1e" + repetido (0x00b9, 6), false },
        { "mantissa de digitos largos",       repetido (0xff19, 3), false },
        { "numero comum",                     "-12.5e-3", true },
        { "texto sem digitos",                juce::String::fromUTF8 ("sím"), true },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.caso);
        EXPECT_EQ (LeituraLimitada::digitosCurtos (caso.texto), caso.numeroAceito);
    }
}

TEST (NumerosWindows, FichaComDigitosDeOutrasEscritasNumNumero)
{
    const struct { const char* caso; juce::String texto; bool aceito; } casos[] =
    {
        { "expoente de digitos largos", "{\"id\": \"n\", \"ordem\": 1.5e" + repetido (0xff11, 6) + "}", false },
        { "fracao arabe-indica",        "{\"id\": \"n\", \"ordem\": 1." + repetido (0x0661, 6) + "}", false },
        { "numero comum",               "{\"id\": \"n\", \"ordem\": 1.5e3}", true },
        { "digitos largos num nome",    "{\"id\": \"n\", \"nome\": \"" + repetido (0xff11, 6) + "\"}", true },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.caso);
        EXPECT_EQ (LeitorFicha::textoSeguro (caso.texto), caso.aceito);
    }
}
