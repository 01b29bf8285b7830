#include "DecodificadorFoto.h"
#include "LeitorFoto.h"

#include <climits>
#include <csetjmp>
#include <cstring>
#include <vector>
#include <png.h>

namespace
{
    /** What the decoding keeps across libpng's calls: only plain data, so that
        a jump out of the library skips no destructor. */
    struct LeituraPng
    {
        const juce::uint8* dados;
        size_t tamanho, posicao;
        png_structp png;
        png_infop info;
        png_uint_32 largura, altura;
        bool comAlfa;
        size_t bytesPorLinha;
    };

    void lerBytes (png_structp png, png_bytep destino, png_size_t n)
    {
        auto& l = *static_cast<LeituraPng*> (png_get_io_ptr (png));

        if (n > l.tamanho - l.posicao)
            png_error (png, "curto");

        std::memcpy (destino, l.dados + l.posicao, n);
        l.posicao += n;
    }

    // libpng's errors jump back to the setjmp of whichever of the two steps
    // below is running. Each step holds nothing but plain values, and the image
    // the rows go into lives in the caller, whose frame no jump crosses.

    /** Reads the header and sets the transformations that give the framework's
        pixel layout; false on any library error or on dimensions not accepted. */
    bool lerCabecalho (LeituraPng& l)
    {
        if (setjmp (png_jmpbuf (l.png)) != 0)
            return false;

        png_set_read_fn (l.png, &l, lerBytes);
        png_read_info (l.png, l.info);

        int bits = 0, tipo = 0;
        png_get_IHDR (l.png, l.info, &l.largura, &l.altura, &bits, &tipo, nullptr, nullptr, nullptr);

        if (! LeitorFoto::dimensoesAceitas ((int) juce::jmin (l.largura, (png_uint_32) INT_MAX),
                                            (int) juce::jmin (l.altura, (png_uint_32) INT_MAX)))
            return false;

        png_bytep alfaTrns = nullptr;
        int numeroTrns = 0;
        png_color_16p corTrns = nullptr;
        png_get_tRNS (l.png, l.info, &alfaTrns, &numeroTrns, &corTrns);
        l.comAlfa = (tipo & PNG_COLOR_MASK_ALPHA) != 0 || numeroTrns != 0;

        if (bits == 16)
            png_set_strip_16 (l.png);

        if (tipo == PNG_COLOR_TYPE_PALETTE || bits < 8 || png_get_valid (l.png, l.info, PNG_INFO_tRNS))
            png_set_expand (l.png);

        if (tipo == PNG_COLOR_TYPE_GRAY || tipo == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb (l.png);

        // The image's own byte order: blue, green, red (and alpha) on every
        // platform this builds for; no alpha filler for an opaque image.
        png_set_bgr (l.png);

        if (l.comAlfa)
            png_set_add_alpha (l.png, 0xff, PNG_FILLER_AFTER);
        else
            png_set_strip_alpha (l.png);

        png_set_interlace_handling (l.png);
        png_read_update_info (l.png, l.info);
        l.bytesPorLinha = png_get_rowbytes (l.png, l.info);
        return true;
    }

    /** Decodes every row into the given row pointers; false on any library error. */
    bool lerLinhas (LeituraPng& l, png_bytepp linhas)
    {
        if (setjmp (png_jmpbuf (l.png)) != 0)
            return false;

        png_read_image (l.png, linhas);
        return true;
    }
}

juce::Image DecodificadorFoto::png (const void* dados, size_t tamanho)
{
    LeituraPng l {};
    l.dados = static_cast<const juce::uint8*> (dados);
    l.tamanho = tamanho;
    l.png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr,
                                    [] (png_structp p, png_const_charp) { png_longjmp (p, 1); },
                                    [] (png_structp, png_const_charp) {});

    if (l.png == nullptr)
        return {};

    l.info = png_create_info_struct (l.png);

    const struct Fim
    {
        LeituraPng& l;
        ~Fim() { png_destroy_read_struct (&l.png, l.info != nullptr ? &l.info : nullptr, nullptr); }
    } fim { l };

    if (l.info == nullptr || ! lerCabecalho (l))
        return {};

    juce::Image imagem (l.comAlfa ? juce::Image::ARGB : juce::Image::RGB, (int) l.largura, (int) l.altura, false);

    {
        const juce::Image::BitmapData pixels (imagem, juce::Image::BitmapData::writeOnly);

        if (l.bytesPorLinha != (size_t) pixels.pixelStride * l.largura)
            return {};

        std::vector<png_bytep> linhas (l.altura);

        for (png_uint_32 y = 0; y < l.altura; ++y)
            linhas[y] = pixels.getLinePointer ((int) y);

        if (! lerLinhas (l, linhas.data()))
            return {};

        if (l.comAlfa)
            for (int y = 0; y < (int) l.altura; ++y)
            {
                auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

                for (png_uint_32 x = 0; x < l.largura; ++x)
                    p[x].premultiply();
            }
    }

    return imagem;
}
