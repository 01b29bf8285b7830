#include "Plataforma.h"

namespace
{
    bool ehRaizOuInvalida (const juce::File& pasta)
    {
        return pasta == juce::File() || pasta.getParentDirectory() == pasta;
    }
}

juce::File Plataforma::pastaDeVariavel (const char* nome)
{
    const auto valor = juce::SystemStats::getEnvironmentVariable (nome, {}).trim();

    if (valor.isEmpty() || ! juce::File::isAbsolutePath (valor))
        return {};

    const juce::File pasta (valor);
    return ehRaizOuInvalida (pasta) ? juce::File() : pasta;
}

juce::File Plataforma::pastaMusica()
{
   #if JUCE_WINDOWS
    // The shell's "My Music" folder (CSIDL_MYMUSIC), wherever the user moved it.
    const auto musica = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    return ehRaizOuInvalida (musica) ? juce::File() : musica;
   #else
    // With no home folder (HOME empty or "/"), JUCE answers "/Music": that is no
    // Music folder of this user.
    if (ehRaizOuInvalida (juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
        return {};

    const auto musica = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    return ehRaizOuInvalida (musica) ? juce::File() : musica;
   #endif
}

juce::Array<juce::File> Plataforma::pastasPedais()
{
    juce::Array<juce::File> pastas;

   #if JUCE_WINDOWS
    // The shell's Program Files folder (CSIDL_PROGRAM_FILES): the 64-bit one, as
    // this is a 64-bit program.
    const auto programas = juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory);

    if (! ehRaizOuInvalida (programas))
        pastas.add (programas.getChildFile ("Common Files").getChildFile ("VST3"));

    const auto local = pastaDeVariavel ("LOCALAPPDATA");

    if (local != juce::File())
        pastas.add (local.getChildFile ("Programs").getChildFile ("Common").getChildFile ("VST3"));
   #else
    if (juce::SystemStats::getEnvironmentVariable ("CORVANA_VST3_SISTEMA", "\x01") != "\x01")
    {
        for (auto& texto : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("CORVANA_VST3_SISTEMA", {}), ":", {}))
            if (juce::File::isAbsolutePath (texto) && ! ehRaizOuInvalida (juce::File (texto)))
                pastas.add (juce::File (texto));
    }
    else
    {
        pastas.add (juce::File ("/usr/lib/vst3"));
        pastas.add (juce::File ("/usr/local/lib/vst3"));
    }

    if (juce::SystemStats::getEnvironmentVariable ("LOCALAPPDATA", {}).isNotEmpty())
    {
        // Set but unusable (relative, or the root of the disk): no folder at all.
        const auto local = pastaDeVariavel ("LOCALAPPDATA");

        if (local != juce::File())
            pastas.add (local.getChildFile ("Programs").getChildFile ("Common").getChildFile ("VST3"));
    }
    else
    {
        const auto casa = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        if (! ehRaizOuInvalida (casa))
            pastas.add (casa.getChildFile (".vst3"));
    }
   #endif

    return pastas;
}

bool Plataforma::moverParaLixeira (const juce::File& arquivo)
{
    if (! arquivo.exists())
        return false;

   #if JUCE_LINUX || JUCE_BSD
    // JUCE only moves a file to the trash when the trash folder already exists.
    const auto casa = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (ehRaizOuInvalida (casa))
        return false;

    casa.getChildFile (".local/share/Trash/files").createDirectory();
   #endif

    // Windows: the shell's file operation with undo allowed, which is the
    // recycle bin; no dialog is ever shown.
    return arquivo.moveToTrash();
}

double Plataforma::milissegundos() noexcept
{
    // Windows: QueryPerformanceCounter; Linux: the monotonic clock.
    return juce::Time::getMillisecondCounterHiRes();
}

juce::StringArray Plataforma::palavrasDispositivoEmbutido()
{
   #if JUCE_LINUX || JUCE_BSD
    // ALSA names a laptop's own microphone after its sound chip, never with
    // "Built-in" or "Microphone": without these it would be unmuted into the
    // laptop's own speakers.
    return { "HDA Intel", "HDA ATI", "HD-Audio", "sof-hda", "PCH" };
   #else
    return {};
   #endif
}
