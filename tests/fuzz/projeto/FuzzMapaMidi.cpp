// Fuzzes the MIDI map file as a player's disk would hand it over: each input is
// written to a file and read with MapaMidi::carregarDe. Beyond the sanitizers,
// it checks the reading rules, that saving then loading is a fixed point, and
// that the depth check never lets through a document the parser nests deeper.

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "AssercaoFatal.h"
#include "engine/LeituraLimitada.h"
#include "engine/MapaMidi.h"

namespace
{
    void exigir (bool condicao, const char* oQue)
    {
        if (! condicao)
        {
            fprintf (stderr, "MIDI map fuzzer: %s\n", oQue);
            abort();
        }
    }

    const juce::File& pastaDeTrabalho()
    {
        // Never destroyed: the exit handler that removes the folder runs after
        // the statics are gone. libFuzzer leaves through exit().
        static const juce::File* pasta = []
        {
            auto* p = new juce::File (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                          .getChildFile ("corvana-fuzz-midi-" + juce::String ((int) getpid())));
            p->createDirectory();
            std::atexit ([] { pastaDeTrabalho().deleteRecursively(); });
            return p;
        }();

        return *pasta;
    }

    int profundidade (const juce::XmlElement& raiz)
    {
        int maior = 0;
        std::vector<std::pair<const juce::XmlElement*, int>> pilha { { &raiz, 1 } };

        while (! pilha.empty())
        {
            const auto [elemento, nivel] = pilha.back();
            pilha.pop_back();
            maior = std::max (maior, nivel);

            for (auto* filho : elemento->getChildIterator())
                if (! filho->isTextElement())
                    pilha.push_back ({ filho, nivel + 1 });
        }

        return maior;
    }

    bool iguais (const MapaMidi& a, const MapaMidi& b)
    {
        if (a.pcTrocaPreset != b.pcTrocaPreset || a.canalPC != b.canalPC || a.ligacoes.size() != b.ligacoes.size())
            return false;

        for (size_t i = 0; i < a.ligacoes.size(); ++i)
            if (a.ligacoes[i].acao != b.ligacoes[i].acao || a.ligacoes[i].gatilho != b.ligacoes[i].gatilho
                || a.ligacoes[i].seguir != b.ligacoes[i].seguir)
                return false;

        return true;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    AssercaoFatal::instalar();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* dados, size_t tamanho)
{
    const auto arquivo = pastaDeTrabalho().getChildFile ("midi.xml");
    const auto copia = pastaDeTrabalho().getChildFile ("copia.xml");

    if (! arquivo.replaceWithData (dados, tamanho))
        return 0;

    MapaMidi mapa;
    mapa.carregarDe (arquivo);

    for (auto& ligacao : mapa.ligacoes)
    {
        exigir (ligacao.acao.isNotEmpty(), "a binding without an action key was kept");
        exigir (ligacao.gatilho.tipo != 0, "a binding of kind 0 was kept");
        exigir (ligacao.gatilho.canal >= 1 && ligacao.gatilho.canal <= 16, "a channel outside 1..16");
        exigir (ligacao.gatilho.numero >= 0 && ligacao.gatilho.numero <= 127, "a number outside 0..127");
        exigir (ligacao.gatilho.descrever().isNotEmpty(), "a trigger without a text");
    }

    if (! mapa.guardarCopiaAntesDeGravar)
    {
        copia.deleteFile();
        mapa.salvarEm (copia);
        MapaMidi relido;
        relido.carregarDe (copia);
        exigir (! relido.guardarCopiaAntesDeGravar, "a saved map could not be read back");
        exigir (iguais (mapa, relido), "save then load changed the map");
    }

    // The depth check on its own, against what the parser really builds.
    constexpr int limite = 8;
    juce::String texto;

    if (LeituraLimitada::lerTexto (arquivo, LeituraLimitada::tamanhoMaximoPadrao, texto) == LeituraLimitada::Resultado::lido
        && LeituraLimitada::xmlDentroDoLimite (texto, limite))
    {
        if (auto doc = juce::XmlDocument::parse (texto))
            exigir (profundidade (*doc) <= limite, "the depth check let a deeper document through");
    }

    return 0;
}
