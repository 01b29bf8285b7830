#pragma once

#include <juce_core/juce_core.h>

/**
    Reads the framework's own base-64 text of a settings block (the block's size
    in decimal, ".", then one character per 6 bits from the alphabet
    ".ABC...xyz0123456789+") without trusting the size written in front.

    juce::MemoryBlock::fromBase64Encoding allocates whatever the prefix says:
    "-1." or "4294967295." throws std::bad_alloc and "2147483647." allocates
    2 GB before a single character is read. Here the prefix must be plain decimal
    digits and no larger than what the characters that follow can fill, so the
    block never outgrows the text it came from. Every text that
    juce::MemoryBlock::toBase64Encoding writes decodes to the same bytes as with
    the framework's reader.

    Plain functions; any thread; no state.
*/
struct Base64Limitado
{
    /** Decodes texto into destino. Returns false, with destino empty, when the text
        has no "." or its size prefix is not plain digits, or promises more bytes
        than the characters after the "." hold, or more than tamanhoMaximo bytes. */
    static bool decodificar (juce::StringRef texto, juce::MemoryBlock& destino,
                             size_t tamanhoMaximo = (size_t) 1 << 30);
};
