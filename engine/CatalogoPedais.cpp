#include "CatalogoPedais.h"
#include "Plataforma.h"

// A minimal catalogue so that slots can host plug-ins: the folder walk reads each
// bundle's sheet for the fields that hosting uses. The full catalogue (bundle
// check, photos, tap, order) replaces it.

namespace
{
    void procurar (const juce::File& pasta, int profundidade, juce::Array<juce::File>& pacotes)
    {
        if (! pasta.isDirectory() || profundidade > 3)
            return;

        for (const auto& filha : pasta.findChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles, false, "*"))
        {
            if (filha.getFileName().endsWithIgnoreCase (".vst3"))
            {
                if (filha.getChildFile ("Contents/Resources/stompara/ficha.json").existsAsFile())
                    pacotes.add (filha);
            }
            else
            {
                procurar (filha, profundidade + 1, pacotes);
            }
        }
    }
}

void CatalogoPedais::escanear()
{
    pedais.clear();
    amps.clear();

    juce::Array<juce::File> pacotes;

    for (const auto& pasta : Plataforma::pastasPedais())
        procurar (pasta, 0, pacotes);

    for (const auto& pacote : pacotes)
    {
        const auto json = juce::JSON::parse (pacote.getChildFile ("Contents/Resources/stompara/ficha.json").loadFileAsString());

        if (! json.isObject())
            continue;

        FichaPedal ficha;
        ficha.caminho = pacote;
        ficha.id = json.getProperty ("id", {}).toString().trim().toLowerCase();
        ficha.nome = json.getProperty ("nome", pacote.getFileNameWithoutExtension()).toString();
        ficha.ehAmp = json.getProperty ("tipo", "pedal").toString().trim().equalsIgnoreCase ("amp");
        ficha.estereo = (bool) json.getProperty ("estereo", false);
        ficha.midi = (bool) json.getProperty ("midi", false);

        const auto roteamento = json.getProperty ("roteamento", {}).toString().trim().toLowerCase();
        ficha.roteamento = roteamento == "divisor" ? 1 : (roteamento == "juncao" ? 2 : 0);

        if (ficha.id.isEmpty() || encontrar (ficha.id) != nullptr)
            continue;

        (ficha.ehAmp ? amps : pedais).add (ficha);
    }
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
                                                                           double taxa, int bloco,
                                                                           juce::String& erro)
{
    const auto chave = ficha.caminho.getFullPathName();
    auto existente = descricoes.find (chave);

    if (existente == descricoes.end())
    {
        juce::OwnedArray<juce::PluginDescription> tipos;

       #if JUCE_LINUX
        // JUCE asserts on a bundle whose library is missing; ask only when it is there.
        const auto biblioteca = ficha.caminho.getChildFile ("Contents/x86_64-linux")
                                             .getChildFile (ficha.caminho.getFileNameWithoutExtension() + ".so");

        if (biblioteca.existsAsFile())
       #endif
            formato.findAllTypesForFile (tipos, chave);

        if (tipos.isEmpty())
        {
            erro = "Nao consegui abrir " + ficha.caminho.getFileName();
            return nullptr;
        }

        existente = descricoes.emplace (chave, *tipos[0]).first;
    }

    return formato.createInstanceFromDescription (existente->second, taxa, bloco, erro);
}
