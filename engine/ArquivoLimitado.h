#pragma once

#include <juce_core/juce_core.h>

/**
    Reads files that come from outside (pedal sheets, Info.plist, photos) without
    trusting them: only a regular file (links followed) is read, never a FIFO,
    socket or device, which could block the reader or never end, and only when it
    is no larger than the given cap. Any thread; no locks.
*/
struct ArquivoLimitado
{
    /** Reads the whole file into destino when it is a regular file of at most
        limite bytes; false (destino empty) otherwise or on any read error. */
    static bool ler (const juce::File& arquivo, size_t limite, juce::MemoryBlock& destino);

    /** The file's text (UTF-8, a leading byte-order mark dropped) when ler accepts it
        and the bytes are valid UTF-8; otherwise empty. */
    static juce::String lerTexto (const juce::File& arquivo, size_t limite);

    /** Whether the file is a regular file (links followed) whose first bytes
        are these; reads no more than tamanho bytes. */
    static bool comecaCom (const juce::File& arquivo, const void* prefixo, size_t tamanho);

    /** The bytes as text: UTF-8 without its byte-order mark; empty when they are
        not valid UTF-8. */
    static juce::String textoUtf8 (const void* dados, size_t tamanho);
};
