// libFuzzer entry: a pedal photo's bytes through what a decoding thread does
// with them (the header, the PNG, JPEG or GIF decoder, the reduction to the
// height the stage keeps), and the reduction again to a small height taken from
// the input, so that the halving and the resampling run on small photos too.
// Beyond the sanitizers it checks that a decoded photo has accepted dimensions
// and that a reduced one has the height asked for.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <juce_events/juce_events.h>

#include "AssercaoFatal.h"
#include "engine/LeitorFoto.h"

namespace
{
    void exigir (bool condicao, const char* oQue)
    {
        if (! condicao)
        {
            std::fprintf (stderr, "photo fuzzer: %s\n", oQue);
            std::abort();
        }
    }

    /** Reads every pixel, so that a pixel outside the image's memory is found. */
    juce::uint32 somaDosPixels (const juce::Image& imagem)
    {
        const juce::Image::BitmapData pixels (imagem, juce::Image::BitmapData::readOnly);
        juce::uint32 soma = 0;

        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                soma += pixels.getPixelColour (x, y).getARGB();

        return soma;
    }

    /** Photos the fuzzer decodes, at most, in pixels: larger ones are accepted
        by the reader (and their limits tested by the engine's tests), but
        decoding them costs the fuzzer thousands of inputs each. */
    constexpr juce::int64 pixelsNoFuzz = 1024 * 1024;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    AssercaoFatal::instalar();

    // Resampling draws, and drawing makes the framework's font cache, which
    // asserts at exit unless it was deleted first (as a JUCE application's
    // shutdown does). It is made here, before the handler that deletes it is
    // registered, so that the handler runs while the cache's list still exists.
    juce::Image (juce::Image::RGB, 2, 2, true).rescaled (1, 1);
    std::atexit ([] { juce::DeletedAtShutdown::deleteAll(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* dados, size_t tamanho)
{
    int largura = 0, altura = 0;

    if (! LeitorFoto::dimensoes (dados, tamanho, largura, altura)
        || (juce::int64) largura * altura > pixelsNoFuzz)
        return 0;

    const auto foto = LeitorFoto::decodificar (dados, tamanho);

    if (! foto.isValid())
        return 0;

    exigir (LeitorFoto::dimensoesAceitas (foto.getWidth(), foto.getHeight()), "decoded photo of dimensions not accepted");
    volatile auto soma = somaDosPixels (foto);
    juce::ignoreUnused (soma);

    // What a decoding thread keeps, for a pedal card and for an amplifier.
    const auto escala = 1.0f + (float) (dados[tamanho - 1] & 3) * 0.5f;

    for (auto ehAmp : { false, true })
    {
        const auto guardada = LeitorFoto::alturaGuardada (largura, altura, ehAmp, escala);
        const auto reduzida = LeitorFoto::reduzir (foto, guardada);
        exigir (reduzida.isValid(), "reduced photo invalid");
        exigir (reduzida.getHeight() == juce::jmin (guardada, foto.getHeight()), "reduced photo of another height");
    }

    const auto pequena = 1 + (int) dados[tamanho - 1] % foto.getHeight();
    const auto reduzida = LeitorFoto::reduzir (foto, pequena);
    exigir (reduzida.isValid() && reduzida.getHeight() == pequena, "photo reduced to a small height is wrong");
    soma = somaDosPixels (reduzida);
    return 0;
}
