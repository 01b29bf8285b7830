/*
 * Turns a photo name into a decoded image through a chain of checks, where a failure ends in an
 * invalid File or image. The name is tied to an existing file inside the sheet's folder, the file
 * is read into memory under a size cap, and its width and height are taken from the raw header.
 * The framework's decoder runs last, on those same bytes, so a small file that declares a huge
 * image is turned down before a bitmap is allocated for it.
 */
#include "LeitorFoto.h"
#include "LeituraLimitada.h"

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
#endif

namespace
{
    /** The path with every link resolved, or an invalid File when it does not exist. */
    juce::File caminhoReal (const juce::File& f)
    {
       #if JUCE_WINDOWS
        return f.exists() ? f.getLinkedTarget() : juce::File();
       #else
        char resolvido[PATH_MAX];

        // realpath fails for a path that does not exist, so a missing file becomes an invalid
        // File, which resolver refuses.
        if (::realpath (f.getFullPathName().toRawUTF8(), resolvido) == nullptr)
            return {};

        return juce::File (juce::String::fromUTF8 (resolvido));
       #endif
    }

    int grandeEndian16 (const juce::uint8* p) noexcept { return (p[0] << 8) | p[1]; }
    int pequenoEndian16 (const juce::uint8* p) noexcept { return p[0] | (p[1] << 8); }

    juce::int64 grandeEndian32 (const juce::uint8* p) noexcept
    {
        // Widened before shifting: a first byte of 0x80 or more moved 24 places would not fit a
        // 32-bit int.
        return ((juce::int64) p[0] << 24) | ((juce::int64) p[1] << 16) | ((juce::int64) p[2] << 8) | (juce::int64) p[3];
    }

    bool dimensoesJpeg (const juce::uint8* d, size_t n, int& largura, int& altura)
    {
        size_t i = 2;

        while (i + 4 <= n)
        {
            if (d[i] != 0xff)
                return false;

            const auto marcador = d[i + 1];

            if (marcador == 0xff) { ++i; continue; }                       // fill byte
            if (marcador == 0xd8 || (marcador >= 0xd0 && marcador <= 0xd7) || marcador == 0x01)
            {
                i += 2;
                continue;
            }

            if (marcador == 0xd9 || marcador == 0xda)                      // end, or scan before a frame
                return false;

            const auto comprimento = (size_t) grandeEndian16 (d + i + 2);

            if (comprimento < 2)
                return false;

            const bool inicioDeQuadro = marcador >= 0xc0 && marcador <= 0xcf
                                     && marcador != 0xc4 && marcador != 0xc8 && marcador != 0xcc;

            if (inicioDeQuadro)
            {
                if (i + 9 > n)
                    return false;

                altura = grandeEndian16 (d + i + 5);
                largura = grandeEndian16 (d + i + 7);
                return true;
            }

            // The length counts its own two bytes but not the marker's: a segment at 2 with length
            // 16 puts the next marker at 20.
            i += 2 + comprimento;
        }

        return false;
    }

    /** The framework sizes a GIF image by its first image descriptor, not by
        the screen size of the header. */
    bool dimensoesGif (const juce::uint8* d, size_t n, int& largura, int& altura)
    {
        size_t i = 13;

        // Skips the global colour table when the flag bit announces one: low bits 7 give 2 << 7 =
        // 256 colours, so 768 bytes and i = 781.
        if ((d[10] & 0x80) != 0)
            i += 3u * (2u << (d[10] & 7));

        while (i < n)
        {
            if (d[i] == 0x2c)
            {
                if (i + 9 > n)
                    return false;

                largura = pequenoEndian16 (d + i + 5);
                altura = pequenoEndian16 (d + i + 7);
                return true;
            }

            if (d[i] != 0x21 || i + 2 >= n)
                return false;

            i += 2; // extension introducer and label, then sub-blocks up to an empty one

            // A sub-block is a count byte plus that many bytes. A count that carries i past n ends
            // both loops, and the result is false.
            while (i < n && d[i] != 0)
                i += 1u + d[i];

            ++i;
        }

        return false;
    }
}

juce::File LeitorFoto::resolver (const juce::File& pasta, const juce::String& nome)
{
    const auto& texto = nome;

    // File::getChildFile takes "/x", "~/x" and "C:\x" as they stand and follows "../".
    if (texto.isEmpty() || juce::File::isAbsolutePath (texto) || texto.startsWithChar ('~')
        || texto.startsWithChar ('/') || texto.startsWithChar ('\\') || texto.containsChar (':'))
        return {};

    const auto base = caminhoReal (pasta);
    // A link is compared by its target, so one that leads outside fails isAChildOf; so does ".",
    // the folder itself.
    const auto alvo = caminhoReal (pasta.getChildFile (texto));

    if (base == juce::File() || alvo == juce::File() || ! alvo.isAChildOf (base))
        return {};

    return alvo;
}

bool LeitorFoto::dimensoes (const void* dados, size_t n, int& largura, int& altura)
{
    auto* d = static_cast<const juce::uint8*> (dados);
    largura = altura = 0;

    static const juce::uint8 png[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

    if (n >= 24 && std::memcmp (d, png, sizeof (png)) == 0 && std::memcmp (d + 12, "IHDR", 4) == 0)
    {
        const auto w = grandeEndian32 (d + 16), h = grandeEndian32 (d + 20);
        // The header can state up to 4294967295; the clamp keeps the value positive in an int, so
        // carregar still finds it over ladoMaximo.
        largura = (int) juce::jmin (w, (juce::int64) std::numeric_limits<int>::max());
        altura = (int) juce::jmin (h, (juce::int64) std::numeric_limits<int>::max());
        return true;
    }

    if (n >= 13 && (std::memcmp (d, "GIF87a", 6) == 0 || std::memcmp (d, "GIF89a", 6) == 0))
        return dimensoesGif (d, n, largura, altura);

    if (n >= 4 && d[0] == 0xff && d[1] == 0xd8)
        return dimensoesJpeg (d, n, largura, altura);

    return false;
}

juce::Image LeitorFoto::carregar (const juce::File& pasta, const juce::String& nome)
{
    const auto arquivo = resolver (pasta, nome);

    if (arquivo == juce::File())
        return {};

    juce::MemoryBlock dados;

    if (LeituraLimitada::lerBytes (arquivo, tamanhoMaximo, dados) != LeituraLimitada::Resultado::lido)
        return {};

    int largura = 0, altura = 0;

    // A readable header can still state zero. The side limit alone is not enough: 8192 x 8192
    // meets it, but its 67108864 pixels exceed the 36000000 allowed.
    if (! dimensoes (dados.getData(), dados.getSize(), largura, altura)
        || largura <= 0 || altura <= 0 || largura > ladoMaximo || altura > ladoMaximo
        || (juce::int64) largura * altura > pixelsMaximos)
        return {};

    return juce::ImageFileFormat::loadFrom (dados.getData(), dados.getSize());
}
