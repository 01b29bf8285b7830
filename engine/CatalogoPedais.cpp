#include "CatalogoPedais.h"

void CatalogoPedais::escanear()
{
    // The folder walk and the sheets come with the catalogue; until then the
    // catalogue is simply empty.
    pedais.clear();
    amps.clear();
}

const FichaPedal* CatalogoPedais::encontrar (const juce::String& id) const
{
    for (auto& ficha : pedais)
        if (ficha.id == id)
            return &ficha;

    for (auto& ficha : amps)
        if (ficha.id == id)
            return &ficha;

    return nullptr;
}

std::unique_ptr<juce::AudioPluginInstance> CatalogoPedais::carregarPlugin (const FichaPedal& ficha,
                                                                           double, int,
                                                                           juce::String& erro)
{
    erro = "Nao consegui abrir " + ficha.caminho.getFileName();
    return nullptr;
}
