#include "LeitorFoto.h"
#include "DecodificadorFoto.h"
#include "LeituraLimitada.h"
#include "Plataforma.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace
{
    /** The path with every link resolved, or an invalid File when it does not
        exist. Nothing of the file is read: on Windows a photo named "COM1" would
        otherwise be read as a shortcut, from the serial port, for ever. */
    juce::File caminhoReal (const juce::File& f)
    {
        return Plataforma::caminhoReal (f);
    }

    /** Whether alvo and every folder between it and pasta exist and none is a
        link: then alvo lies inside pasta wherever pasta itself leads. */
    bool semLinksAte (const juce::File& pasta, const juce::File& alvo)
    {
        for (auto f = alvo; f != pasta; f = f.getParentDirectory())
            if (! f.isAChildOf (pasta) || ! Plataforma::existeSemSerLink (f))
                return false;

        return true;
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

namespace
{
    /** The image at half its width and height (rounded down), each pixel the
        mean of a block of four (premultiplied, as the framework keeps them). */
    juce::Image metade (const juce::Image& origem)
    {
        const auto fonte = origem.convertedToFormat (origem.hasAlphaChannel() ? juce::Image::ARGB : juce::Image::RGB);
        const int w = fonte.getWidth() / 2, h = fonte.getHeight() / 2;
        juce::Image destino (fonte.getFormat(), w, h, false);
        const juce::Image::BitmapData de (fonte, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData para (destino, juce::Image::BitmapData::writeOnly);
        const int canais = fonte.getFormat() == juce::Image::ARGB ? 4 : 3;

        for (int y = 0; y < h; ++y)
        {
            const auto* a = de.getLinePointer (2 * y);
            const auto* b = de.getLinePointer (2 * y + 1);
            auto* d = para.getLinePointer (y);

            for (int x = 0; x < w; ++x)
            {
                const auto* pa = a + 2 * x * de.pixelStride;
                const auto* pb = b + 2 * x * de.pixelStride;
                auto* pd = d + x * para.pixelStride;

                for (int c = 0; c < canais; ++c)
                    pd[c] = (juce::uint8) ((pa[c] + pa[c + de.pixelStride] + pb[c] + pb[c + de.pixelStride] + 2) / 4);
            }
        }

        return destino;
    }
}

juce::File LeitorFoto::resolver (const juce::File& pasta, const juce::String& nome)
{
    const auto& texto = nome;

    // File::getChildFile takes "/x", "~/x" and "C:\x" as they stand and follows "../".
    if (texto.isEmpty() || juce::File::isAbsolutePath (texto) || texto.startsWithChar ('~')
        || texto.startsWithChar ('/') || texto.startsWithChar ('\\') || texto.containsChar (':'))
        return {};

    // The usual case, a photo in the sheet's folder or below it with no link on
    // the way, needs no resolving of the folder's own path: realpath reads each
    // of its components, and that was a third of a scan.
    const auto direto = pasta.getChildFile (texto);

    if (direto.isAChildOf (pasta) && semLinksAte (pasta, direto))
        return direto;

    const auto base = caminhoReal (pasta);
    const auto alvo = caminhoReal (direto);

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
    return carregarArquivo (resolver (pasta, nome));
}

bool LeitorFoto::dimensoesAceitas (int largura, int altura)
{
    return largura > 0 && altura > 0 && largura <= ladoMaximo && altura <= ladoMaximo
        && (juce::int64) largura * altura <= pixelsMaximos;
}

bool LeitorFoto::dimensoesDoArquivo (const juce::File& arquivo, int& largura, int& altura)
{
    largura = altura = 0;
    juce::MemoryBlock inicio;

    if (arquivo == juce::File())
        return false;

    // A PNG or GIF gives its size in its first bytes; only a JPEG with a long
    // preview before its frame needs more.
    for (auto bytes : { (size_t) 4096, bytesCabecalho })
    {
        if (! LeituraLimitada::lerInicio (arquivo, bytes, inicio))
            return false;

        if (dimensoes (inicio.getData(), inicio.getSize(), largura, altura))
            return true;

        if (inicio.getSize() < bytes)
            return false;
    }

    return false;
}

int LeitorFoto::alturaGuardada (int largura, int altura, bool ehAmp, float escala)
{
    if (largura <= 0 || altura <= 0)
        return altura;

    auto maior = alturaMaximaCartao;

    // An amplifier's photo fills its slot's width, up to the slot's height.
    if (ehAmp)
        maior = juce::jmax (maior, juce::jmin (alturaMaximaAmp, larguraMaximaAmp * (float) altura / (float) largura));

    return juce::jmin (altura, (int) std::ceil (maior * juce::jmax (1.0f, escala)));
}

juce::Image LeitorFoto::reduzir (const juce::Image& foto, int alturaGuardada)
{
    if (! foto.isValid() || alturaGuardada <= 0 || foto.getHeight() <= alturaGuardada)
        return foto;

    const auto razao = (double) foto.getWidth() / (double) foto.getHeight();
    const auto largura = juce::jmax (1, juce::roundToInt (alturaGuardada * razao));
    auto imagem = foto;

    // The framework's resampling reads only the two by two pixels around each
    // point: a step of more than a half would skip pixels and alias the photo's
    // detail. Halving by averaging each block of four first keeps it.
    while (imagem.getHeight() >= 2 * alturaGuardada && imagem.getWidth() >= 2 * largura)
        imagem = metade (imagem);

    if (imagem.getWidth() == largura && imagem.getHeight() == alturaGuardada)
        return imagem;

    return imagem.rescaled (largura, alturaGuardada, juce::Graphics::highResamplingQuality);
}

juce::Image LeitorFoto::carregarArquivo (const juce::File& arquivo)
{
    if (arquivo == juce::File())
        return {};

    juce::MemoryBlock dados;

    if (LeituraLimitada::lerBytes (arquivo, tamanhoMaximo, dados) != LeituraLimitada::Resultado::lido)
        return {};

    return decodificar (dados.getData(), dados.getSize());
}

juce::Image LeitorFoto::decodificar (const void* dados, size_t tamanho)
{
    int largura = 0, altura = 0;

    if (! dimensoes (dados, tamanho, largura, altura) || ! dimensoesAceitas (largura, altura))
        return {};

    // dimensoes has told the three formats apart by their signatures.
    auto* d = static_cast<const juce::uint8*> (dados);

    if (d[0] == 0x89)
        return DecodificadorFoto::png (dados, tamanho);

    if (d[0] == 'G')
        return DecodificadorFoto::gif (dados, tamanho);

    return DecodificadorFoto::jpeg (dados, tamanho);
}
