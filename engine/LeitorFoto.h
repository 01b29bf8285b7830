#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Finds and decodes a pedal's photo named by its sheet. The name comes from a
    file anyone can edit, so it is accepted only as a relative path that
    resolves, links followed, to a regular file inside the sheet's own folder;
    the file is read under a size cap and decoded only when its header gives
    sane dimensions. Any thread; no locks.
*/
struct LeitorFoto
{
    /** Largest photo file read, in bytes. */
    static constexpr size_t tamanhoMaximo = 32 * 1024 * 1024;

    /** Largest width or height decoded, in pixels. */
    static constexpr int ladoMaximo = 8192;

    /** Largest number of pixels decoded. */
    static constexpr juce::int64 pixelsMaximos = 6000LL * 6000LL;

    /** The file a sheet's photo name designates inside pasta (the sheet's
        folder), or an invalid File when the name is empty, absolute, or leads
        outside that folder (links followed). */
    static juce::File resolver (const juce::File& pasta, const juce::String& nome);

    /** The width and height written in a PNG, JPEG or GIF header; false when the
        data is none of those or its header is cut short. */
    static bool dimensoes (const void* dados, size_t tamanho, int& largura, int& altura);

    /** The decoded photo, or an invalid image when the name is refused, the file
        is missing, not a regular file, too large, of absurd dimensions or not an
        image the framework decodes. */
    static juce::Image carregar (const juce::File& pasta, const juce::String& nome);
};
