#pragma once

#include <juce_core/juce_core.h>

/**
    The bundle identifier in the text of a bundle's "Contents/Info.plist", read
    the way the catalogue needs it to tell the maker's bundles from others'. A
    plain text search, not a property-list parser: the first
    "<key>CFBundleIdentifier</key>", then the next "<string>...</string>".
    Anyone can write the file, so it is only an identity check, never a
    security one. Pure function; any thread.
*/
struct LeitorPlist
{
    /** The identifier with blanks trimmed, or empty when the bytes are not
        UTF-8 text (see LeituraLimitada::textoUtf8) or hold no such key and string. */
    static juce::String identificador (const void* dados, size_t tamanho);
};
