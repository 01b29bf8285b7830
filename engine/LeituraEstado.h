#pragma once

#include <memory>
#include <juce_data_structures/juce_data_structures.h>

/**
    Reading a board state that came from outside (a host project or a preset
    file) without trusting it: anyone can write one, so every step is bounded.

    - The XML is checked for size, nesting depth (LeituraLimitada: the
      framework's parser recurses without a limit) and the number of element
      and attribute names (each is interned in a global sorted pool, so
      hundreds of thousands cost quadratic time) before the parser sees it; a
      file is read only when it is a regular file under the size cap, and a
      host block's length field is checked against the block.
    - The XML becomes a juce::ValueTree here rather than through
      juce::ValueTree::fromXml, which decodes any attribute named "base64:..."
      with the framework's unbounded base-64 reader and asserts on text
      elements.
    - Numbers and flags are read without the framework's integer parser (its
      negation of "-2147483648" overflows) and non-finite numbers ("nan",
      "inf") count as absent.

    Plain functions; any thread; no state.
*/
struct LeituraEstado
{
    /** The largest host-state or preset text read, in bytes. */
    static constexpr size_t tamanhoMaximo = (size_t) 64 * 1024 * 1024;

    /** The deepest element nesting accepted (the root is depth 1). */
    static constexpr int profundidadeMaxima = 64;

    /** The most elements, and apart the most attributes, a document may hold:
        every tag and attribute name the parser reads is interned in the
        framework's global string pool, a sorted array, so hundreds of thousands
        of distinct names cost quadratic time. A board has a few dozen elements
        of a few attributes, plus one element of two per remembered entry. */
    static constexpr int elementosNoDocumento = 20000;
    static constexpr int atributosNoDocumento = 20000;

    /** The root element of a host-state block in the framework's wrapper (magic
        "VC2!", 32-bit length, UTF-8 XML), or null when the block lacks the magic,
        its length does not fit, the text is too large or too deep, or it does not
        parse. */
    static std::unique_ptr<juce::XmlElement> xmlDoBloco (const void* dados, int tamanho);

    /** The root element of an XML text, or null when it is too deep, uses a
        construct the depth check does not follow, or does not parse. */
    static std::unique_ptr<juce::XmlElement> xmlDoTexto (const juce::String& texto);

    /** The root element of an XML file, or null when it is not a regular file,
        is larger than tamanhoMaximo, is too deep or does not parse. */
    static std::unique_ptr<juce::XmlElement> xmlDoArquivo (const juce::File& arquivo);

    /** The element as a tree: tag as type, its first 32 attributes as text
        properties in order, element children in order; text children are
        skipped. */
    static juce::ValueTree arvoreDeXml (const juce::XmlElement& xml);

    /** A property read as a decimal integer the way the framework reads one
        (leading blanks, optional "-", digits up to the first other character),
        saturated to the int range; padrao when absent. */
    static int inteiro (const juce::var& valor, int padrao = 0);

    /** A property read as the framework's text-to-boolean conversion: true for
        a non-zero integer, or "true" or "yes" ignoring case and surrounding
        blanks; false when absent. */
    static bool booleano (const juce::var& valor);

    /** A property read as a finite number; false (and valor untouched) when it
        is absent, not finite, or text with a run of digits too long for the
        framework's reader (LeituraLimitada::digitosCurtos). */
    static bool numeroFinito (const juce::var& valor, double& numero);

    /** A deep copy of a parameter tree ("PARAMS") in which every "value" that is
        not a finite number is removed, so that parameter falls back to its
        default instead of becoming NaN. */
    static juce::ValueTree parametrosLimpos (const juce::ValueTree& parametros);

    /** One "Pedal", "Amp" or "Gaveta" element as the board reads it. */
    struct ElementoVaga
    {
        juce::String tipo;          ///< element type
        juce::String id;            ///< "id"; empty = the element is ignored
        juce::MemoryBlock estado;   ///< "estado" decoded; empty when absent or broken
        bool ligado = false;        ///< "ligado"
        int caminho = 0;            ///< "caminho" clamped to 0..1
        int vaga = 0;               ///< "vaga" clamped to 0..1
        juce::String nome;          ///< "nome", or the identifier when absent
    };

    /** Reads the attributes of a "Pedal", "Amp" or "Gaveta" element. */
    static ElementoVaga lerElemento (const juce::ValueTree& filho);
};
