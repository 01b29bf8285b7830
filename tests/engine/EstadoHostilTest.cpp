// Hostile host states and preset files: broken base-64 sizes, non-finite numbers,
// deep or entity-laden XML, odd attributes, files that are not files. None may
// crash, hang or allocate what the input promises. Also run under AddressSanitizer
// and UBSan (scripts/test.sh).

#include <filesystem>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include "engine/Base64Limitado.h"
#include "engine/LeituraEstado.h"
#include "support/EstadoTeste.h"

namespace
{
    // Builds niveis nested elements by writing the opening tags first and the closing tags after
    // them, so profundo (2) gives "<a><a></a></a>". Inside a root element the total depth is
    // niveis + 1.
    juce::String profundo (int niveis)
    {
        std::string texto;
        // Each level takes 3 characters to open and 4 to close, so 200000 levels reserve 1400000
        // bytes once instead of growing step by step.
        texto.reserve ((size_t) niveis * 7);
        for (int i = 0; i < niveis; ++i)
            texto += "<a>";
        for (int i = 0; i < niveis; ++i)
            texto += "</a>";
        return juce::String (texto);
    }

    void aplicarTexto (CorvanaProcessor& p, const juce::String& texto)
    {
        const auto bloco = EstadoTeste::blocoDeTexto (texto);
        p.setStateInformation (bloco.getData(), (int) bloco.getSize());
    }

    // juce::MemoryBlock's own comparison hands memcmp a null pointer for empty blocks.
    bool iguais (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && (a.getSize() == 0 || a == b);
    }

    // Writes the text under the presets folder, creating the folder first if needed. A second call
    // with the same name replaces the earlier content, so a loop can reuse one file name.
    juce::File presetCom (const juce::String& nome, const juce::String& texto)
    {
        auto pasta = CorvanaProcessor::pastaPresets();
        pasta.createDirectory();
        auto f = pasta.getChildFile (nome);
        f.replaceWithText (texto);
        return f;
    }
}

TEST (EstadoHostil, Base64IgualAoDoFrameworkNosTextosQueEleEscreve)
{
    // The fixed seed gives the same bytes on each run, so a failing size can be reproduced.
    juce::Random aleatorio (42);

    // The sizes cover the ways 8-bit bytes can fall on 6-bit characters: 63 bytes fill 84
    // characters exactly, while 64 and 65 leave a partly used last one. Zero checks that an empty
    // block is accepted rather than treated as an error.
    for (int tamanho : { 0, 1, 2, 3, 4, 5, 6, 7, 63, 64, 65, 1000, 4096 })
    {
        SCOPED_TRACE (tamanho);
        juce::MemoryBlock original ((size_t) tamanho);
        aleatorio.fillBitsRandomly (original.getData(), original.getSize());
        const auto texto = original.toBase64Encoding();

        juce::MemoryBlock nosso, doFramework;
        ASSERT_TRUE (Base64Limitado::decodificar (texto, nosso));
        ASSERT_TRUE (doFramework.fromBase64Encoding (texto));
        EXPECT_TRUE (iguais (nosso, original));
        EXPECT_TRUE (iguais (nosso, doFramework));
    }
}

TEST (EstadoHostil, Base64RecusaTamanhosQueOTextoNaoSustenta)
{
    // Some entries declare more bytes than their characters can hold: "3.AB" needs 4 characters
    // and has 2. Others have enough characters but a malformed size, such as " 3.ABCD" and
    // "+3.ABCD". The last has the 7 characters that 5 bytes need, but none belongs to the
    // alphabet.
    const char* casos[] = {
        "-1.", "4294967295.", "2147483647.", "18446744073709551616.", "99999999999999999999999.",
        "3.AB", "12abc.xyz", " 3.ABCD", "+3.ABCD", "", "abc", ".", "1", "5.\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
    };

    for (auto* c : casos)
    {
        SCOPED_TRACE (c);
        // Starting with 4 bytes makes the size check below meaningful: a refusal has to empty the
        // destination, not just leave it alone.
        juce::MemoryBlock destino ("lixo", 4);
        EXPECT_FALSE (Base64Limitado::decodificar (juce::String::fromUTF8 (c), destino));
        EXPECT_EQ (destino.getSize(), 0u);
    }

    juce::MemoryBlock pequeno;
    // The text itself is valid; the cap of 99, one byte under the 100 it decodes to, is what
    // refuses it.
    EXPECT_FALSE (Base64Limitado::decodificar (juce::MemoryBlock (100).toBase64Encoding(), pequeno, 99));
}

TEST (EstadoHostil, EstadoDoHostComTamanhosQuebradosNaoDerruba)
{
    CorvanaProcessor p;
    juce::String texto ("<Corvana versao=\"3\" base64:x=\"4294967295.\">");

    // Each value is also part of the identifiers, which keeps the six pedals and six store entries
    // distinct. "0." is the well-formed one and decodes to an empty block, so the same size check
    // holds for it too.
    for (auto* estado : { "-1.", "4294967295.", "2147483647.", "0.", "3.", "abc" })
    {
        texto << "<Pedal id=\"p" << estado << "\" ligado=\"1\" estado=\"" << estado << "\" base64:y=\"-1.\"/>";
        texto << "<Gaveta id=\"g" << estado << "\" estado=\"" << estado << "\"/>";
    }

    // This slot number does not fit in 64 bits; the amplifier is expected in slot 1 below, not at
    // an index outside the array.
    texto << "<Amp id=\"a\" vaga=\"99999999999999999999\" estado=\"2147483647.\"/>";
    texto << "<Pedal id=\"n\" caminho=\"-2147483648\" ligado=\"-2147483648\"/>";
    texto << "</Corvana>";
    aplicarTexto (p, texto);

    // Six pedals from the loop plus "n": broken settings cost a pedal its settings, not its place
    // on the board.
    ASSERT_EQ (p.cadeia.size(), 7u);
    for (auto& v : p.cadeia)
        EXPECT_EQ (v->estado.getSize(), 0u);

    // Index 6 is "n", added after the loop. The lowest int is out of range as a path and comes
    // back as 0, but as a flag it is non-zero and so reads as on.
    EXPECT_EQ (p.cadeia[6]->caminho.load(), 0);
    EXPECT_TRUE (p.cadeia[6]->ligado.load());
    ASSERT_NE (p.amps[1], nullptr);
    EXPECT_EQ (p.gaveta.size(), 6u);
    for (auto& [chave, bloco] : p.gaveta)
        EXPECT_EQ (bloco.getSize(), 0u);
}

TEST (EstadoHostil, ParametrosNaoFinitosContamComoAusentes)
{
    // These are spelled-out non-finite values, exponents that overflow to infinity, and exponents
    // too long for an int. The last one is tiny rather than infinite, and 0 is expected for it as
    // well.
    const char* valores[] = { "nan", "NaN", "inf", "-inf", "1e999", "-1e999", "infinity",
                              "1e99999999999", "-1e+99999999999", "1e-99999999999" };

    for (auto* v : valores)
    {
        SCOPED_TRACE (v);
        CorvanaProcessor p;
        // Moving the parameter off 0 first shows that the bad value resets it to its default;
        // without this, a state that was ignored altogether would pass too.
        EstadoTeste::definirParametro (p, "entrada", 5.0f);
        aplicarTexto (p, juce::String ("<Corvana versao=\"3\"><PARAMS>")
                             + "<PARAM id=\"entrada\" value=\"" + v + "\"/><PARAM id=\"saida\" value=\"" + v + "\"/>"
                             + "<PARAM id=\"bypass\" value=\"" + v + "\"/><PARAM id=\"entrada_canais\" value=\"" + v + "\"/>"
                             + "</PARAMS></Corvana>");

        for (auto* id : { "entrada", "saida", "bypass", "entrada_canais" })
        {
            SCOPED_TRACE (id);
            const float valor = EstadoTeste::parametro (p, id);
            EXPECT_TRUE (std::isfinite (valor));
            EXPECT_FLOAT_EQ (valor, 0.0f);
        }

        // And the audio stays finite.
        p.setRateAndBufferSizeDetails (48000.0, 64);
        p.prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        // One non-zero sample gives the block real signal to process with the parameters just
        // loaded.
        buffer.setSample (0, 3, 0.5f);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        for (int k = 0; k < 64; ++k)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, k)));
    }
}

TEST (EstadoHostil, XmlProfundoOuComEntidadesEhRecusadoAntesDeAnalisar)
{
    CorvanaProcessor p;
    // This pedal is the marker: a refused state or preset must leave the board as it was, so
    // "fica" has to survive every case.
    p.adicionarPedal ("fica", 0);

    // With the root the first two nest 200001 and 66 deep, against 61 in the accepted text further
    // down. In the third, c expands to 10 × 10 × 10 = 1000 letters; the fourth names an external
    // file.
    const juce::String casos[] = {
        "<Corvana>" + profundo (200000) + "</Corvana>",
        "<Corvana>" + profundo (65) + "</Corvana>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><Corvana versao=\"&c;\"><Pedal id=\"x\"/></Corvana>",
        "<!DOCTYPE Corvana SYSTEM \"/etc/passwd\"><Corvana><Pedal id=\"x\"/></Corvana>",
    };

    for (const auto& texto : casos)
    {
        // The first case is over 1.4 million characters long, so the trace shows just its
        // beginning.
        SCOPED_TRACE (texto.substring (0, 60));
        aplicarTexto (p, texto);
        ASSERT_EQ (p.cadeia.size(), 1u);
        EXPECT_EQ (p.cadeia[0]->id, "fica");

        // The same text goes through the preset path, which must refuse it as the host path does
        // and also report the failure.
        const auto arquivo = presetCom ("fundo.corvset", texto);
        EXPECT_FALSE (p.carregarPreset (arquivo));
        EXPECT_EQ (p.cadeia[0]->id, "fica");
    }

    // Nesting within the limit, comments, CDATA and text are fine.
    aplicarTexto (p, "<Corvana><!-- <a><a><a> --><![CDATA[<b><b>]]>texto<Pedal id=\"ok\" nome=\"a &gt; b\"/>"
                     + profundo (60) + "</Corvana>");
    ASSERT_EQ (p.cadeia.size(), 1u);
    EXPECT_EQ (p.cadeia[0]->id, "ok");
    // A predefined entity such as &gt; is still decoded; the refusals above concern texts that
    // carry a DOCTYPE.
    EXPECT_EQ (p.cadeia[0]->nome, "a > b");
}

TEST (EstadoHostil, CabecalhoDoBlocoMentindoNaoDerruba)
{
    CorvanaProcessor p;
    const juce::String texto ("<Corvana versao=\"3\"><Pedal id=\"x\" ligado=\"1\"/></Corvana>");
    auto bloco = EstadoTeste::blocoDeTexto (texto);
    // Points at the block's second 32-bit word, the declared text length. It stays valid because
    // the block is not resized while the loop rewrites that word in place.
    auto* comprimento = static_cast<juce::uint32*> (bloco.getData()) + 1;

    // The values are too short, the largest positive int, and two that turn negative when read as
    // signed.
    for (juce::uint32 declarado : { 0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu })
    {
        SCOPED_TRACE ((juce::int64) declarado);
        *comprimento = juce::ByteOrder::swapIfBigEndian (declarado);
        // The size argument stays true while the header lies. Nothing is asserted: the call has to
        // return without a bad read, which the sanitizer runs would report.
        p.setStateInformation (bloco.getData(), (int) bloco.getSize());
    }

    // Sizes around the 8-byte header: negative, empty, cut inside it, exactly the header, then 1
    // and 4 bytes of text. The header still declares 0xffffffff from the loop above.
    for (int tamanho : { -1, 0, 4, 8, 9, 12 })
        p.setStateInformation (bloco.getData(), tamanho);

    p.setStateInformation (nullptr, 100);

    // Broken UTF-8 whose last byte promises more: never read past the block.
    CorvanaProcessor q;
    juce::MemoryBlock quebrado;
    {
        juce::MemoryOutputStream saida (quebrado, false);
        saida.writeInt (0x21324356);
        // The declared length counts the stray byte written last, so that byte is part of the text
        // and no terminator follows it.
        saida.writeInt ((int) texto.getNumBytesAsUTF8() + 1);
        saida.write (texto.toRawUTF8(), texto.getNumBytesAsUTF8());
        // 0xf0 opens a four-byte UTF-8 sequence, whose other three bytes would lie beyond the end
        // of the block.
        saida.writeByte ((char) 0xf0);
    }
    q.setStateInformation (quebrado.getData(), (int) quebrado.getSize());
    EXPECT_TRUE (q.cadeia.empty());
}

TEST (EstadoHostil, MilhoesDeNomesNaoTravam)
{
    std::string construido ("<Corvana");
    for (int i = 0; i < 200000; ++i)
        construido += " a" + std::to_string (i) + "=\"1\"";
    construido += "><Pedal id=\"x\" ligado=\"1\"/></Corvana>";
    const juce::String texto (construido);

    // The parser interns every attribute name: refused before it sees them.
    CorvanaProcessor p;
    const auto inicio = juce::Time::getMillisecondCounterHiRes();
    aplicarTexto (p, texto);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - inicio, 5000.0);
    // The text is refused whole: the valid pedal after the attributes must not reach the board.
    EXPECT_TRUE (p.cadeia.empty());

    std::string elementos ("<Corvana>");
    for (int i = 0; i < 200000; ++i)
        elementos += "<e" + std::to_string (i) + "/>";
    elementos += "<Pedal id=\"x\" ligado=\"1\"/></Corvana>";
    aplicarTexto (p, juce::String (elementos));
    // The clock is not restarted, so the 5 seconds cover both texts, including the time spent
    // building the second.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - inicio, 5000.0);
    EXPECT_TRUE (p.cadeia.empty());

    // A board's worth of them is fine.
    std::string normal ("<Corvana");
    // Same shape as the first text with 1000 attributes instead of 200000, which shows that the
    // count is what gets a text refused.
    for (int i = 0; i < 1000; ++i)
        normal += " a" + std::to_string (i) + "=\"1\"";
    normal += "><Pedal id=\"x\" ligado=\"1\"/></Corvana>";
    aplicarTexto (p, juce::String (normal));
    EXPECT_EQ (p.cadeia.size(), 1u);
}

TEST (EstadoHostil, PresetQueNaoEhArquivoComumEhRecusado)
{
    CorvanaProcessor p;
    p.adicionarPedal ("fica", 0);
    const auto pasta = CorvanaProcessor::pastaPresets();
    pasta.createDirectory();

    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so it
    // has to be refused before it is opened that way.
    const auto fifo = pasta.getChildFile ("fila.corvset");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto zero = pasta.getChildFile ("zero.corvset");
    // The link leads to a device that yields zeros without end; reading until end of file would
    // not finish.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));

    const auto grande = pasta.getChildFile ("grande.corvset");
    grande.replaceWithText ("<Corvana versao=\"3\"><Pedal id=\"x\"/></Corvana>");
    // Extends a valid preset with zero bytes to one byte over the limit, so its size is what rules
    // it out.
    std::filesystem::resize_file (grande.getFullPathName().toStdString(), LeituraEstado::tamanhoMaximo + 1);

    const auto utf = pasta.getChildFile ("utf.corvset");
    // The explicit 20 is the exact byte count, without the terminator. 0xff and 0xfe cannot occur
    // in valid UTF-8.
    utf.replaceWithData ("<Corvana nome=\"\xff\xfe\"/>", 20);

    for (const auto& arquivo : { fifo, zero, grande, utf })
    {
        SCOPED_TRACE (arquivo.getFileName());
        const auto inicio = juce::Time::getMillisecondCounterHiRes();
        EXPECT_FALSE (p.carregarPreset (arquivo));
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - inicio, 5000.0);
        ASSERT_EQ (p.cadeia.size(), 1u);
        EXPECT_EQ (p.cadeia[0]->id, "fica");
    }

    // Stepping through a folder of such files fails the same way, without hanging.
    p.nomePreset = {};
    EXPECT_FALSE (p.passoPreset (1));
}
