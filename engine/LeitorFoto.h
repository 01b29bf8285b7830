#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Finds and decodes a pedal's photo named by its sheet. The name comes from a
    file anyone can edit, so it is accepted only as a relative path that
    resolves, links followed, to a regular file inside the sheet's own folder;
    the file is read under a size cap and decoded only when its header gives
    sane dimensions. Also what the stage needs of a photo's size: the largest it
    draws one, and the reduction to it. Any thread; no locks.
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
        outside that folder (links followed). The path is the one named when no
        link lies between the folder and the file, else the file's real path. */
    static juce::File resolver (const juce::File& pasta, const juce::String& nome);

    /** The width and height written in a PNG, JPEG or GIF header; false when the
        data is none of those or its header is cut short. */
    static bool dimensoes (const void* dados, size_t tamanho, int& largura, int& altura);

    /** The decoded photo, or an invalid image when the name is refused, the file
        is missing, not a regular file, too large, of absurd dimensions or does
        not decode. */
    static juce::Image carregar (const juce::File& pasta, const juce::String& nome);

    /** Like carregar, for a file resolver has already accepted. */
    static juce::Image carregarArquivo (const juce::File& arquivo);

    /** A photo file's bytes decoded (what carregarArquivo does once the file is
        read): an invalid image when they are not a PNG, JPEG or GIF of accepted
        dimensions, or when decoding them fails (DecodificadorFoto). */
    static juce::Image decodificar (const void* dados, size_t tamanho);

    /** Whether a photo of these dimensions is decoded at all. */
    static bool dimensoesAceitas (int largura, int altura);

    /** Bytes read from the start of a photo file to find its dimensions. */
    static constexpr size_t bytesCabecalho = 256 * 1024;

    /** The dimensions written in the header of a photo file, reading only its
        first bytesCabecalho bytes; false when they are not found there. */
    static bool dimensoesDoArquivo (const juce::File& arquivo, int& largura, int& altura);

    //==============================================================================
    // The largest the stage ever draws a photo, in logical pixels (at the largest
    // editor size): a pedal card at most 320 high, 4 % more while it is dragged;
    // an amplifier's photo at most 290 wide and 412 high; the library drawer and
    // the other pages draw them smaller or not at all.

    static constexpr float alturaMaximaCartao = 333.0f;   ///< a pedal card, dragged
    static constexpr float larguraMaximaAmp = 290.0f;     ///< an amplifier slot's photo
    static constexpr float alturaMaximaAmp = 412.0f;      ///< an amplifier slot's photo

    /** The height a photo of largura x altura pixels is kept at, so that the
        stage never draws it larger than it is at escala physical pixels per
        logical one: never more than altura (photos are never enlarged). */
    static int alturaGuardada (int largura, int altura, bool ehAmp, float escala);

    /** The photo reduced to alturaGuardada pixels high, its aspect kept, with
        good quality (halved by averaging while it is more than twice too large,
        then resampled); the photo itself when it is no higher. */
    static juce::Image reduzir (const juce::Image& foto, int alturaGuardada);
};
