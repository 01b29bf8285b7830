// Fuzzes the board state as it comes from outside. The host form takes each input
// as a host-state block (and, so the fuzzer reaches the XML quickly, also as the
// text inside a well-formed wrapper); the preset form writes it to a file and
// reads it as a preset. Both then read the tree the way the board does. Beyond
// the sanitizers it checks that nothing read is out of range or non-finite and
// that no settings block outgrows the text it came from.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "AssercaoFatal.h"
#include "engine/Base64Limitado.h"
#include "engine/LeituraEstado.h"

namespace
{
    void exigir (bool condicao, const char* oQue)
    {
        if (! condicao)
        {
            fprintf (stderr, "board-state fuzzer: %s\n", oQue);
            abort();
        }
    }

    int profundidade (const juce::ValueTree& arvore)
    {
        int maior = 0;
        for (const auto& filho : arvore)
            maior = std::max (maior, profundidade (filho));
        return maior + 1;
    }

    /** What the board reads from a tree: the slots, the store, the gains. */
    void lerComoOBoard (const juce::ValueTree& arvore)
    {
        exigir (profundidade (arvore) <= LeituraEstado::profundidadeMaxima, "tree deeper than the limit");

        for (const auto& filho : arvore)
        {
            if (filho.hasType ("Pedal") || filho.hasType ("Amp") || filho.hasType ("Gaveta"))
            {
                const auto e = LeituraEstado::lerElemento (filho);
                exigir (e.caminho == 0 || e.caminho == 1, "path out of range");
                exigir (e.vaga == 0 || e.vaga == 1, "amplifier slot out of range");
                exigir (e.estado.getSize() <= (size_t) filho.getProperty ("estado").toString().getNumBytesAsUTF8(),
                        "settings larger than their text");
            }

            if (filho.hasType ("PARAMS"))
            {
                for (const auto& p : LeituraEstado::parametrosLimpos (filho))
                {
                    double v = 0.0;

                    if (p.hasProperty ("value"))
                        exigir (LeituraEstado::numeroFinito (p.getProperty ("value"), v) && std::isfinite (v),
                                "a parameter value left non-finite");

                    (void) LeituraEstado::inteiro (p.getProperty ("value"));
                    (void) LeituraEstado::booleano (p.getProperty ("value"));
                }
            }
        }
    }

    const juce::File& pastaDeTrabalho()
    {
        // Never destroyed: the exit handler that removes the folder runs after the
        // statics are gone. libFuzzer leaves through exit().
        static const juce::File* pasta = []
        {
            auto* p = new juce::File (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                          .getChildFile ("corvana-fuzz-estado-" + juce::String ((int) getpid())));
            p->createDirectory();
            std::atexit ([] { pastaDeTrabalho().deleteRecursively(); });
            return p;
        }();

        return *pasta;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    AssercaoFatal::instalar();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* dados, size_t tamanho)
{
    // The settings decoder alone, on the raw input as text (settings texts come out
    // of the parser, always valid UTF-8).
    if (juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (dados), (int) tamanho))
    {
        juce::MemoryBlock bloco;
        const auto texto = juce::String::fromUTF8 (reinterpret_cast<const char*> (dados), (int) tamanho);

        if (Base64Limitado::decodificar (texto, bloco))
            exigir (bloco.getSize() * 8 <= (size_t) texto.length() * 6, "decoded more than the text holds");
    }

   #if CORVANA_FUZZ_FORMA_HOST
    if (auto xml = LeituraEstado::xmlDoBloco (dados, (int) tamanho))
        lerComoOBoard (LeituraEstado::arvoreDeXml (*xml));

    juce::MemoryBlock embrulho;
    {
        juce::MemoryOutputStream saida (embrulho, false);
        saida.writeInt (0x21324356);
        saida.writeInt ((int) tamanho);
        saida.write (dados, tamanho);
        saida.writeByte (0);
    }

    if (auto xml = LeituraEstado::xmlDoBloco (embrulho.getData(), (int) embrulho.getSize()))
        lerComoOBoard (LeituraEstado::arvoreDeXml (*xml));
   #else
    const auto arquivo = pastaDeTrabalho().getChildFile ("entrada.corvset");
    arquivo.replaceWithData (dados, tamanho);

    if (auto xml = LeituraEstado::xmlDoArquivo (arquivo))
        lerComoOBoard (LeituraEstado::arvoreDeXml (*xml));
   #endif

    return 0;
}
