// Sheets, photos and Info.plist files written to hurt: the scan returns
// promptly, skips what it must and never reads outside the bundle.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/CatalogoPedais.h"
#include "engine/LeitorFicha.h"
#include "engine/LeitorFoto.h"
#include "fixtures/Fixtures.h"
#include "fixtures/FotoPedal.h"
#include "support/AmbienteTeste.h"

namespace
{
    // Gives the folder of a bundle that holds ficha.json and the photo. It only builds the path,
    // so a caller that needs the folder must have made the bundle first.
    juce::File stompara (const juce::File& pacote)
    {
        return pacote.getChildFile ("Contents/Resources/stompara");
    }

    /** Scans and returns the time taken, in ms. */
    double escanearCronometrado (CatalogoPedais& catalogo)
    {
        const auto inicio = juce::Time::getMillisecondCounterHiRes();
        catalogo.escanear();
        // Photos may still be decoding when escanear returns, so the wait belongs inside the
        // measured time: without it a photo that is slow to read would not count.
        catalogo.esperarFotos();
        return juce::Time::getMillisecondCounterHiRes() - inicio;
    }

    juce::String fichaComFoto (const juce::String& id, const juce::String& foto)
    {
        // The var built from this raw pointer takes a counted reference and frees the object, so
        // nothing here deletes it. Going through the JSON writer also escapes whatever the path
        // contains, which joining strings would not.
        auto* o = new juce::DynamicObject();
        o->setProperty ("id", id);
        o->setProperty ("foto", foto);
        return juce::JSON::toString (juce::var (o));
    }

    /** A PNG signature and IHDR chunk claiming these dimensions, nothing more. */
    juce::MemoryBlock cabecalhoPng (juce::uint32 largura, juce::uint32 altura)
    {
        juce::MemoryOutputStream s;
        const juce::uint8 assinatura[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
        s.write (assinatura, sizeof (assinatura));
        // PNG stores its integers most significant byte first, hence the big-endian writes. The
        // cast keeps the bits, and the largest value used here, 0x7fffffff, still fits in an int.
        s.writeIntBigEndian ((int) largura);
        s.writeIntBigEndian ((int) altura);
        const juce::uint8 resto[] = { 8, 6, 0, 0, 0, 0, 0, 0, 0 };
        s.write (resto, sizeof (resto));
        return s.getMemoryBlock();
    }
}

// Tries each path straight on the photo reader, where an invalid image means refusal, then puts
// one escaping path through a whole scan to see that only the photo is lost and not the sheet.
TEST (CatalogoHostil, FotoForaDaPastaDaFichaRecusada)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    const auto foto = FotoPedal::desenharPedal ("x", juce::Colours::red, 40, 60);

    // A real photo outside the sheet's folder, at the bundle's Contents and in HOME.
    const auto modelo = Fixtures::criarPacote (raiz, "Modelo.vst3", fichaComFoto ("modelo", "foto.png"));
    ASSERT_TRUE (FotoPedal::salvarPng (foto, stompara (modelo).getChildFile ("foto.png")));
    ASSERT_TRUE (FotoPedal::salvarPng (foto, modelo.getChildFile ("Contents/fora.png")));
    ASSERT_TRUE (FotoPedal::salvarPng (foto, AmbienteTeste::casa().getChildFile ("casa.png")));
    // A photo that exists and decodes, so refusing this path has to come from where it lies and
    // not from a missing file.
    const auto absoluto = AmbienteTeste::casa().getChildFile ("casa.png").getFullPathName();

    // A link inside the folder that leads out, and one that stays in.
    ASSERT_TRUE (juce::File (absoluto).createSymbolicLink (stompara (modelo).getChildFile ("sai.png"), true));
    // Being a link is not what gets a photo refused: this one ends at foto.png in the same folder
    // and must be accepted, while sai.png ends outside it.
    ASSERT_TRUE (stompara (modelo).getChildFile ("foto.png").createSymbolicLink (stompara (modelo).getChildFile ("fica.png"), true));
    stompara (modelo).getChildFile ("pasta.png").createDirectory();
    // Here the link is a folder in the middle of the path. In "casa/casa.png" the last part is an
    // ordinary file, so looking only at whether the file itself is a link would miss it.
    ASSERT_TRUE (AmbienteTeste::casa().createSymbolicLink (stompara (modelo).getChildFile ("casa"), true));

    // The flag aceita says whether the reader must return a valid image. In the last case the test
    // makes no "sub" folder: going down and back up ends at foto.png inside the sheet's folder,
    // and that is enough.
    const struct { const char* id; juce::String foto; bool aceita; } casos[] =
    {
        { "relativo", "foto.png", true },
        { "link-dentro", "fica.png", true },
        { "subindo", "../fora.png", false },
        { "subindo-muito", "../../../../../../../../casa.png", false },
        { "absoluto", absoluto, false },
        { "til", "~/casa.png", false },
        { "link-fora", "sai.png", false },
        { "pasta-link-fora", "casa/casa.png", false },
        { "pasta", "pasta.png", false },
        { "vazio", "", false },
        { "sumido", "nao-existe.png", false },
        { "dentro-e-volta", "sub/../foto.png", true },
    };

    CatalogoPedais catalogo;
    catalogo.escanear();
    ASSERT_NE (catalogo.encontrar ("modelo"), nullptr);

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.id);
        const auto imagem = LeitorFoto::carregar (stompara (modelo), caso.foto);
        EXPECT_EQ (imagem.isValid(), caso.aceita);
    }

    // Through a scan, the sheet is still taken, without a photo.
    raiz.getChildFile ("Modelo.vst3").moveFileTo (raiz.getChildFile ("Outro.vst3"));
    const auto pacote = raiz.getChildFile ("Outro.vst3");
    // The bundle now has a new name, a new id and an escaping photo path, and the same catalogue
    // is scanned again, so "outro" can only come from the second scan.
    stompara (pacote).getChildFile ("ficha.json").replaceWithText (fichaComFoto ("outro", "../fora.png"));
    catalogo.escanear();
    // A photo still on its way is not valid either. Waiting first makes the check below mean that
    // it was refused, not that it was late.
    ASSERT_TRUE (catalogo.esperarFotos());
    ASSERT_NE (catalogo.encontrar ("outro"), nullptr);
    EXPECT_FALSE (catalogo.encontrar ("outro")->foto.isValid());
    EXPECT_EQ (catalogo.encontrar ("outro")->cor, juce::Colour (0xff3a3a3a));
}

// Opening a FIFO to read blocks until someone opens it to write, and nobody does here, so a scan
// that simply opened these names would never return.
TEST (CatalogoHostil, FifoNoLugarDeArquivoNaoTrava)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();

    // A FIFO as the sheet, as the Info.plist and as the photo.
    const auto a = Fixtures::criarPacote (raiz, "FichaFifo.vst3", "{}");
    // mkfifo fails on a name that already exists, so the sheet written by the fixture has to go
    // first.
    stompara (a).getChildFile ("ficha.json").deleteFile();
    ASSERT_EQ (::mkfifo (stompara (a).getChildFile ("ficha.json").getFullPathName().toRawUTF8(), 0600), 0);

    const auto b = Fixtures::criarPacote (raiz, "PlistFifo.vst3", R"({"id": "plist-fifo"})", {});
    ASSERT_EQ (::mkfifo (b.getChildFile ("Contents/Info.plist").getFullPathName().toRawUTF8(), 0600), 0);

    const auto c = Fixtures::criarPacote (raiz, "FotoFifo.vst3", R"({"id": "foto-fifo"})");
    ASSERT_EQ (::mkfifo (stompara (c).getChildFile ("foto.png").getFullPathName().toRawUTF8(), 0600), 0);

    const auto d = Fixtures::criarPacote (raiz, "Dispositivo.vst3", R"({"id": "dispositivo", "foto": "zero.png"})");
    // Reading /dev/zero never reaches an end, so a reader that loads until the end of the file
    // would go on filling memory. The link also leads out of the sheet's folder.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (stompara (d).getChildFile ("zero.png"), true));

    CatalogoPedais catalogo;
    EXPECT_LT (escanearCronometrado (catalogo), 2000.0);

    // Two of the four bundles remain: a bad photo costs only the photo, while a FIFO in place of
    // the sheet or of Info.plist costs the whole bundle.
    EXPECT_EQ (catalogo.pedais.size(), 2);
    ASSERT_NE (catalogo.encontrar ("foto-fifo"), nullptr);
    EXPECT_FALSE (catalogo.encontrar ("foto-fifo")->foto.isValid());
    EXPECT_EQ (catalogo.encontrar ("plist-fifo"), nullptr);
    ASSERT_NE (catalogo.encontrar ("dispositivo"), nullptr);
    EXPECT_FALSE (catalogo.encontrar ("dispositivo")->foto.isValid());
}

TEST (CatalogoHostil, FichasGrandesFundasOuMalFormadasSaoPuladas)
{
    // Puts n arrays inside the object, so the nesting is n + 1 deep: fundo (2) gives "x": [[]],
    // three levels with the outer braces. That is why profundidadeMaxima - 1 is the last value
    // accepted and profundidadeMaxima the first refused.
    const auto fundo = [] (int n) { return "{\"id\": \"fundo\", \"x\": " + juce::String::repeatedString ("[", n) + juce::String::repeatedString ("]", n) + "}"; };

    const struct { const char* caso; juce::String texto; bool aceita; } casos[] =
    {
        { "aninhada no limite", fundo (LeitorFicha::profundidadeMaxima - 1), true },
        { "aninhada demais", fundo (LeitorFicha::profundidadeMaxima), false },
        { "aninhamento absurdo", juce::String::repeatedString ("[", 500000), false },
        { "grande demais", "{\"id\": \"grande\", \"x\": \"" + juce::String::repeatedString ("a", (int) LeitorFicha::tamanhoMaximo) + "\"}", false },
        { "grande mas no limite", "{\"id\": \"cabe\", \"x\": \"" + juce::String::repeatedString ("a", (int) LeitorFicha::tamanhoMaximo - 100) + "\"}", true },
        { "numero enorme", "{\"id\": \"n\", \"ordem\": 1234567890123456789012345678901234567890}", false },
        { "expoente enorme", "{\"id\": \"n\", \"ordem\": 1e99999999999999999999999}", false },
        { "menos sem digito", "{\"id\": \"n\", \"ordem\": -x}", false },
        { "chave vazia", "{\"id\": \"n\", \"\": 1}", false },
        { "chave vazia sem dois pontos", "{\"id\": \"n\", \"\"", false },
        { "chave vazia depois de tab vertical", "{\v\"\": 1, \"id\": \"n\"}", false },
        { "texto vazio como valor", "{\"id\": \"n\", \"x\": [\"\", \"\"], \"nome\": \"\"}", true },
        { "expoente longo", "{\"id\": \"n\", \"ordem\": -12e7755555555554}", false },
        { "expoente longo em texto", "{\"id\": \"n\", \"ordem\": \"1e99999999999\", \"jack\": [\"1e-99999999999\", 0]}", true },
        { "texto com digitos", "{\"id\": \"n\", \"ordem\": \"99999999999999999999999\"}", true },
        { "lixo depois do objeto", "{\"id\": \"n\"} -x \"\": [[[[", true },
        { "utf8 invalido", juce::String ("{\"id\": \"n\", \"nome\": \"") + juce::String::charToString (0xdc00) + "\"}", true },
        // On a repeated key the parser compares the old value with the new one,
        // reading a text as a number when the other is a number.
        { "chave repetida com texto de expoente longo", R"({"id":"x","jack":["1e9999999999"],"jack":[0.5]})", false },
        { "chave repetida com numero longo em texto", R"({"id":"x","jack":[0.5, 1],"jack":["99999999999999999999999", 1]})", false },
        { "chave repetida escrita com escape", R"({"id":"x","jack":["1e9999999999"],"j\u0061ck":[0.5]})", false },
        { "chave repetida simples", R"({"id":"x","nome":"a","nome":"b"})", false },
        { "chave repetida num objeto de dentro", R"({"id":"x","tap":{"min":["1e9999999999"],"min":[1]}})", false },
        { "mesma chave em objetos diferentes", R"({"id":"x","tap":{"id":"y","min":1},"lista":[{"min":2},{"min":3}],"min":4})", true },
        { "chaves parecidas", R"({"id":"x","nome":"a","Nome":"b","nome ":"c"})", true },
    };

    const auto raiz = AmbienteTeste::pastaPedaisUsuario();

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.caso);
        // Each case starts from an empty folder and a new catalogue, so the count below can only
        // be 0 or 1 and speaks for this sheet alone.
        raiz.deleteRecursively();
        Fixtures::criarPacote (raiz, "Hostil.vst3", caso.texto);

        CatalogoPedais catalogo;
        EXPECT_LT (escanearCronometrado (catalogo), 2000.0);
        EXPECT_EQ (catalogo.pedais.size(), caso.aceita ? 1 : 0);
    }
}

TEST (CatalogoHostil, BytesQueNaoSaoUtf8PulamAFicha)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    const auto pacote = Fixtures::criarPacote (raiz, "Bytes.vst3", "{}");
    const char bytes[] = "{\"id\": \"bytes\", \"nome\": \"\xff\xfe\x80\"}";
    // Written as raw bytes because 0xff and 0xfe never occur in UTF-8 and a text write could alter
    // them. The - 1 leaves out the literal's closing zero, which would otherwise end up in the
    // file.
    stompara (pacote).getChildFile ("ficha.json").replaceWithData (bytes, sizeof (bytes) - 1);

    CatalogoPedais catalogo;
    catalogo.escanear();
    EXPECT_TRUE (catalogo.pedais.isEmpty());
}

TEST (CatalogoHostil, FotoDeDimensoesAbsurdasFicaDeFora)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    // The sides are extreme one at a time, then both together. For "enorme" the product is about
    // 4.6e18, far past 32 bits, so an area worked out in int would overflow. "area" has much
    // shorter sides than the first two but still makes 64 million pixels.
    const struct { const char* id; juce::uint32 largura, altura; } casos[] =
    {
        { "larga", 100000, 10 }, { "alta", 10, 100000 }, { "enorme", 0x7fffffffu, 0x7fffffffu },
        { "area", 8000, 8000 }, { "zero", 0, 0 },
    };

    for (auto& caso : casos)
    {
        const auto pacote = Fixtures::criarPacote (raiz, juce::String (caso.id) + ".vst3", "{\"id\": \"" + juce::String (caso.id) + "\"}");
        const auto png = cabecalhoPng (caso.largura, caso.altura);
        stompara (pacote).getChildFile ("foto.png").replaceWithData (png.getData(), png.getSize());
    }

    // A photo over the size cap (sparse, so the test writes nothing real).
    const auto grande = Fixtures::criarPacote (raiz, "Pesada.vst3", R"({"id": "pesada"})");
    {
        // The inner block matters: the stream buffers its writes and flushes them when destroyed,
        // so the header is on disk and the file closed before truncate changes its length.
        juce::FileOutputStream s (stompara (grande).getChildFile ("foto.png"));
        const auto png = cabecalhoPng (100, 100);
        s.write (png.getData(), png.getSize());
    }
    // One byte past the cap is the smallest size that must be refused. The header claims an
    // ordinary 100 x 100, so the length is the only extreme thing about it.
    ASSERT_EQ (::truncate (stompara (grande).getChildFile ("foto.png").getFullPathName().toRawUTF8(),
                           (off_t) LeitorFoto::tamanhoMaximo + 1), 0);

    CatalogoPedais catalogo;
    EXPECT_LT (escanearCronometrado (catalogo), 2000.0);
    // The five cases and "pesada". Stopping here on a wrong count matters, since the loop below
    // would pass without checking anything on an empty catalogue.
    ASSERT_EQ (catalogo.pedais.size(), 6);

    for (auto& f : catalogo.pedais)
    {
        SCOPED_TRACE (f.id);
        EXPECT_FALSE (f.foto.isValid());
        EXPECT_EQ (f.cor, juce::Colour (0xff3a3a3a));
    }
}

TEST (CatalogoHostil, DimensoesLidasDoCabecalho)
{
    // The header reader agrees with what the framework decodes.
    const auto foto = FotoPedal::desenharPedal ("x", juce::Colours::blue, 33, 47);

    for (auto formato : { 0, 1, 2 })
    {
        SCOPED_TRACE (formato);
        juce::MemoryOutputStream s;
        juce::PNGImageFormat png;
        juce::JPEGImageFormat jpeg;
        juce::GIFImageFormat gif;

        if (formato == 0)
            ASSERT_TRUE (png.writeImageToStream (foto, s));
        else if (formato == 1)
            ASSERT_TRUE (jpeg.writeImageToStream (foto, s));
        else
        {
            // JUCE writes no GIF: a minimal 2x3 one by hand.
            const juce::uint8 minimo[] = { 'G', 'I', 'F', '8', '9', 'a', 9, 0, 9, 0, 0x80, 0, 0,
                                           0, 0, 0, 255, 255, 255,
                                           0x21, 0xf9, 4, 0, 0, 0, 0, 0,
                                           0x2c, 0, 0, 0, 0, 33, 0, 47, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3b };
            // The header gives a 9 x 9 screen and the image descriptor 33 x 47. Expecting 33 and
            // 47 for all three formats means that the reader must take a GIF's size from its first
            // image, not from its screen.
            s.write (minimo, sizeof (minimo));
        }

        int largura = 0, altura = 0;
        ASSERT_TRUE (LeitorFoto::dimensoes (s.getData(), s.getDataSize(), largura, altura));
        EXPECT_EQ (largura, 33);
        EXPECT_EQ (altura, 47);
    }

    int l = 0, a = 0;
    // Data that matches no known format must give false, and the test asks nothing of the two
    // outputs in that case.
    EXPECT_FALSE (LeitorFoto::dimensoes ("nada", 4, l, a));
}
