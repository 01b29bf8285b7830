#pragma once

#include "LeituraLimitada.h"

#include <juce_core/juce_core.h>
#include "FichaPedal.h"

/**
    Turns the text of a pedal sheet ("ficha.json") into the fields of a FichaPedal.
    Everything but the photo: the photo's file name is handed back for the
    catalogue to resolve and decode. Pure functions; any thread.

    The text comes from a file anyone can edit, so it is checked before
    juce::JSON::parse sees it: the parser recurses without a depth limit, and a
    few malformed inputs trip its debug assertions or overflow its number reader.
*/
struct LeitorFicha
{
    /** Largest sheet file read, in bytes. */
    static constexpr size_t tamanhoMaximo = 256 * 1024;

    /** Deepest nesting of objects and arrays accepted in a sheet. */
    static constexpr int profundidadeMaxima = 32;

    /** Longest run of digits accepted in a number (longer ones overflow the
        framework's number readers). */
    static constexpr int digitosMaximos = LeituraLimitada::digitosMaximos;

    /** Longest run of digits accepted in an exponent (read into an int). */
    static constexpr int digitosExpoenteMaximos = LeituraLimitada::digitosExpoenteMaximos;

    /** True when the text can be handed to juce::JSON::parse safely: nesting no
        deeper than profundidadeMaxima, no number with more than digitosMaximos
        digits in a row (digitosExpoenteMaximos in an exponent), no character beyond
        ASCII that the C library takes for a digit outside strings, every '-' outside strings followed by a digit, no empty
        key, and no key twice in one object (the parser compares the two values,
        reading a text as a number unchecked; such a sheet is refused whatever
        the values). Looks only at what the parser reads before the first value ends. */
    static bool textoSeguro (const juce::String& texto);

    /** The sheet's parsed JSON, or a void var when the text is unsafe or not JSON. */
    static juce::var analisar (const juce::String& texto);

    /** Reads the keys of a parsed sheet into ficha, in the sheet's order, starting
        from whatever ficha holds (the defaults and caminho). nomeFoto gets the
        "foto" value (default "foto.png"). False, leaving ficha untouched, when
        json is not an object. */
    static bool preencher (const juce::var& json, FichaPedal& ficha, juce::String& nomeFoto);

    /** analisar and preencher on raw bytes (UTF-8), as the catalogue does with a
        sheet file: false when the bytes are not a sheet object. */
    static bool ler (const void* dados, size_t tamanho, FichaPedal& ficha, juce::String& nomeFoto);

    //==============================================================================
    // The framework's var conversions, made safe for hostile values.

    /** Text of a value (a number becomes its decimal text, null empty). */
    static juce::String comoTexto (const juce::var& v);

    /** A value as a signed 32-bit integer: fractions truncated toward zero,
        out-of-range values clamped, NaN and unreadable text 0. */
    static int comoInteiro (const juce::var& v);

    /** A value as a number; text is read as a number, unreadable text gives 0. */
    static double comoNumero (const juce::var& v);

    /** A value as a boolean (text: a non-zero number, "true" or "yes"). */
    static bool comoBooleano (const juce::var& v);
};
