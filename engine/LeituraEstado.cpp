#include "LeituraEstado.h"
#include "Base64Limitado.h"
#include "LeituraLimitada.h"

namespace
{
    constexpr int atributosMaximos = 32;
}

std::unique_ptr<juce::XmlElement> LeituraEstado::xmlDoTexto (const juce::String& texto)
{
    if ((size_t) texto.getNumBytesAsUTF8() > tamanhoMaximo
        || ! LeituraLimitada::xmlDentroDoLimite (texto, profundidadeMaxima))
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

    const auto* texto = static_cast<const char*> (dados) + 8;
    return xmlDoTexto (juce::String::fromUTF8 (texto, (int) comprimento));
}

std::unique_ptr<juce::XmlElement> LeituraEstado::xmlDoArquivo (const juce::File& arquivo)
{
    std::unique_ptr<juce::XmlElement> xml;

    if (LeituraLimitada::lerXml (arquivo, xml, tamanhoMaximo, profundidadeMaxima) != LeituraLimitada::Resultado::lido)
        return nullptr;

    return xml;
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
