#include "DecodificadorFoto.h"
#include "LeitorFoto.h"

#include <climits>
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <jerror.h>

namespace
{
    /** What the decoding keeps across libjpeg's calls: only plain data, so that
        a jump out of the library skips no destructor. */
    struct LeituraJpeg
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr erro;
        jpeg_source_mgr fonte;
        jpeg_progress_mgr progresso;
        std::jmp_buf salto;
    };

    /** Scans read at most. Each scan of a progressive JPEG makes the library
        go over the whole image again, and a scan takes a few bytes: a small
        file could keep a decoding thread for an hour. Encoders write about ten. */
    constexpr int varredurasMaximas = 100;

    // The framework's handler returns from error_exit, and the library then
    // goes on with the state it has just found broken: this one never returns.
    void sairComErro (j_common_ptr info)
    {
        std::longjmp (reinterpret_cast<LeituraJpeg*> (info->client_data)->salto, 1);
    }

    void contarVarreduras (j_common_ptr info)
    {
        if (reinterpret_cast<j_decompress_ptr> (info)->input_scan_number > varredurasMaximas)
            sairComErro (info);
    }

    void silencio (j_common_ptr) {}
    void silencioNivel (j_common_ptr, int) {}
    void silencioTexto (j_common_ptr, char*) {}
    void nada (j_decompress_ptr) {}

    // The data is all in memory: running out of it means the file was cut
    // short. As the library's own memory source does, an end marker is given
    // then (with a warning), so the rows that are there are kept.
    boolean encherFim (j_decompress_ptr info)
    {
        static const JOCTET fim[] = { 0xff, JPEG_EOI };
        WARNMS (info, JWRN_JPEG_EOF);
        info->src->next_input_byte = fim;
        info->src->bytes_in_buffer = sizeof (fim);
        return TRUE;
    }

    void pular (j_decompress_ptr info, long n)
    {
        if (n <= 0)
            return;

        while ((size_t) n > info->src->bytes_in_buffer)
        {
            n -= (long) info->src->bytes_in_buffer;
            encherFim (info);
        }

        info->src->next_input_byte += n;
        info->src->bytes_in_buffer -= (size_t) n;
    }

    // libjpeg's errors jump back to the setjmp of whichever of the two steps
    // below is running. Each step holds nothing but plain values, and the image
    // the rows go into lives in the caller, whose frame no jump crosses.

    /** Starts the library on the data and reads the header, asking for RGB
        output as the framework does; false on any library error. */
    bool lerCabecalho (LeituraJpeg& l, const void* dados, size_t tamanho)
    {
        if (setjmp (l.salto) != 0)
            return false;

        jpeg_create_decompress (&l.info);
        l.info.client_data = &l;

        l.fonte.init_source = nada;
        l.fonte.fill_input_buffer = encherFim;
        l.fonte.skip_input_data = pular;
        l.fonte.resync_to_restart = jpeg_resync_to_restart;
        l.fonte.term_source = nada;
        l.fonte.next_input_byte = static_cast<const JOCTET*> (dados);
        l.fonte.bytes_in_buffer = tamanho;
        l.info.src = &l.fonte;
        l.progresso.progress_monitor = contarVarreduras;
        l.info.progress = &l.progresso;

        jpeg_read_header (&l.info, TRUE);
        jpeg_calc_output_dimensions (&l.info);
        l.info.out_color_space = JCS_RGB;
        return true;
    }

    /** Decodes every row into the image's pixels (linha0 the first row, passo
        bytes from one row to the next), as the framework writes them; false on
        any library error. */
    bool lerLinhas (LeituraJpeg& l, juce::uint8* linha0, int passo, int pixelStride, bool comAlfa)
    {
        if (setjmp (l.salto) != 0)
            return false;

        const auto largura = (JDIMENSION) l.info.output_width;
        JSAMPARRAY linha = (*l.info.mem->alloc_sarray) ((j_common_ptr) &l.info, JPOOL_IMAGE, largura * 3, 1);

        if (! jpeg_start_decompress (&l.info) || l.info.output_components != 3)
            return false;

        for (JDIMENSION y = 0; y < l.info.output_height; ++y)
        {
            if (jpeg_read_scanlines (&l.info, linha, 1) != 1)
                return false;

            const auto* origem = *linha;
            auto* destino = linha0 + (size_t) y * (size_t) passo;

            for (JDIMENSION x = 0; x < largura; ++x, origem += 3, destino += pixelStride)
            {
                if (comAlfa)
                {
                    reinterpret_cast<juce::PixelARGB*> (destino)->setARGB (0xff, origem[0], origem[1], origem[2]);
                    reinterpret_cast<juce::PixelARGB*> (destino)->premultiply();
                }
                else
                {
                    reinterpret_cast<juce::PixelRGB*> (destino)->setARGB (0xff, origem[0], origem[1], origem[2]);
                }
            }
        }

        // What follows the last row (the end marker, or anything else) is not
        // read: the framework keeps the image whatever it is.
        return true;
    }
}

juce::Image DecodificadorFoto::jpeg (const void* dados, size_t tamanho)
{
    LeituraJpeg l {};
    l.erro.error_exit = sairComErro;
    l.erro.emit_message = silencioNivel;
    l.erro.output_message = silencio;
    l.erro.format_message = silencioTexto;
    l.erro.reset_error_mgr = silencio;
    l.info.err = &l.erro;
    l.info.client_data = &l;

    // jpeg_destroy_decompress is safe on a struct the library has not set up.
    const struct Fim
    {
        LeituraJpeg& l;
        ~Fim() { jpeg_destroy_decompress (&l.info); }
    } fim { l };

    if (! lerCabecalho (l, dados, tamanho)
        || l.info.output_width > (JDIMENSION) INT_MAX || l.info.output_height > (JDIMENSION) INT_MAX
        || ! LeitorFoto::dimensoesAceitas ((int) l.info.output_width, (int) l.info.output_height))
        return {};

    juce::Image imagem (juce::Image::RGB, (int) l.info.output_width, (int) l.info.output_height, false);

    {
        const juce::Image::BitmapData pixels (imagem, juce::Image::BitmapData::writeOnly);

        if (! lerLinhas (l, pixels.getLinePointer (0), pixels.lineStride, pixels.pixelStride, imagem.hasAlphaChannel()))
            return {};
    }

    return imagem;
}
