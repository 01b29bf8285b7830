// libFuzzer entry: what the catalogue reads from a bundle, on arbitrary bytes:
// the sheet reader (safety check, JSON parse, key conversions), the Info.plist
// identity check and the photo header reader.

#include <cstddef>
#include <cstdint>

#include "AssercaoFatal.h"
#include "engine/LeitorFicha.h"
#include "engine/LeitorFoto.h"
#include "engine/LeitorPlist.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    AssercaoFatal::instalar();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* dados, size_t tamanho)
{
    FichaPedal ficha;
    ficha.nome = "Pacote";
    juce::String nomeFoto;

    if (LeitorFicha::ler (dados, tamanho, ficha, nomeFoto))
    {
        // What the catalogue goes on to use must be sane.
        if (ficha.id != ficha.id.trim().toLowerCase())
            __builtin_trap();

        if (! std::isfinite (ficha.jack.x) || ! std::isfinite (ficha.lampada.y) || ! std::isfinite (ficha.tap.min))
            __builtin_trap();
    }

    const auto identificador = LeitorPlist::identificador (dados, tamanho);

    if (identificador != identificador.trim())
        __builtin_trap();

    int largura = 0, altura = 0;
    LeitorFoto::dimensoes (dados, tamanho, largura, altura);
    return 0;
}
