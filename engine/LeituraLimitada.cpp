#include "LeituraLimitada.h"
#include "Plataforma.h"

#include <algorithm>
#include <cstring>

namespace
{
    using Abertura = Plataforma::ArquivoDeDisco::Abertura;

    /** Reads until n bytes are in destino or the file ends; false on an error. */
    bool lerTudo (Plataforma::ArquivoDeDisco& entrada, char* destino, size_t n, size_t& total)
    {
        total = 0;

        while (total < n)
        {
            const auto lidos = entrada.ler (destino + total, n - total);

            if (lidos < 0)
                return false;

            if (lidos == 0)
                break;

            total += (size_t) lidos;
        }

        return true;
    }
}

//==============================================================================
LeituraLimitada::Resultado LeituraLimitada::lerBytes (const juce::File& arquivo, size_t tamanhoMaximo,
                                                      juce::MemoryBlock& destino)
{
    destino.reset();

    if (arquivo == juce::File())
        return Resultado::ausente;

    // The type and size are checked on the open file, so it cannot be swapped
    // between the check and the read; opening never waits on a FIFO or a device.
    Plataforma::ArquivoDeDisco entrada (arquivo);

    if (entrada.abertura() == Abertura::ausente)
        return Resultado::ausente;

    if (entrada.abertura() != Abertura::aberto || entrada.tamanho() > (juce::uint64) tamanhoMaximo)
        return Resultado::recusado;

    // Up to one byte past the cap: a file that grew since it was measured is refused too.
    const size_t limite = tamanhoMaximo + 1;
    destino.setSize ((size_t) entrada.tamanho() + 1, false);
    size_t total = 0;

    for (;;)
    {
        if (total == destino.getSize())
        {
            if (total >= limite)
                break;

            destino.setSize (juce::jmin (limite, total * 2 + 1), false);
        }

        const auto n = entrada.ler (static_cast<char*> (destino.getData()) + total, destino.getSize() - total);

        if (n < 0)
        {
            destino.reset();
            return Resultado::recusado;
        }

        if (n == 0)
            break;

        total += (size_t) n;
    }

    if (total > tamanhoMaximo)
    {
        destino.reset();
        return Resultado::recusado;
    }

    destino.setSize (total, false);
    return Resultado::lido;
}

LeituraLimitada::Resultado LeituraLimitada::lerTexto (const juce::File& arquivo, size_t tamanhoMaximo,
                                                      juce::String& destino)
{
    destino.clear();
    juce::MemoryBlock bytes;
    const auto resultado = lerBytes (arquivo, tamanhoMaximo, bytes);

    if (resultado != Resultado::lido)
        return resultado;

    const auto* dados = static_cast<const juce::uint8*> (bytes.getData());
    const auto tamanho = bytes.getSize();

    if (tamanho > (size_t) std::numeric_limits<int>::max() / 2)
        return Resultado::recusado;

    const bool utf16 = tamanho >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (dados)
                                        || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (dados));

    // juce::String asserts on invalid UTF-8 and then keeps a broken string.
    if (! utf16 && ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (dados), (int) tamanho))
        return Resultado::recusado;

    // A UTF-8 byte-order mark with nothing after it is an empty text: the
    // framework's decoder would read the byte past the end of the block to
    // find that out.
    if (tamanho == 3 && juce::CharPointer_UTF8::isByteOrderMark (dados))
        return Resultado::lido;

    destino = juce::String::createStringFromData (dados, (int) tamanho);
    return Resultado::lido;
}

//==============================================================================
namespace
{
    using Ponteiro = juce::String::CharPointerType;

    /** The three ways a step of the walk can end. */
    enum class Passo { segue, fim, recusa };

    // The parser's identifier characters, as its own table gives them.
    bool ehCaractereIdentificador (juce::juce_wchar c) noexcept
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    Ponteiro fimDoIdentificador (Ponteiro p) noexcept
    {
        while (ehCaractereIdentificador (*p))
            ++p;

        return p;
    }

    // Only plain ASCII names: the parser asserts on names that XML forbids
    // (a leading digit, say) and its own notion of a letter is wider than XML's.
    bool nomeAceito (Ponteiro inicio, Ponteiro fim) noexcept
    {
        if (inicio == fim)
            return false;

        for (auto p = inicio; p != fim; ++p)
        {
            const auto c = *p;
            const bool letra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
            const bool corpo = letra || (c >= '0' && c <= '9') || c == '-' || c == '.';

            if (! (p == inicio ? letra : corpo))
                return false;
        }

        return true;
    }

    /** Whitespace, comments and processing instructions between tokens, as the
        parser skips them. fim when the text ends (or, inside an element, a
        comment never closes). Before the root element a comment or instruction
        that never closes is refused: the parser goes on reading an XML
        declaration right after its opening, and asserts on one that names an
        encoding it does not read (the document is empty either way). Inside an
        element a processing instruction is refused: when text follows one
        there, juce::XmlDocument steps back before it and reads the same place
        again for ever. */
    Passo pularEspacos (Ponteiro& p, bool dentroDeElemento) noexcept
    {
        const auto semFim = dentroDeElemento ? Passo::fim : Passo::recusa;

        for (;;)
        {
            p.incrementToEndOfWhitespace();

            if (p.isEmpty())
                return Passo::fim;

            if (*p == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-')
            {
                p += 4;
                const auto fecho = p.indexOf (juce::CharPointer_ASCII ("-->"));

                if (fecho < 0)
                    return semFim;

                p += fecho + 3;
                continue;
            }

            if (*p == '<' && p[1] == '?')
            {
                if (dentroDeElemento)
                    return Passo::recusa;

                p += 2;
                const auto fecho = p.indexOf (juce::CharPointer_ASCII ("?>"));

                if (fecho < 0)
                    return semFim;

                p += fecho + 2;
                continue;
            }

            return Passo::segue;
        }
    }

    /** Only whitespace is allowed inside a tag here; the parser would also skip
        comments there, which this walk does not follow. */
    Passo pularEspacosNaEtiqueta (Ponteiro& p) noexcept
    {
        p.incrementToEndOfWhitespace();

        if (p.isEmpty())
            return Passo::fim;

        return *p == '<' ? Passo::recusa : Passo::segue;
    }

    bool comecaCom (Ponteiro p, const char* texto) noexcept
    {
        return p.compareUpTo (juce::CharPointer_ASCII (texto), (int) std::strlen (texto)) == 0;
    }

    // The parser matches the predefined entity names ignoring case.
    bool comecaComIgnorandoCaixa (Ponteiro p, const char* texto) noexcept
    {
        return p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (texto), (int) std::strlen (texto)) == 0;
    }

    /** One entity reference at '&'. Any entity but the five predefined ones and
        numeric characters is refused: the parser looks unknown names up in the
        document type and re-parses what it finds. */
    Passo pularEntidade (Ponteiro& p) noexcept
    {
        ++p;

        for (auto* nome : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (comecaComIgnorandoCaixa (p, nome))
            {
                p += (int) std::strlen (nome);
                return Passo::segue;
            }
        }

        if (*p != '#')
            return Passo::recusa;

        ++p;
        const bool hexa = (*p == 'x' || *p == 'X');

        if (hexa)
            ++p;

        int digitos = 0;
        juce::int64 codigo = 0;

        while (*p != ';')
        {
            const int valor = hexa ? juce::CharacterFunctions::getHexDigitValue (*p)
                                   : ((*p >= '0' && *p <= '9') ? (int) (*p - '0') : -1);

            if (valor < 0 || ++digitos > (hexa ? 8 : 12))
                return Passo::recusa;

            codigo = codigo * (hexa ? 16 : 10) + valor;
            ++p;
        }

        // The parser turns any number into a character, even one that is no
        // character at all; such text is no file of ours.
        if (digitos == 0 || codigo == 0 || codigo > 0x10ffff || (codigo >= 0xd800 && codigo <= 0xdfff))
            return Passo::recusa;

        ++p;
        return Passo::segue;
    }

    enum class Etiqueta { folha, aberta, fim, recusa };

    /** An opening tag at '<': name, attributes, then "/>" or ">". */
    Etiqueta lerEtiqueta (Ponteiro& p) noexcept
    {
        ++p;
        auto fimNome = fimDoIdentificador (p);

        if (! nomeAceito (p, fimNome))
            return Etiqueta::recusa;

        p = fimNome;

        for (;;)
        {
            switch (pularEspacosNaEtiqueta (p))
            {
                case Passo::fim:    return Etiqueta::fim;
                case Passo::recusa: return Etiqueta::recusa;
                case Passo::segue:  break;
            }

            const auto c = *p;

            if (c == '/' && p[1] == '>')
            {
                p += 2;
                return Etiqueta::folha;
            }

            if (c == '>')
            {
                ++p;
                return Etiqueta::aberta;
            }

            fimNome = fimDoIdentificador (p);

            if (! nomeAceito (p, fimNome))
                return Etiqueta::recusa;

            p = fimNome;

            if (pularEspacosNaEtiqueta (p) != Passo::segue || *p != '=')
                return Etiqueta::recusa;

            ++p;

            if (pularEspacosNaEtiqueta (p) != Passo::segue || (*p != '"' && *p != '\''))
                return Etiqueta::recusa;

            const auto aspas = *p;
            ++p;

            while (*p != aspas)
            {
                if (p.isEmpty())
                    return Etiqueta::fim;

                if (*p == '<')
                    return Etiqueta::recusa;

                if (*p == '&')
                {
                    if (pularEntidade (p) != Passo::segue)
                        return Etiqueta::recusa;
                }
                else
                {
                    ++p;
                }
            }

            ++p;
        }
    }

    /** Character data up to the next '<'. */
    Passo pularTexto (Ponteiro& p) noexcept
    {
        for (;;)
        {
            if (p.isEmpty())
                return Passo::fim;

            if (*p == '<')
                return Passo::segue;

            if (*p == '&')
            {
                if (pularEntidade (p) != Passo::segue)
                    return Passo::recusa;
            }
            else
            {
                ++p;
            }
        }
    }
}

bool LeituraLimitada::xmlDentroDoLimite (const juce::String& texto, int profundidadeMaxima)
{
    // Walks the text the way juce::XmlDocument reads it, with a counter in place
    // of its recursion. Wherever the two could part ways the text is refused,
    // so the count is never lower than the depth the parser would reach.
    auto p = texto.getCharPointer();

    switch (pularEspacos (p, false))
    {
        case Passo::fim:    return true;
        case Passo::recusa: return false;
        case Passo::segue:  break;
    }

    if (comecaCom (p, "<!"))
        return false;

    if (*p != '<')
        return true;

    int profundidade = 0;

    switch (lerEtiqueta (p))
    {
        case Etiqueta::recusa:  return false;
        case Etiqueta::fim:     return true;
        case Etiqueta::folha:   return profundidadeMaxima >= 1;
        case Etiqueta::aberta:  profundidade = 1; break;
    }

    if (profundidade > profundidadeMaxima)
        return false;

    while (profundidade > 0)
    {
        const auto passo = pularEspacos (p, true);

        if (passo != Passo::segue)
            return passo == Passo::fim;

        if (*p != '<')
        {
            const auto depoisDoTexto = pularTexto (p);

            if (depoisDoTexto != Passo::segue)
                return depoisDoTexto == Passo::fim;

            continue;
        }

        if (p[1] == '/')
        {
            const auto fecho = p.indexOf ((juce::juce_wchar) '>');

            if (fecho < 0)
                return false;

            p += fecho + 1;
            --profundidade;
            continue;
        }

        if (comecaCom (p, "<![CDATA["))
        {
            p += 9;
            const auto fecho = p.indexOf (juce::CharPointer_ASCII ("]]>"));

            if (fecho < 0)
                return true;

            p += fecho + 3;
            continue;
        }

        switch (lerEtiqueta (p))
        {
            case Etiqueta::recusa:  return false;
            case Etiqueta::fim:     return true;
            case Etiqueta::folha:
                // An empty element is one level too: the parser's stack holds it.
                if (profundidade + 1 > profundidadeMaxima)
                    return false;
                break;
            case Etiqueta::aberta:
                if (++profundidade > profundidadeMaxima)
                    return false;
                break;
        }
    }

    return true;
}

LeituraLimitada::Resultado LeituraLimitada::lerXml (const juce::File& arquivo,
                                                    std::unique_ptr<juce::XmlElement>& destino,
                                                    size_t tamanhoMaximo, int profundidadeMaxima)
{
    destino.reset();
    juce::String texto;
    const auto resultado = lerTexto (arquivo, tamanhoMaximo, texto);

    if (resultado != Resultado::lido)
        return resultado;

    if (! xmlDentroDoLimite (texto, profundidadeMaxima))
        return Resultado::recusado;

    destino = juce::XmlDocument::parse (texto);
    return destino != nullptr ? Resultado::lido : Resultado::recusado;
}

//==============================================================================
bool LeituraLimitada::arquivoComecaCom (const juce::File& arquivo, const void* prefixo, size_t tamanho)
{
    Plataforma::ArquivoDeDisco entrada (arquivo);

    if (entrada.abertura() != Abertura::aberto || entrada.tamanho() < (juce::uint64) tamanho)
        return false;

    juce::HeapBlock<char> inicio (tamanho);
    size_t total = 0;

    return lerTudo (entrada, inicio.get(), tamanho, total) && total == tamanho
        && std::memcmp (inicio.get(), prefixo, tamanho) == 0;
}

juce::String LeituraLimitada::textoUtf8 (const void* dados, size_t tamanho)
{
    auto* bytes = static_cast<const char*> (dados);

    if (tamanho >= 3 && (juce::uint8) bytes[0] == 0xef && (juce::uint8) bytes[1] == 0xbb && (juce::uint8) bytes[2] == 0xbf)
    {
        bytes += 3;
        tamanho -= 3;
    }

    // The text ends at the first NUL, as it would for any C string reader.
    tamanho = (size_t) (std::find (bytes, bytes + tamanho, '\0') - bytes);

    if (tamanho == 0 || tamanho > (size_t) std::numeric_limits<int>::max())
        return {};

    // String::fromUTF8 asserts on invalid bytes and decodes them unpredictably.
    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) tamanho))
        return {};

    return juce::String::fromUTF8 (bytes, (int) tamanho);
}

bool LeituraLimitada::digitosCurtos (const juce::String& texto) noexcept
{
    int sequencia = 0, limite = digitosMaximos;
    juce::juce_wchar anterior = 0, penultimo = 0;

    for (auto p = texto.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c >= '0' && c <= '9')
        {
            if (sequencia == 0)
            {
                const bool expoente = anterior == 'e' || anterior == 'E'
                                   || ((anterior == '+' || anterior == '-') && (penultimo == 'e' || penultimo == 'E'));
                limite = expoente ? digitosExpoenteMaximos : digitosMaximos;
            }

            if (++sequencia > limite)
                return false;
        }
        else if (c >= 0x80 && juce::CharacterFunctions::isDigit (c))
        {
            // Another script's digit, which Windows' C library takes for one:
            // the framework's reader then adds it in as c - '0', in the thousands.
            return false;
        }
        else
        {
            sequencia = 0;
        }

        penultimo = anterior;
        anterior = c;
    }

    return true;
}

bool LeituraLimitada::lerInicio (const juce::File& arquivo, size_t tamanho, juce::MemoryBlock& destino)
{
    destino.reset();
    Plataforma::ArquivoDeDisco entrada (arquivo);

    if (entrada.abertura() != Abertura::aberto)
        return false;

    destino.setSize ((size_t) juce::jmin ((juce::uint64) tamanho, entrada.tamanho()), false);
    size_t total = 0;

    if (! lerTudo (entrada, static_cast<char*> (destino.getData()), destino.getSize(), total))
    {
        destino.reset();
        return false;
    }

    destino.setSize (total, false);
    return true;
}
