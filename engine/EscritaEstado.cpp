#include <algorithm>
#include <vector>
#include "EscritaEstado.h"
#include "LeituraEstado.h"

namespace
{
    /** Counts the bytes written to it and keeps none. */
    struct ContadorBytes : juce::OutputStream
    {
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return total; }

        bool write (const void*, size_t n) override
        {
            total += (juce::int64) n;
            return true;
        }

        juce::int64 total = 0;
    };

    /** The bytes an element adds to the single-line text of its parent. */
    juce::int64 tamanhoComoFilho (const juce::XmlElement& e)
    {
        ContadorBytes contador;
        e.writeTo (contador, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        return contador.total;
    }

    /** Elements and attributes of the document, counted as the reader counts them. */
    struct Medida
    {
        juce::int64 texto = 0;
        juce::int64 elementos = 0;
        juce::int64 atributos = 0;

        bool cabe() const noexcept
        {
            return texto <= (juce::int64) LeituraEstado::tamanhoMaximo
                && elementos <= LeituraEstado::elementosNoDocumento
                && atributos <= LeituraEstado::atributosNoDocumento;
        }
    };

    void contar (const juce::XmlElement& e, Medida& m)
    {
        ++m.elementos;
        m.atributos += e.getNumAttributes();

        for (auto* filho : e.getChildIterator())
            if (! filho->isTextElement())
                contar (*filho, m);
    }

    /** The text length inside a block written by copyXmlToBinary (magic, length,
        text, a zero byte). */
    juce::int64 textoDoBloco (const juce::MemoryBlock& bloco)
    {
        return (juce::int64) bloco.getSize() - 9;
    }

    /** The children with one of these tags, the largest first by medir (ties
        keep the document order). */
    template <typename Medir>
    std::vector<std::pair<juce::XmlElement*, juce::int64>> maioresPrimeiro (juce::XmlElement& raiz,
                                                                           std::initializer_list<const char*> tags,
                                                                           Medir medir)
    {
        std::vector<std::pair<juce::XmlElement*, juce::int64>> lista;

        for (auto* filho : raiz.getChildIterator())
            for (auto* tag : tags)
                if (filho->getTagName() == tag)
                    lista.emplace_back (filho, medir (*filho));

        std::stable_sort (lista.begin(), lista.end(), [] (const auto& a, const auto& b) { return a.second > b.second; });
        return lista;
    }
}

void EscritaEstado::escrever (juce::XmlElement& raiz, juce::MemoryBlock& destino)
{
    Medida m;
    contar (raiz, m);

    // The usual case costs one count of the elements: the text is written once.
    if (m.elementos <= LeituraEstado::elementosNoDocumento && m.atributos <= LeituraEstado::atributosNoDocumento)
    {
        juce::AudioProcessor::copyXmlToBinary (raiz, destino);
        m.texto = textoDoBloco (destino);

        if (m.cabe())
            return;
    }
    else
    {
        ContadorBytes contador;
        raiz.writeTo (contador, juce::XmlElement::TextFormat().singleLine());
        m.texto = contador.total;
    }

    // Each removal takes away exactly the child's own text (a parent left
    // without children closes itself, shorter still), so the running total
    // never falls below the real one.
    for (auto& [filho, tamanho] : maioresPrimeiro (raiz, { "Gaveta" }, tamanhoComoFilho))
    {
        if (m.cabe())
            break;

        m.texto -= tamanho;
        m.elementos -= 1;
        m.atributos -= filho->getNumAttributes();
        raiz.removeChildElement (filho, true);
    }

    // Settings are base-64 text, written without escapes.
    auto tamanhoEstado = [] (const juce::XmlElement& e) { return (juce::int64) e.getStringAttribute ("estado").getNumBytesAsUTF8(); };
    const juce::String vazio = juce::MemoryBlock().toBase64Encoding();

    for (auto& [filho, tamanho] : maioresPrimeiro (raiz, { "Pedal", "Amp" }, tamanhoEstado))
    {
        if (m.cabe())
            break;

        if (filho->hasAttribute ("estado"))
        {
            m.texto -= tamanho - (juce::int64) vazio.getNumBytesAsUTF8();
            filho->setAttribute ("estado", vazio);
        }
    }

    for (int i = raiz.getNumChildElements(); --i >= 0 && ! m.cabe();)
    {
        auto* filho = raiz.getChildElement (i);

        if (filho->hasTagName ("Pedal") || filho->hasTagName ("Amp"))
        {
            m.texto -= tamanhoComoFilho (*filho);
            m.elementos -= 1;
            m.atributos -= filho->getNumAttributes();
            raiz.removeChildElement (filho, true);
        }
    }

    juce::AudioProcessor::copyXmlToBinary (raiz, destino);
    jassert (textoDoBloco (destino) <= (juce::int64) LeituraEstado::tamanhoMaximo);
}
