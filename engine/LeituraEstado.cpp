#include "LeituraEstado.h"
#include "Base64Limitado.h"
#include <cstring>

#include "LeituraLimitada.h"

namespace
{
    constexpr int atributosMaximos = 32;
    constexpr int atributosNoDocumento = LeituraEstado::atributosNoDocumento;
    constexpr int elementosNoDocumento = LeituraEstado::elementosNoDocumento;

    bool comecaCom (juce::String::CharPointerType p, const char* prefixo) noexcept
    {
        for (; *prefixo != 0; ++prefixo, ++p)
            if (*p != (juce::juce_wchar) (unsigned char) *prefixo)
                return false;

        return true;
    }

    /** Skips to just past the text fim; false when it never comes. */
    bool pularAte (juce::String::CharPointerType& p, const char* fim) noexcept
    {
        for (; ! p.isEmpty(); ++p)
            if (comecaCom (p, fim))
            {
                p += (int) std::strlen (fim);
                return true;
            }

        return false;
    }

    /** True when the text holds no more than elementosNoDocumento elements and
        atributosNoDocumento attributes (and, again, nests no deeper than the
        limit). Linear, no recursion; every "<" followed by a name counts as an
        opening tag unless the tag closes itself. The structure itself is
        checked by LeituraLimitada::xmlDentroDoLimite. */
    bool nomesDentroDoLimite (const juce::String& texto, int limite)
    {
        int profundidade = 0, atributos = 0, elementos = 0;

        for (auto p = texto.getCharPointer(); ! p.isEmpty();)
        {
            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (comecaCom (p, "<?"))            { if (! pularAte (p, "?>")) return false; continue; }
            if (comecaCom (p, "<!--"))          { if (! pularAte (p, "-->")) return false; continue; }
            if (comecaCom (p, "<![CDATA["))     { if (! pularAte (p, "]]>")) return false; continue; }
            if (comecaCom (p, "<!"))            return false;

            ++p;
            const bool fecha = *p == '/';
            juce::juce_wchar aspas = 0, anterior = 0;

            for (;; ++p)
            {
                const auto c = *p;

                if (c == 0)
                    return false;

                if (aspas != 0)
                {
                    if (c == aspas)
                        aspas = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    aspas = c;
                }
                else if (c == '=' && ++atributos > atributosNoDocumento)
                {
                    return false;
                }
                else if (c == '>')
                {
                    break;
                }

                anterior = c;
            }

            ++p;

            if (! fecha && ++elementos > elementosNoDocumento)
                return false;

            if (fecha)
                profundidade = juce::jmax (0, profundidade - 1);
            else if (anterior != '/' && ++profundidade > limite)
                return false;
        }

        return true;
    }
}

std::unique_ptr<juce::XmlElement> LeituraEstado::xmlDoTexto (const juce::String& texto)
{
    if ((size_t) texto.getNumBytesAsUTF8() > tamanhoMaximo
        || ! LeituraLimitada::xmlDentroDoLimite (texto, profundidadeMaxima)
        || ! nomesDentroDoLimite (texto, profundidadeMaxima))
        return nullptr;

    juce::XmlDocument documento (texto);
    return documento.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> LeituraEstado::xmlDoBloco (const void* dados, int tamanho)
{
    // The framework's wrapper: "VC2!", a little-endian 32-bit text length, the text
    // and a zero byte. The length is only trusted as far as the block reaches.
    if (dados == nullptr || tamanho <= 8 || juce::ByteOrder::littleEndianInt (dados) != 0x21324356)
        return nullptr;

    const auto declarado = (juce::uint64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (dados, 4));
    const auto disponivel = (juce::uint64) tamanho - 8;
    const auto comprimento = juce::jmin (declarado, disponivel);

    if (comprimento == 0 || comprimento > tamanhoMaximo)
        return nullptr;

    // A juce::String over broken UTF-8 lets a character walk step past the end of
    // the text (a lead byte that promises more bytes than are left).
    const auto* texto = static_cast<const char*> (dados) + 8;

    if (! juce::CharPointer_UTF8::isValidString (texto, (int) comprimento))
        return nullptr;

    return xmlDoTexto (juce::String::fromUTF8 (texto, (int) comprimento));
}

std::unique_ptr<juce::XmlElement> LeituraEstado::xmlDoArquivo (const juce::File& arquivo)
{
    juce::String texto;

    if (LeituraLimitada::lerTexto (arquivo, tamanhoMaximo, texto) != LeituraLimitada::Resultado::lido)
        return nullptr;

    return xmlDoTexto (texto);
}

juce::ValueTree LeituraEstado::arvoreDeXml (const juce::XmlElement& xml)
{
    juce::ValueTree arvore (xml.getTagName());

    // Attributes sit in a linked list that getAttributeName walks from the start:
    // a bounded number keeps a hostile element with millions of them linear.
    // Board elements carry six at most.
    for (int i = 0; i < atributosMaximos; ++i)
    {
        const auto nome = xml.getAttributeName (i);

        if (nome.isEmpty())
            break;

        arvore.setProperty (nome, xml.getAttributeValue (i), nullptr);
    }

    // The depth was bounded before parsing, so this recursion is too.
    for (auto* filho : xml.getChildIterator())
        if (! filho->isTextElement())
            arvore.appendChild (arvoreDeXml (*filho), nullptr);

    return arvore;
}

int LeituraEstado::inteiro (const juce::var& valor, int padrao)
{
    if (valor.isVoid() || valor.isUndefined())
        return padrao;

    if (valor.isInt() || valor.isBool())
        return (int) valor;

    if (valor.isInt64() || valor.isDouble())
    {
        const double d = (double) valor;

        if (! std::isfinite (d))
            return padrao;

        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), d);
    }

    const auto texto = valor.toString();
    auto p = texto.getCharPointer().findEndOfWhitespace();
    const bool negativo = *p == '-';

    if (negativo)
        ++p;

    juce::int64 v = 0;

    for (;;)
    {
        const auto c = p.getAndAdvance();

        if (c < '0' || c > '9')
            break;

        v = juce::jmin ((juce::int64) 1 << 32, v * 10 + (juce::int64) (c - '0'));
    }

    if (negativo)
        v = -v;

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(), v);
}

bool LeituraEstado::booleano (const juce::var& valor)
{
    if (valor.isVoid() || valor.isUndefined())
        return false;

    if (valor.isBool() || valor.isInt() || valor.isInt64())
        return (bool) valor;

    if (valor.isDouble())
        return (double) valor != 0.0;

    const auto texto = valor.toString().trim();
    return inteiro (texto) != 0 || texto.equalsIgnoreCase ("true") || texto.equalsIgnoreCase ("yes");
}

bool LeituraEstado::numeroFinito (const juce::var& valor, double& numero)
{
    if (valor.isVoid() || valor.isUndefined())
        return false;

    if (valor.isString() && ! LeituraLimitada::digitosCurtos (valor.toString()))
        return false;

    const double d = (valor.isString() ? valor.toString().getDoubleValue() : (double) valor);

    if (! std::isfinite (d))
        return false;

    numero = d;
    return true;
}

juce::ValueTree LeituraEstado::parametrosLimpos (const juce::ValueTree& parametros)
{
    auto copia = parametros.createCopy();

    for (auto filho : copia)
    {
        double descartado = 0.0;
        const auto valor = filho.getProperty ("value");

        if (! valor.isVoid() && ! numeroFinito (valor, descartado))
            filho.removeProperty ("value", nullptr);
    }

    return copia;
}

LeituraEstado::ElementoVaga LeituraEstado::lerElemento (const juce::ValueTree& filho)
{
    ElementoVaga e;
    e.tipo = filho.getType().toString();
    e.id = filho.getProperty ("id").toString();

    // A broken or hostile "estado" gives empty settings, never a huge block.
    if (! Base64Limitado::decodificar (filho.getProperty ("estado").toString(), e.estado, tamanhoMaximo))
        e.estado.reset();

    e.ligado = booleano (filho.getProperty ("ligado"));
    e.caminho = juce::jlimit (0, 1, inteiro (filho.getProperty ("caminho")));
    e.vaga = juce::jlimit (0, 1, inteiro (filho.getProperty ("vaga")));
    e.nome = filho.hasProperty ("nome") ? filho.getProperty ("nome").toString() : e.id;
    return e;
}
