#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The pixel decoders of the pedal photos: PNG, JPEG and GIF bytes made into an
    image with the same pixel format and values as the framework's own loaders
    give for a sound file, but safe on any bytes.

    The framework's loaders are not: its PNG error handler jumps into a frame
    that has already returned, its JPEG error handler returns to a library that
    then carries on with broken state, and its GIF decoder trusts the code size
    and the codes it reads (it writes past its tables and loops through codes
    that name each other). Here a library error jumps straight out of the
    decoding, over no object with a destructor, and the GIF codes are checked.

    - A file whose structure is broken, whose dimensions are not accepted by
      LeitorFoto::dimensoesAceitas, or whose data the library rejects gives an
      invalid image; so does a JPEG of more than 100 scans (each one is another
      pass over the whole image).
    - A JPEG cut short keeps the rows it holds and the rest is filled as the
      library fills it (mid grey); a GIF cut short keeps the pixels it holds and
      the rest is transparent (black when the GIF has no transparent colour).

    Plain functions; any thread; they lock nothing and keep no state.
*/
struct DecodificadorFoto
{
    /** A PNG: ARGB when it has alpha or a transparent colour, else RGB. */
    static juce::Image png (const void* dados, size_t tamanho);

    /** A JPEG, always RGB. */
    static juce::Image jpeg (const void* dados, size_t tamanho);

    /** The first image of a GIF, sized by its image descriptor: ARGB when a
        transparent colour is set before it, else RGB. */
    static juce::Image gif (const void* dados, size_t tamanho);
};
