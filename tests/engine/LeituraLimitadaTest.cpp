/*
 * Checks the bounded readers at their edges: a scan that accepts or refuses XML text by nesting
 * depth before any parser sees it, and functions that turn a path into bytes, text or an XML
 * element. The depth table is judged twice, by the expected verdict and, for accepted text that
 * parses, by the tree juce::XmlDocument builds from it. The file tests write their own inputs into
 * separate folders under the test home. Some reuse one output variable across reads, so a refusal
 * must also clear what the previous read left there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/LeituraLimitada.h"
#include "support/AmbienteTeste.h"

namespace
{
    /** The nesting juce::XmlDocument really builds, measured without recursion. */
    int profundidadeReal (const juce::XmlElement& raiz)
    {
        int maior = 0;
        // Each entry carries its own level, with the root at 1, so the heap takes the place of the
        // call stack. For "<a><b/></a>" the pair (a, 1) is popped, (b, 2) is pushed, and the
        // result is 2.
        std::vector<std::pair<const juce::XmlElement*, int>> pilha { { &raiz, 1 } };

        while (! pilha.empty())
        {
            // The pair is copied, not bound by reference, because pop_back() destroys the entry
            // while elemento and nivel are still needed.
            const auto [elemento, nivel] = pilha.back();
            pilha.pop_back();
            maior = juce::jmax (maior, nivel);

            // JUCE keeps text as child elements of its own. Counting them would give
            // "<a>texto</a>" two levels, while the limit counts tags only.
            for (auto* filho : elemento->getChildIterator())
                if (! filho->isTextElement())
                    pilha.push_back ({ filho, nivel + 1 });
        }

        return maior;
    }

    juce::String repetir (const char* texto, int vezes)
    {
        juce::String r;
        for (int i = 0; i < vezes; ++i)
            r << texto;
        return r;
    }
}

TEST (LeituraLimitada, ProfundidadeContadaComoOParserLe)
{
    // limite counts the elements on the deepest path, leaf included, and a depth equal to it is
    // accepted.
    struct Caso { juce::String nome, xml; int limite; bool aceito; };

    // Four "<a>" around a "<b/>" put the leaf at level 5, so limit 4 refuses it, while the four
    // alone fit. A row refused with a limit well above its depth, such as "<1a/>" at 8, is refused
    // for its form: the scan turns away text whose nesting it could misjudge.
    const Caso casos[] = {
        { "folha", "<a/>", 1, true },
        { "folha filha conta", "<a><b/></a>", 1, false },
        { "dois niveis no limite", "<a><b/></a>", 2, true },
        { "tres niveis acima do limite", "<a><b><c/></b></a>", 2, false },
        { "tres niveis no limite", "<a><b><c/></b></a>", 3, true },
        { "irmaos nao somam", "<a>" + repetir ("<b x=\"1\"/>", 1000) + "</a>", 2, true },
        { "folha alem do limite", repetir ("<a>", 4) + "<b/>" + repetir ("</a>", 4), 4, false },
        { "aninhado alem do limite", repetir ("<a>", 5) + repetir ("</a>", 5), 4, false },
        { "aninhado no limite", repetir ("<a>", 4) + repetir ("</a>", 4), 4, true },
        { "sem fechar", repetir ("<a>", 100000), 64, false },
        { "cabecalho, comentarios e PI", "<?xml version=\"1.0\"?>\r\n<!-- <a><a><a> --><?pi <a><a>?><a><!-- <b><b> --> texto</a>", 1, true },
        { "PI seguida de texto dentro de elemento", "<a><?x?>b</a>", 8, false },
        { "PI dentro de elemento", "<a><b/><?x?> <c/></a>", 8, false },
        { "comentario seguido de texto", "<a><!--x-->b</a>", 8, true },
        { "CDATA nao conta", "<a><![CDATA[<b><b><b>]]></a>", 1, true },
        { "aspas escondem etiquetas", "<a x=\"<b>\"></a>", 8, false },
        { "'>' dentro de aspas", "<a x=\"y>z\" w='/>'><b/></a>", 2, true },
        { "aspas nao fecham a folha", "<a><b x='/>'><c/></b></a>", 2, false },
        { "comentario dentro da etiqueta", repetir ("<a <!--/>-->>", 50), 8, false },
        { "DOCTYPE recusado", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", 64, false },
        { "entidade desconhecida re-lida como etiquetas", repetir ("<a>", 2) + "&<b><b><b><b>;" + repetir ("</a>", 2), 64, false },
        { "entidades conhecidas", "<a x=\"&amp;&QUOT;&#60;&#x3C;\">&lt;&gt;&apos;&#1234;</a>", 1, true },
        { "entidade numerica sem ';'", "<a x=\"&#x\"/>", 8, false },
        { "entidade numerica que nao e caractere", "<a x=\"&#xFFFFFFFF;\"/>", 8, false },
        { "entidade numerica zero", "<a>&#0;</a>", 8, false },
        { "entidade numerica substituta", "<a>&#xD800;</a>", 8, false },
        { "nome com digito inicial", "<1a/>", 8, false },
        { "nome nao ASCII", juce::String::fromUTF8 ("<ação/>"), 8, false },
        { "espaco depois de '<'", "< a/>", 8, false },
        { "texto fora de etiquetas", "nada", 8, true },
        { "vazio", "", 8, true },
        { "fecho sem '>'", "<a></a", 8, false },
        // The parser reads an XML declaration right where an unclosed comment
        // or instruction left it, and asserts on an encoding it does not read.
        { "comentario sem fim antes do cabecalho", "<!--<?xml version=\"1.0\" encoding=\"latin1\"?><a/>", 8, false },
        { "comentario sem fim", "  <!-- <a/>", 8, false },
        { "instrucao sem fim", "<?x <a/>", 8, false },
        { "comentario sem fim dentro de elemento", "<a><!-- <b/>", 8, true },
        { "cabecalho com outra codificacao", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", 8, true },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        const bool aceito = LeituraLimitada::xmlDentroDoLimite (caso.xml, caso.limite);
        EXPECT_EQ (aceito, caso.aceito);

        // Refused text must stay away from the parser, which recurses for nested elements: the row
        // with 100000 open tags could exhaust the stack.
        if (! aceito)
            continue;

        // Acceptance speaks for depth, not for well-formed XML. The empty text is accepted at
        // limit 8 and yields no element to measure.
        if (auto doc = juce::XmlDocument::parse (caso.xml))
        {
            // The limit is an upper bound, so a shallower tree is fine: "<a><!--x-->b</a>" is one
            // level deep under a limit of 8.
            EXPECT_LE (profundidadeReal (*doc), caso.limite);
        }
    }
}

TEST (LeituraLimitada, SoArquivoComumDentroDoTamanho)
{
    const auto pasta = AmbienteTeste::casa().getChildFile ("leitura");
    pasta.createDirectory();
    juce::MemoryBlock bytes;

    // A path with nothing behind it, the empty juce::File included, is reported apart from one
    // that exists but may not be read, such as the folder itself two lines below.
    EXPECT_EQ (LeituraLimitada::lerBytes (pasta.getChildFile ("nao-existe"), 10, bytes), LeituraLimitada::Resultado::ausente);
    EXPECT_EQ (LeituraLimitada::lerBytes (juce::File(), 10, bytes), LeituraLimitada::Resultado::ausente);
    EXPECT_EQ (LeituraLimitada::lerBytes (pasta, 10, bytes), LeituraLimitada::Resultado::recusado);

    const auto dez = pasta.getChildFile ("dez");
    dez.replaceWithData ("0123456789", 10);
    // The size limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
    EXPECT_EQ (LeituraLimitada::lerBytes (dez, 10, bytes), LeituraLimitada::Resultado::lido);
    EXPECT_EQ (bytes.toString(), "0123456789");
    EXPECT_EQ (LeituraLimitada::lerBytes (dez, 9, bytes), LeituraLimitada::Resultado::recusado);
    // bytes still held the ten digits from the read before, so this shows that a refusal empties
    // the output.
    EXPECT_EQ (bytes.getSize(), 0u);

    const auto vazio = pasta.getChildFile ("vazio");
    vazio.create();
    // An empty file is a successful read. Callers must tell it from a refusal by the result, since
    // the size is 0 in both cases.
    EXPECT_EQ (LeituraLimitada::lerBytes (vazio, 10, bytes), LeituraLimitada::Resultado::lido);
    EXPECT_EQ (bytes.getSize(), 0u);

    // A FIFO with no writer would block an ordinary open for ever.
    const auto fifo = pasta.getChildFile ("fifo");
    // mkfifo fails if the path already exists, so the folder must not keep a FIFO from an earlier
    // run. Without this assertion, a failed creation would show up below as a wrong result for a
    // missing file.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (LeituraLimitada::lerBytes (fifo, 10, bytes), LeituraLimitada::Resultado::recusado);

    // A device has no size to check; /dev/zero would never end.
    EXPECT_EQ (LeituraLimitada::lerBytes (juce::File ("/dev/zero"), 10, bytes), LeituraLimitada::Resultado::recusado);

    // A link to a regular file is read through.
    const auto ligacao = pasta.getChildFile ("ligacao");
    ASSERT_TRUE (dez.createSymbolicLink (ligacao, true));
    EXPECT_EQ (LeituraLimitada::lerBytes (ligacao, 10, bytes), LeituraLimitada::Resultado::lido);
}

TEST (LeituraLimitada, TextoUtf8ValidoOuUtf16ComMarca)
{
    const auto pasta = AmbienteTeste::casa().getChildFile ("texto");
    pasta.createDirectory();
    juce::String texto;

    const auto utf8 = pasta.getChildFile ("utf8");
    // Seven bytes: three of mark, one for "a", two for "ç" and one for "b". The literal is split
    // because a hex escape would otherwise swallow the following "a" or "b" as another digit.
    utf8.replaceWithData ("\xef\xbb\xbf" "a\xc3\xa7" "b", 7);
    EXPECT_EQ (LeituraLimitada::lerTexto (utf8, 100, texto), LeituraLimitada::Resultado::lido);
    EXPECT_EQ (texto, juce::String::fromUTF8 ("açb"));

    const auto invalido = pasta.getChildFile ("invalido");
    // The byte 0xff cannot occur in UTF-8, so the whole file is refused rather than read with a
    // replacement character.
    invalido.replaceWithData ("a\xff" "b", 3);
    EXPECT_EQ (LeituraLimitada::lerTexto (invalido, 100, texto), LeituraLimitada::Resultado::recusado);
    EXPECT_TRUE (texto.isEmpty());

    const auto utf16 = pasta.getChildFile ("utf16");
    // The mark FF FE announces little-endian UTF-16, then four characters take two bytes each, ten
    // in all. The length is passed explicitly because the data contains zero bytes.
    utf16.replaceWithData ("\xff\xfe" "<\0a\0/\0>\0", 10);
    std::unique_ptr<juce::XmlElement> xml;
    EXPECT_EQ (LeituraLimitada::lerXml (utf16, xml), LeituraLimitada::Resultado::lido);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "a");
}

TEST (LeituraLimitada, MarcaDeOrdemSozinhaEhTextoVazio)
{
    // A file that holds a byte-order mark and nothing else: the framework's
    // decoder looked at the byte after the mark, past the end of what was read.
    const auto pasta = AmbienteTeste::casa().getChildFile ("marca");
    pasta.createDirectory();

    const struct { const char* caso; const char* bytes; size_t tamanho; const char* texto; } casos[] =
    {
        { "utf8 so a marca",           "\xef\xbb\xbf",     3, "" },
        { "utf8 marca e uma letra",    "\xef\xbb\xbf" "a", 4, "a" },
        { "utf16 le so a marca",       "\xff\xfe",         2, "" },
        { "utf16 be so a marca",       "\xfe\xff",         2, "" },
        { "uma letra",                 "a",                1, "a" },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.caso);
        const auto arquivo = pasta.getChildFile ("texto");
        ASSERT_TRUE (arquivo.replaceWithData (caso.bytes, caso.tamanho));

        // Starting with some text proves that an empty result was written by the reader and not
        // just left over.
        juce::String texto ("antes");
        EXPECT_EQ (LeituraLimitada::lerTexto (arquivo, 100, texto), LeituraLimitada::Resultado::lido);
        EXPECT_EQ (texto, juce::String (caso.texto));

        std::unique_ptr<juce::XmlElement> xml;
        // None of the rows contains an element, so the XML reader refuses the same files that the
        // text reader has just accepted.
        EXPECT_EQ (LeituraLimitada::lerXml (arquivo, xml), LeituraLimitada::Resultado::recusado);
    }
}
