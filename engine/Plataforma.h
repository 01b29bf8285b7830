#pragma once

#include <juce_core/juce_core.h>

/**
    The few calls that depend on the operating system: the user's Music folder,
    the folders where pedal bundles are installed, the recycle bin, the clock
    that times the player's actions, and opening and resolving the files that
    come from outside (only regular files on disk, never a device).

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

    //==============================================================================
    // Files from outside the program (bundles, sheets and their photos, the
    // presets folder, the MIDI map): anyone can name anything there.

    /** A file opened for reading only when it is a regular file on disk, links
        followed: never a device, a pipe or a folder, and opening never waits on
        one. Windows: the path is opened in its literal "\\?\" form, so a name
        such as "COM1", "CON" or "nul.png" is a file in its folder, never the
        device of that name (and a file that really has such a name is read),
        and the handle must be a disk file (GetFileType). Linux: opened without
        blocking and checked with fstat. Closed when it goes. One thread. */
    class ArquivoDeDisco
    {
    public:
        enum class Abertura
        {
            aberto,   ///< a regular file, open
            ausente,  ///< nothing at that path
            recusado  ///< something that is not a regular file, or that cannot be opened
        };

        explicit ArquivoDeDisco (const juce::File& arquivo);
        ~ArquivoDeDisco();

        Abertura abertura() const noexcept  { return estado; }

        /** The file's size in bytes as the open file gives it; 0 unless aberto. */
        juce::uint64 tamanho() const noexcept  { return bytes; }

        /** Reads up to n bytes; the number read, 0 at the end, -1 on an error. */
        juce::int64 ler (void* destino, size_t n) noexcept;

    private:
        Abertura estado = Abertura::ausente;
        juce::uint64 bytes = 0;
       #if JUCE_WINDOWS
        void* handle = nullptr;
       #else
        int fd = -1;
       #endif

        JUCE_DECLARE_NON_COPYABLE (ArquivoDeDisco)
    };

    /** Whether something is at this path and it is not a link (Windows: not a
        reparse point, such as a symbolic link or a junction). Reads nothing of
        the file, and on Windows takes the path literally, as ArquivoDeDisco does. */
    static bool existeSemSerLink (const juce::File& caminho);

    /** The path with every link resolved, or an invalid File when nothing is
        there. Never reads the file itself (a device would never answer).
        Windows: the path taken literally and opened without any access right;
        only a disk file or folder is resolved (GetFinalPathNameByHandle), a
        shortcut file is a file like any other. Linux: realpath. */
    static juce::File caminhoReal (const juce::File& caminho);
};
