#include "Plataforma.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <cstdio>
 #include <string>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

#if JUCE_WINDOWS
 #include <string>
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <cerrno>
 #include <climits>
 #include <cstdlib>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
    bool ehRaizOuInvalida (const juce::File& pasta)
    {
        return pasta == juce::File() || pasta.getParentDirectory() == pasta;
    }

   #if JUCE_WINDOWS
    /** The path in the form Windows takes as it stands ("\\?\C:\..." or
        "\\?\UNC\server\..."): no name in it is read as a device, as "COM1",
        "CON" or "nul.png" in any folder otherwise are. That form resolves no "."
        or "..", so they are resolved here. Empty for anything but a path from a
        drive or a server (the "\\.\" device form among them). */
    std::wstring caminhoLiteral (const juce::File& arquivo)
    {
        const auto caminho = arquivo.getFullPathName().replaceCharacter ('/', '\\');

        if (caminho.startsWith ("\\\\?\\"))
            return caminho.toWideCharPointer();

        juce::String raiz, resto;
        int fixas = 0;

        if (caminho.startsWith ("\\\\") && ! caminho.startsWith ("\\\\.\\"))
        {
            raiz = "\\\\?\\UNC\\";
            resto = caminho.substring (2);
            fixas = 2;  // the server and its share
        }
        else if (caminho.length() >= 3 && juce::CharacterFunctions::isLetter (caminho[0])
                 && caminho[1] == ':' && caminho[2] == '\\')
        {
            raiz = "\\\\?\\" + caminho.substring (0, 3);
            resto = caminho.substring (3);
        }
        else
        {
            return {};
        }

        juce::StringArray partes;

        for (const auto& parte : juce::StringArray::fromTokens (resto, "\\", {}))
        {
            if (parte.isEmpty() || parte == ".")
                continue;

            if (parte == "..")
            {
                if (partes.size() > fixas)
                    partes.remove (partes.size() - 1);

                continue;
            }

            partes.add (parte);
        }

        return (raiz + partes.joinIntoString ("\\")).toWideCharPointer();
    }

    bool ehAusencia (DWORD erro) noexcept
    {
        return erro == ERROR_FILE_NOT_FOUND || erro == ERROR_PATH_NOT_FOUND || erro == ERROR_INVALID_NAME
            || erro == ERROR_BAD_PATHNAME || erro == ERROR_BAD_NETPATH || erro == ERROR_BAD_NET_NAME;
    }
   #endif

   #if JUCE_LINUX || JUCE_BSD
    /** The desktop's trash of this user: $XDG_DATA_HOME/Trash, or
        ~/.local/share/Trash when that variable is unset or unusable; an invalid
        File without a home folder. */
    juce::File pastaLixeiraDesktop()
    {
        const auto dados = Plataforma::pastaDeVariavel ("XDG_DATA_HOME");

        if (dados != juce::File())
            return dados.getChildFile ("Trash");

        const auto casa = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        return ehRaizOuInvalida (casa) ? juce::File() : casa.getChildFile (".local/share/Trash");
    }

    /** An absolute path as a trash info file's Path: every byte of its UTF-8
        outside the unreserved characters and "/" written as %XX. */
    std::string codificarCaminho (const juce::String& caminho)
    {
        static const char* const hex = "0123456789ABCDEF";
        std::string saida;

        for (auto* p = caminho.toRawUTF8(); *p != 0; ++p)
        {
            const auto c = (unsigned char) *p;
            const auto livre = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                            || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';

            if (livre)
            {
                saida += (char) c;
            }
            else
            {
                saida += '%';
                saida += hex[c >> 4];
                saida += hex[c & 15];
            }
        }

        return saida;
    }

    /** True when something (even a dangling link) is at this path. */
    bool ocupado (const juce::File& caminho)
    {
        struct stat info;
        return ::lstat (caminho.getFullPathName().toRawUTF8(), &info) == 0;
    }

    /** The n-th name tried for an entry of the trash: the file's own name, then
        "name.2.ext", "name.3.ext" and so on, as the desktops do. */
    juce::String nomeNaLixeira (const juce::File& arquivo, int n)
    {
        if (n == 1)
            return arquivo.getFileName();

        return arquivo.getFileNameWithoutExtension() + "." + juce::String (n) + arquivo.getFileExtension();
    }

    /** Creates the info file only when no file of that name exists, and writes
        it whole; 1: written, 0: the name is taken, -1: it could not be written. */
    int reservarInfo (const juce::File& info, const std::string& texto)
    {
        const auto caminho = info.getFullPathName();
        const auto fd = ::open (caminho.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

        if (fd < 0)
            return errno == EEXIST ? 0 : -1;

        size_t escritos = 0;

        while (escritos < texto.size())
        {
            const auto n = ::write (fd, texto.data() + escritos, texto.size() - escritos);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                break;

            escritos += (size_t) n;
        }

        const auto fechou = ::close (fd) == 0;

        if (escritos == texto.size() && fechou)
            return 1;

        ::unlink (caminho.toRawUTF8());
        return -1;
    }

    /** Moves a file or folder into the desktop's trash the way file managers
        do, so theirs can list and restore it: the info file first, created
        exclusively under a free name (so two deletions never share one), then
        the entry itself under the same name. When the move fails the info file
        goes again and the original stays where it was. */
    bool moverParaLixeiraDesktop (const juce::File& arquivo)
    {
        const auto lixeira = pastaLixeiraDesktop();

        if (lixeira == juce::File())
            return false;

        const auto arquivos = lixeira.getChildFile ("files");
        const auto infos = lixeira.getChildFile ("info");

        if (! arquivos.createDirectory().wasOk() || ! infos.createDirectory().wasOk())
            return false;

        const auto texto = "[Trash Info]\nPath=" + codificarCaminho (arquivo.getFullPathName())
                         + "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S").toStdString()
                         + "\n";

        for (int n = 1; n <= 10000; ++n)
        {
            const auto nome = nomeNaLixeira (arquivo, n);
            const auto destino = Plataforma::filho (arquivos, nome);
            const auto info = Plataforma::filho (infos, nome + ".trashinfo");

            if (ocupado (destino))
                continue;

            const auto reserva = reservarInfo (info, texto);

            if (reserva < 0)
                return false;

            if (reserva == 0)
                continue;

            // Someone put an entry without info there meanwhile: next name.
            if (ocupado (destino))
            {
                info.deleteFile();
                continue;
            }

            const auto origem = arquivo.getFullPathName();

            if (::rename (origem.toRawUTF8(), destino.getFullPathName().toRawUTF8()) == 0)
                return true;

            // The trash is on another disk: a file is copied over, then removed.
            if (errno == EXDEV && arquivo.existsAsFile())
            {
                if (arquivo.copyFileTo (destino) && arquivo.deleteFile())
                    return true;

                if (arquivo.existsAsFile())
                    destino.deleteFile();
            }

            info.deleteFile();
            return false;
        }

        return false;
    }
   #endif
}

juce::File Plataforma::pastaDeVariavel (const char* nome)
{
    const auto valor = juce::SystemStats::getEnvironmentVariable (nome, {}).trim();

    if (valor.isEmpty() || ! juce::File::isAbsolutePath (valor))
        return {};

    const juce::File pasta (valor);
    return ehRaizOuInvalida (pasta) ? juce::File() : pasta;
}

juce::File Plataforma::filho (const juce::File& pasta, const juce::String& nome)
{
    return juce::File (pasta.getFullPathName() + juce::File::getSeparatorString() + nome);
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
    return moverParaLixeiraDesktop (arquivo);
   #else
    // Windows: the shell's file operation with undo allowed, which is the
    // recycle bin; no dialog is ever shown.
    return arquivo.moveToTrash();
   #endif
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

//==============================================================================
Plataforma::ArquivoDeDisco::ArquivoDeDisco (const juce::File& arquivo)
{
    if (arquivo == juce::File())
        return;

   #if JUCE_WINDOWS
    const auto caminho = caminhoLiteral (arquivo);

    if (caminho.empty())
    {
        estado = Abertura::recusado;
        return;
    }

    // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS: refused.
    const auto h = CreateFileW (caminho.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);

    if (h == INVALID_HANDLE_VALUE)
    {
        estado = ehAusencia (GetLastError()) ? Abertura::ausente : Abertura::recusado;
        return;
    }

    handle = h;
    BY_HANDLE_FILE_INFORMATION info {};

    if (GetFileType (h) != FILE_TYPE_DISK || ! GetFileInformationByHandle (h, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    {
        estado = Abertura::recusado;
        return;
    }

    bytes = ((juce::uint64) info.nFileSizeHigh << 32) | (juce::uint64) info.nFileSizeLow;
    estado = Abertura::aberto;
   #else
    // O_NONBLOCK: opening a FIFO must not wait for a writer. The type and size
    // are checked on the open descriptor, so the file cannot be swapped between
    // the check and the read.
    fd = ::open (arquivo.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
    {
        estado = (errno == ENOENT || errno == ENOTDIR) ? Abertura::ausente : Abertura::recusado;
        return;
    }

    struct stat info {};

    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size < 0)
    {
        estado = Abertura::recusado;
        return;
    }

    bytes = (juce::uint64) info.st_size;
    estado = Abertura::aberto;
   #endif
}

Plataforma::ArquivoDeDisco::~ArquivoDeDisco()
{
   #if JUCE_WINDOWS
    if (handle != nullptr)
        CloseHandle (handle);
   #else
    if (fd >= 0)
        ::close (fd);
   #endif
}

juce::int64 Plataforma::ArquivoDeDisco::ler (void* destino, size_t n) noexcept
{
    if (estado != Abertura::aberto)
        return -1;

   #if JUCE_WINDOWS
    DWORD lidos = 0;

    if (! ReadFile (handle, destino, (DWORD) juce::jmin (n, (size_t) (1u << 30)), &lidos, nullptr))
        return -1;

    return (juce::int64) lidos;
   #else
    for (;;)
    {
        const auto lidos = ::read (fd, destino, n);

        if (lidos < 0 && errno == EINTR)
            continue;

        return (juce::int64) lidos;
    }
   #endif
}

bool Plataforma::existeSemSerLink (const juce::File& caminho)
{
   #if JUCE_WINDOWS
    const auto literal = caminhoLiteral (caminho);

    if (literal.empty())
        return false;

    const auto atributos = GetFileAttributesW (literal.c_str());
    return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
   #else
    struct stat info;
    return ::lstat (caminho.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISLNK (info.st_mode);
   #endif
}

juce::File Plataforma::caminhoReal (const juce::File& caminho)
{
   #if JUCE_WINDOWS
    const auto literal = caminhoLiteral (caminho);

    if (literal.empty())
        return {};

    // No access right asked: the links are followed to the file and nothing of
    // it is read. Folders open only with FILE_FLAG_BACKUP_SEMANTICS.
    const auto h = CreateFileW (literal.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (h == INVALID_HANDLE_VALUE)
        return {};

    std::wstring final;

    if (GetFileType (h) == FILE_TYPE_DISK)
    {
        final.resize (MAX_PATH);
        auto n = GetFinalPathNameByHandleW (h, final.data(), (DWORD) final.size(), FILE_NAME_NORMALIZED);

        if (n >= final.size())
        {
            final.resize (n + 1);
            n = GetFinalPathNameByHandleW (h, final.data(), (DWORD) final.size(), FILE_NAME_NORMALIZED);
        }

        final.resize (n < final.size() ? n : 0);
    }

    CloseHandle (h);

    if (final.empty())
        return {};

    auto texto = juce::String (final.c_str());

    if (texto.startsWith ("\\\\?\\UNC\\"))
        texto = "\\\\" + texto.substring (8);
    else if (texto.startsWith ("\\\\?\\"))
        texto = texto.substring (4);

    return juce::File::isAbsolutePath (texto) ? juce::File (texto) : juce::File();
   #else
    char resolvido[PATH_MAX];

    if (::realpath (caminho.getFullPathName().toRawUTF8(), resolvido) == nullptr)
        return {};

    return juce::File (juce::String::fromUTF8 (resolvido));
   #endif
}
