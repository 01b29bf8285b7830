#include "ArquivoLimitado.h"

#include <algorithm>
#include <cstring>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

bool ArquivoLimitado::ler (const juce::File& arquivo, size_t limite, juce::MemoryBlock& destino)
{
    destino.reset();

   #if JUCE_WINDOWS
    if (! arquivo.existsAsFile() || arquivo.getSize() < 0 || (juce::uint64) arquivo.getSize() > limite)
        return false;

    juce::FileInputStream entrada (arquivo);

    if (! entrada.openedOk())
        return false;

    const auto lidos = entrada.readIntoMemoryBlock (destino, (ssize_t) limite + 1);

    if (lidos > limite)
    {
        destino.reset();
        return false;
    }

    return true;
   #else
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    // The type is checked on the open descriptor, so a file swapped for a FIFO
    // after a check by name cannot slip through.
    const int fd = ::open (arquivo.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return false;

    struct stat info {};
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0
              && (juce::uint64) info.st_size <= (juce::uint64) limite;

    if (ok)
    {
        // The size may change while reading: never take more than the cap.
        destino.setSize ((size_t) info.st_size);
        size_t total = 0;

        while (ok)
        {
            char resto[1];
            const auto livre = destino.getSize() - total;
            const auto n = livre > 0 ? ::read (fd, static_cast<char*> (destino.getData()) + total, livre)
                                     : ::read (fd, resto, 1);

            if (n < 0)
            {
                ok = (errno == EINTR);
                continue;
            }

            if (n == 0)
                break;

            if (livre == 0)
                ok = false; // grew past what fstat said
            else
                total += (size_t) n;
        }

        destino.setSize (total);
    }

    ::close (fd);

    if (! ok)
        destino.reset();

    return ok;
   #endif
}

bool ArquivoLimitado::comecaCom (const juce::File& arquivo, const void* prefixo, size_t tamanho)
{
    juce::HeapBlock<char> inicio (tamanho);

   #if JUCE_WINDOWS
    juce::FileInputStream entrada (arquivo);

    return arquivo.existsAsFile() && entrada.openedOk()
        && entrada.read (inicio.get(), (int) tamanho) == (int) tamanho
        && std::memcmp (inicio.get(), prefixo, tamanho) == 0;
   #else
    const int fd = ::open (arquivo.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return false;

    struct stat info {};
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (juce::uint64) info.st_size >= tamanho;
    size_t total = 0;

    while (ok && total < tamanho)
    {
        const auto n = ::read (fd, inicio.get() + total, tamanho - total);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            ok = false;
        else
            total += (size_t) n;
    }

    ::close (fd);
    return ok && std::memcmp (inicio.get(), prefixo, tamanho) == 0;
   #endif
}

juce::String ArquivoLimitado::textoUtf8 (const void* dados, size_t tamanho)
{
    auto* bytes = static_cast<const char*> (dados);

    if (tamanho >= 3 && (juce::uint8) bytes[0] == 0xef && (juce::uint8) bytes[1] == 0xbb && (juce::uint8) bytes[2] == 0xbf)
    {
        bytes += 3;
        tamanho -= 3;
    }

    // The text ends at the first NUL, as it would for any C string reader.
    tamanho = (size_t) (std::find (bytes, bytes + tamanho, '\0') - bytes);

    if (tamanho == 0 || tamanho > (size_t) std::numeric_limits<int>::max())
        return {};

    // String::fromUTF8 asserts on invalid bytes and decodes them unpredictably.
    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) tamanho))
        return {};

    return juce::String::fromUTF8 (bytes, (int) tamanho);
}

juce::String ArquivoLimitado::lerTexto (const juce::File& arquivo, size_t limite)
{
    juce::MemoryBlock dados;

    if (! ler (arquivo, limite, dados))
        return {};

    return textoUtf8 (dados.getData(), dados.getSize());
}
