/*
 * Decodes the bytes as text, then narrows to the value by three forward searches, any miss giving
 * an empty string.
 */
#include "LeitorPlist.h"
#include "LeituraLimitada.h"

#include <cstring>

juce::String LeitorPlist::identificador (const void* dados, size_t tamanho)
{
    const auto texto = LeituraLimitada::textoUtf8 (dados, tamanho);
    const auto chave = texto.indexOf ("<key>CFBundleIdentifier</key>");

    if (chave < 0)
        return {};

    const auto abre = texto.indexOf (chave, "<string>");

    if (abre < 0)
        return {};

    // The tag is ASCII, so its 8 bytes are 8 characters: abre 40 gives inicio 48.
    const auto inicio = abre + (int) std::strlen ("<string>");
    const auto fecha = texto.indexOf (inicio, "</string>");

    if (fecha < 0)
        return {};

    return texto.substring (inicio, fecha).trim();
}
