#pragma once

#include <juce_core/juce_core.h>

/**
    The one rule from a name to a preset file, shared by the save, the check for
    an existing preset, the MIDI "preset:=" action and deleting.

    A typed name is cleaned into a preset name: blanks trimmed, the characters a
    file name cannot hold removed (juce::File::createLegalFileName: quotes, "#",
    "@", ",", ";", ":", angle brackets, "*", "^", "|", "?", slashes), cut to 128
    characters and to what a file name of 255 bytes holds with the extension,
    trimmed again. Dots and blanks at the end go (Windows drops them itself),
    and a name whose part before its first dot is a Windows device (CON, PRN,
    AUX, NUL, COM1-COM9, LPT1-LPT9, any letter case) gets an underscore after
    that word ("CON" -> "CON_", "nul.txt" -> "nul_.txt"): the same name on
    every system, so a presets folder moves between machines. Nothing is left
    for a name that is empty, made only of dots ("." and ".." are folders, not
    presets) or holds a control character. A leading "~" is an ordinary
    character.

    A preset name is a name the cleaning leaves as it is; its file is built by
    hand as folder + separator + name + ".corvset", never through
    juce::File::getChildFile, which reads "~", "/" and ".." as paths of their own.

    Plain functions; any thread; no state.
*/
struct NomePreset
{
    /** The extension of preset files, with its dot. */
    static const char* const extensao;

    /** The preset name a typed or outside name is saved under; empty when the
        name gives none. */
    static juce::String limpar (const juce::String& digitado);

    /** The file of the preset name in the folder; an invalid File when the folder
        is invalid or nome is not a preset name (limpar would change it). */
    static juce::File arquivo (const juce::File& pasta, const juce::String& nome);
};
