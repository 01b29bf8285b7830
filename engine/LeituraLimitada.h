#pragma once

#include <memory>
#include <juce_core/juce_core.h>

/**
    Bounded reading of files that come from outside the program (the MIDI map,
    presets, host state): anyone can edit them, so they are never trusted.

    - Only a regular file is read (never a FIFO, a device or a folder; on
      Windows a name such as "COM1" or "nul.txt" is a file in its folder, never
      the device: Plataforma::ArquivoDeDisco), and only up to a size cap: a huge
      or endless file is refused, not loaded.
    - Text must be valid UTF-8 (or carry a UTF-16 byte-order mark).
    - XML is checked for nesting depth before juce::XmlDocument sees it: that
      parser recurses once per nested element and has no limit of its own, so a
      deeply nested file would overflow the stack. A document type declaration
      (entity definitions, external files) and entity references other than the
      five predefined ones and numeric characters are refused for the same reason,
      and so is a processing instruction inside an element (followed by text, it
      sends that parser into an endless loop).

    Plain functions; any thread; they lock nothing and keep no state.
*/
struct LeituraLimitada
{
    /** What became of a read. */
    enum class Resultado
    {
        ausente, ///< there is no file at that path
        lido,    ///< read and, for XML, parsed
        recusado ///< something is there but it is not acceptable (not a regular file,
                 ///< too big, unreadable, not valid text, too deep or not well formed)
    };

    /** The default cap for one outside file, in bytes. */
    static constexpr size_t tamanhoMaximoPadrao = 4 * 1024 * 1024;

    /** The default cap on XML element nesting: the root element is depth 1, each
        element (empty or not) one more than its parent. */
    static constexpr int profundidadeMaximaPadrao = 64;

    /** Reads at most tamanhoMaximo bytes of a regular file into destino
        (emptied first). Refuses anything that is not a regular file and any
        file larger than the cap. */
    static Resultado lerBytes (const juce::File& arquivo, size_t tamanhoMaximo, juce::MemoryBlock& destino);

    /** Like lerBytes, then decodes the bytes as text: UTF-8 (an optional UTF-8
        byte-order mark is dropped) or UTF-16 with a byte-order mark. Invalid
        UTF-8 is refused. */
    static Resultado lerTexto (const juce::File& arquivo, size_t tamanhoMaximo, juce::String& destino);

    /** True when juce::XmlDocument can parse this text without nesting elements
        deeper than profundidadeMaxima. Also false for any construct this
        check does not follow exactly as the parser does (a document type
        declaration, an unknown entity, a tag it cannot read): such text is
        never parsed. Linear in the length of the text, no recursion. */
    static bool xmlDentroDoLimite (const juce::String& texto, int profundidadeMaxima);

    /** Reads, checks and parses an XML file with the given caps. destino holds
        the document's root element when the result is lido, null otherwise. */
    static Resultado lerXml (const juce::File& arquivo,
                             std::unique_ptr<juce::XmlElement>& destino,
                             size_t tamanhoMaximo = tamanhoMaximoPadrao,
                             int profundidadeMaxima = profundidadeMaximaPadrao);

    /** Whether the file is a regular file (links followed) whose first bytes are
        these; reads no more than tamanho bytes and never waits on a FIFO. */
    static bool arquivoComecaCom (const juce::File& arquivo, const void* prefixo, size_t tamanho);

    /** Reads the first bytes of a regular file (links followed), at most
        tamanho of them, into destino (emptied first); false for anything that
        is not a regular file or cannot be read. Never waits on a FIFO. */
    static bool lerInicio (const juce::File& arquivo, size_t tamanho, juce::MemoryBlock& destino);

    /** Bytes as text: UTF-8 without its byte-order mark, cut at the first NUL;
        empty when they are not valid UTF-8. */
    static juce::String textoUtf8 (const void* dados, size_t tamanho);

    /** Longest run of digits read as a number (longer ones overflow the
        framework's number readers). */
    static constexpr int digitosMaximos = 18;

    /** Longest run of digits read as an exponent (the framework reads it into an int). */
    static constexpr int digitosExpoenteMaximos = 8;

    /** True when no run of digits in the text is longer than digitosMaximos
        (digitosExpoenteMaximos right after an "e" or "E" and its sign) and no
        character beyond ASCII is a digit to the C library (Windows' takes other
        scripts' digits for digits): only then may the text go to
        String::getDoubleValue or getLargeIntValue. */
    static bool digitosCurtos (const juce::String& texto) noexcept;
};
