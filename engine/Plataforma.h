#pragma once

#include <juce_core/juce_core.h>

/**
    The few calls that depend on the operating system: the user's Music folder,
    the folders where pedal bundles are installed, the recycle bin and the clock
    that times the player's actions.

    Everything else in the engine and the stage goes through here, so that the
    Windows paths and their Linux counterparts live in one place. No call ever
    answers with a path at the root of the disk: an unknown base folder gives an
    invalid juce::File (or no folder at all).

    Any thread may call these; none of them locks.
*/
struct Plataforma
{
    /** The user's Music folder, or an invalid File when it cannot be found.
        Windows: the shell's "My Music" folder (CSIDL_MYMUSIC). Linux: the XDG
        music folder. */
    static juce::File pastaMusica();

    /** The folders searched for pedal bundles, in search order; each exists or not.
        Windows: "Common Files\VST3" under the shell's Program Files folder, then
        "%LOCALAPPDATA%\Programs\Common\VST3" when LOCALAPPDATA is set.
        Linux: /usr/lib/vst3 and /usr/local/lib/vst3 (replaced by the
        colon-separated list in CORVANA_VST3_SISTEMA when that variable is set),
        then "$LOCALAPPDATA/Programs/Common/VST3" when LOCALAPPDATA is set, else
        "~/.vst3". */
    static juce::Array<juce::File> pastasPedais();

    /** Moves a file or folder to the recycle bin; false when it could not, and
        then the file stays where it was.
        Windows: the shell's recycle bin, without any dialog. Linux: the
        desktop's trash, $XDG_DATA_HOME/Trash (~/.local/share/Trash when that
        variable is unset, empty or relative), with the entry in files/ and its
        info/NAME.trashinfo (original path and deletion time) so that the
        desktop lists and restores it; a name already in the trash gets the
        next free "name.N.ext". */
    static bool moverParaLixeira (const juce::File& arquivo);

    /** The high-resolution millisecond clock that times MIDI events and taps.
        Windows: the performance counter. Linux: the monotonic clock. */
    static double milissegundos() noexcept;

    /** Words that mark a computer's own sound chip in an audio device name,
        beyond the built-in microphone words every platform shares; matched
        ignoring case. Linux: ALSA's names for laptop and desktop chips
        ("HDA Intel PCH", "HD-Audio Generic", "sof-hda-dsp", ...). Elsewhere none. */
    static juce::StringArray palavrasDispositivoEmbutido();

    /** A folder given by an environment variable, or an invalid File when the
        variable is unset, empty, not an absolute path or the root of the disk. */
    static juce::File pastaDeVariavel (const char* nome);

    /** The entry called nome inside pasta, built by hand as folder + separator +
        name. A name that comes from a player or a file ("~Solo.corvset") is only
        a name here: juce::File::getChildFile would read a leading "~" as a home
        folder, a leading "/" as the root and "../" as the parent. nome must be a
        single file name (no separator). */
    static juce::File filho (const juce::File& pasta, const juce::String& nome);
};
