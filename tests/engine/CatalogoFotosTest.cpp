// Pedal photos decoded away from the scan: what a sheet holds before and after
// its photo arrives, the photos shared between processors and rescans, photos
// that fail, and processors that go while photos are still being decoded.

#include <algorithm>
#include <gtest/gtest.h>

#include "engine/CacheFotos.h"
#include "engine/CorvanaProcessor.h"
#include "engine/LeitorFoto.h"
#include "fixtures/Fixtures.h"
#include "fixtures/FotoPedal.h"
#include "support/AmbienteTeste.h"
#include "support/EsperaMensagens.h"

namespace
{
    juce::File pastaFotos (const juce::File& pacote)
    {
        return pacote.getChildFile ("Contents/Resources/stompara");
    }

    /** A pedal photo with per-pixel noise (so it compresses like a photograph). */
    juce::Image fotoComRuido (juce::Colour cor, int largura, int altura, int semente = 1)
    {
        return FotoPedal::comRuido (FotoPedal::desenharPedal ("Foto", cor, largura, altura), semente, 15);
    }

    /** A bundle "<nome>.vst3" (sheet id nome) in the user pedal folder with this photo. */
    juce::File pacoteComFoto (const juce::String& nome, const juce::Image& foto, const juce::String& tipo = "pedal")
    {
        const auto pacote = Fixtures::criarPacote (AmbienteTeste::pastaPedaisUsuario(), nome + ".vst3",
                                                   "{\"id\": \"" + nome + "\", \"tipo\": \"" + tipo + "\"}");
        EXPECT_TRUE (FotoPedal::salvarPng (foto, pastaFotos (pacote).getChildFile ("foto.png")));
        return pacote;
    }

    /** A 320 x 240 JPEG as the framework writes it, with a comment marker written
        over its tables: the header still gives sound dimensions, and the library
        meets the damage only while decoding. */
    juce::MemoryBlock jpegQuebrado()
    {
        juce::MemoryOutputStream jpeg;
        juce::JPEGImageFormat formato;
        formato.setQuality (0.8f);
        EXPECT_TRUE (formato.writeImageToStream (fotoComRuido (juce::Colours::orange, 320, 240), jpeg));
        juce::MemoryBlock dados (jpeg.getData(), jpeg.getDataSize());
        static_cast<juce::uint8*> (dados.getData())[186] = 0xff;
        static_cast<juce::uint8*> (dados.getData())[187] = 0xfe;
        return dados;
    }

    /** The progressive JPEG of the test data with its last scan repeated until
        it has numero scans: every scan makes the library go over the whole
        image again, so a few bytes each keep a decoding thread for as long as
        the file is long. */
    juce::MemoryBlock jpegComVarreduras (int numero)
    {
        juce::MemoryBlock dados;
        EXPECT_TRUE (juce::File (CORVANA_PASTA_DADOS_TESTES).getChildFile ("fotos/progressiva.jpg").loadFileAsData (dados));
        auto* d = static_cast<const juce::uint8*> (dados.getData());
        size_t ultima = 0;
        int varreduras = 0;

        for (size_t i = 0; i + 1 < dados.getSize(); ++i)
            if (d[i] == 0xff && d[i + 1] == 0xda)
            {
                ultima = i;
                ++varreduras;
            }

        const juce::MemoryBlock varredura (d + ultima, dados.getSize() - 2 - ultima);
        juce::MemoryOutputStream s;
        s.write (d, dados.getSize() - 2);

        for (int i = varreduras; i < numero; ++i)
            s << varredura;

        s.writeByte ((char) 0xff);
        s.writeByte ((char) 0xd9);
        return s.getMemoryBlock();
    }

    /** A 16 x 16 GIF of four colours whose image data is the minimum code size
        and then these codes (each as wide as the decoder reads it at that
        point, low bits first), in one sub-block. */
    juce::MemoryBlock gifComCodigos (int tamanhoMinimo, std::initializer_list<std::pair<int, int>> codigosELarguras)
    {
        juce::MemoryOutputStream s;
        const juce::uint8 cabecalho[] = { 'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0x81, 0, 0,
                                          0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255,
                                          0x2c, 0, 0, 0, 0, 16, 0, 16, 0, 0 };
        s.write (cabecalho, sizeof (cabecalho));
        s.writeByte ((char) tamanhoMinimo);

        juce::MemoryBlock bits;
        int posicao = 0;

        for (auto [codigo, largura] : codigosELarguras)
            for (int b = 0; b < largura; ++b, ++posicao)
            {
                if ((size_t) (posicao / 8) >= bits.getSize())
                    bits.append ("\0", 1);

                if ((codigo >> b) & 1)
                    static_cast<juce::uint8*> (bits.getData())[posicao / 8] |= (juce::uint8) (1 << (posicao % 8));
            }

        s.writeByte ((char) bits.getSize());
        s.write (bits.getData(), bits.getSize());
        s.writeByte (0);
        s.writeByte (0x3b);
        return s.getMemoryBlock();
    }

    /** Counts the photo notices a processor gives. */
    struct Ouvinte : CorvanaProcessor::Ouvinte
    {
        void boardMudou() override {}
        void vagaRemovida (Slot*) override {}
        void fotosChegaram() override { ++avisos; }
        int avisos = 0;
    };
}

TEST (CatalogoFotos, EscanearLeDimensoesEAFotoChegaDepois)
{
    const auto foto = fotoComRuido (juce::Colour (0xff2e7d32), 120, 180);
    pacoteComFoto ("verde", foto);

    CatalogoPedais catalogo;
    int avisos = 0;
    catalogo.aoChegarFotos = [&avisos] { ++avisos; };
    auto pausa = std::make_unique<CacheFotos::Pausa>();   // a small photo could be ready before the scan looks
    catalogo.escanear();

    // The scan gives the sheet and its photo's size at once; the pixels come later.
    auto* f = catalogo.encontrar ("verde");
    ASSERT_NE (f, nullptr);
    EXPECT_TRUE (f->fotoPendente);
    EXPECT_FALSE (f->foto.isValid());
    EXPECT_EQ (f->larguraFoto, 120);
    EXPECT_EQ (f->alturaFoto, 180);
    EXPECT_FLOAT_EQ (f->aspectoFoto (0.8f), 120.0f / 180.0f);
    EXPECT_EQ (avisos, 0);
    pausa.reset();

    // Delivered on the message thread, with the notice.
    ASSERT_TRUE (esperarComMensagens ([&] { return ! catalogo.encontrar ("verde")->fotoPendente; }, 20000));
    f = catalogo.encontrar ("verde");
    EXPECT_EQ (avisos, 1);
    ASSERT_TRUE (f->foto.isValid());
    EXPECT_EQ (f->foto.getWidth(), 120);
    EXPECT_EQ (f->foto.getHeight(), 180);
    EXPECT_EQ (f->cor, CatalogoPedais::corMediaDaFoto (LeitorFoto::carregar (pastaFotos (f->caminho), "foto.png")));
    EXPECT_TRUE (catalogo.esperarFotos (0));
}

TEST (CatalogoFotos, FotoGrandeGuardadaNoTamanhoQueOPalcoDesenha)
{
    // Large photos are kept no higher than the stage ever draws them (an
    // amplifier's photo may be drawn higher than a pedal card); the colour is
    // still the whole photo's.
    const auto retrato = fotoComRuido (juce::Colour (0xff1565c0), 600, 1200, 2);
    const auto paisagem = fotoComRuido (juce::Colour (0xffc62828), 1400, 700, 3);
    pacoteComFoto ("retrato", retrato);
    pacoteComFoto ("amp-retrato", retrato, "amp");
    pacoteComFoto ("amp-paisagem", paisagem, "amp");

    CatalogoPedais catalogo;
    catalogo.escanear();
    ASSERT_TRUE (catalogo.esperarFotos());
    const auto escala = CatalogoPedais::escalaDasTelas();

    const struct { const char* id; int largura, altura; } casos[] =
    {
        { "retrato", 600, 1200 }, { "amp-retrato", 600, 1200 }, { "amp-paisagem", 1400, 700 },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.id);
        auto* f = catalogo.encontrar (caso.id);
        ASSERT_NE (f, nullptr);
        ASSERT_TRUE (f->foto.isValid());
        const auto esperada = LeitorFoto::alturaGuardada (caso.largura, caso.altura, f->ehAmp, escala);
        EXPECT_LT (esperada, caso.altura);
        EXPECT_EQ (f->foto.getHeight(), esperada);
        EXPECT_NEAR ((float) f->foto.getWidth() / (float) f->foto.getHeight(), (float) caso.largura / (float) caso.altura, 0.01f);
        EXPECT_EQ (f->larguraFoto, caso.largura);
        EXPECT_EQ (f->alturaFoto, caso.altura);
        EXPECT_EQ (f->cor, CatalogoPedais::corMediaDaFoto (LeitorFoto::carregar (pastaFotos (f->caminho), "foto.png")));
    }

    // The pedal card at 320 px (333 dragged), the amplifier up to 412 px high,
    // on a display of one physical pixel per logical one (as under Xvfb).
    if (escala == 1.0f)
    {
        EXPECT_EQ (catalogo.encontrar ("retrato")->foto.getHeight(), 333);
        EXPECT_EQ (catalogo.encontrar ("amp-retrato")->foto.getHeight(), 412);
        EXPECT_EQ (catalogo.encontrar ("amp-paisagem")->foto.getHeight(), 333);
    }

    // Two physical pixels per logical one keep twice as many.
    EXPECT_EQ (LeitorFoto::alturaGuardada (600, 1200, false, 2.0f), 666);
    EXPECT_EQ (LeitorFoto::alturaGuardada (240, 300, false, 2.0f), 300);
}

TEST (CatalogoFotos, ReduzidaSemSerrilhado)
{
    // Fine stripes one pixel wide reduced to a ninth: every pixel is their mean
    // (a resampling that skipped pixels would keep stripes of either colour).
    juce::Image listras (juce::Image::RGB, 900, 1800, false);

    for (int y = 0; y < listras.getHeight(); ++y)
        for (int x = 0; x < listras.getWidth(); ++x)
            listras.setPixelAt (x, y, (x % 2) == 0 ? juce::Colours::black : juce::Colours::white);

    const auto reduzida = LeitorFoto::reduzir (listras, 200);
    ASSERT_EQ (reduzida.getHeight(), 200);
    ASSERT_EQ (reduzida.getWidth(), 100);

    for (int y = 5; y < 195; y += 17)
        for (int x = 5; x < 95; x += 7)
            EXPECT_NEAR (reduzida.getPixelAt (x, y).getBrightness(), 0.5f, 0.08f) << x << ", " << y;
}

TEST (CatalogoFotos, SegundoProcessadorCompartilhaAFoto)
{
    pacoteComFoto ("compartilhado", fotoComRuido (juce::Colours::orange, 200, 300));

    CorvanaProcessor a;
    ASSERT_TRUE (a.catalogo.esperarFotos());

    // The second one finds the decoded photo: in its sheet when it is made,
    // the very same pixels.
    CorvanaProcessor b;
    auto* fa = a.catalogo.encontrar ("compartilhado");
    auto* fb = b.catalogo.encontrar ("compartilhado");
    ASSERT_NE (fa, nullptr);
    ASSERT_NE (fb, nullptr);
    EXPECT_FALSE (fb->fotoPendente);
    ASSERT_TRUE (fb->foto.isValid());
    EXPECT_EQ (fb->foto.getPixelData(), fa->foto.getPixelData());
    EXPECT_EQ (fb->cor, fa->cor);
}

TEST (CatalogoFotos, FotoMudadaNoDiscoDecodificadaDeNovoAoAtualizar)
{
    const auto pacote = pacoteComFoto ("muda", fotoComRuido (juce::Colour (0xffd32f2f), 200, 300));

    CorvanaProcessor p;
    Ouvinte ouvinte;
    p.ouvintes.add (&ouvinte);
    ASSERT_TRUE (p.catalogo.esperarFotos());
    EXPECT_EQ (ouvinte.avisos, 1);
    const auto vermelha = p.catalogo.encontrar ("muda")->foto;
    ASSERT_TRUE (vermelha.isValid());
    EXPECT_GT (p.catalogo.encontrar ("muda")->cor.getRed(), p.catalogo.encontrar ("muda")->cor.getBlue() + 40);

    // Nothing changed: the refresh decodes nothing and the sheet has its photo at once.
    p.reescanearPedais();
    EXPECT_FALSE (p.catalogo.encontrar ("muda")->fotoPendente);
    EXPECT_EQ (p.catalogo.encontrar ("muda")->foto.getPixelData(), vermelha.getPixelData());

    // The file changes (same dimensions, a later modification time): decoded again.
    const auto arquivo = pastaFotos (pacote).getChildFile ("foto.png");
    ASSERT_TRUE (FotoPedal::salvarPng (fotoComRuido (juce::Colour (0xff1976d2), 200, 300, 5), arquivo));
    ASSERT_TRUE (arquivo.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5.0)));
    auto pausa = std::make_unique<CacheFotos::Pausa>();
    p.reescanearPedais();

    auto* f = p.catalogo.encontrar ("muda");
    ASSERT_NE (f, nullptr);
    EXPECT_TRUE (f->fotoPendente);
    pausa.reset();
    ASSERT_TRUE (esperarComMensagens ([&] { return ! p.catalogo.encontrar ("muda")->fotoPendente; }, 20000));
    f = p.catalogo.encontrar ("muda");
    ASSERT_TRUE (f->foto.isValid());
    EXPECT_NE (f->foto.getPixelData(), vermelha.getPixelData());
    EXPECT_GT (f->cor.getBlue(), f->cor.getRed() + 40);
    EXPECT_EQ (ouvinte.avisos, 2);

    // Only the photo in use stays in the shared cache.
    EXPECT_EQ (CacheFotos::entradasVivas(), 1);
    p.ouvintes.remove (&ouvinte);
}

TEST (CatalogoFotos, FotoQuebradaOuGrandeDemaisFicaSemFoto)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();

    // A PNG whose header is sound but whose pixels are not: found only when decoding.
    juce::MemoryOutputStream png;
    juce::PNGImageFormat formato;
    ASSERT_TRUE (formato.writeImageToStream (fotoComRuido (juce::Colours::green, 100, 150), png));
    juce::MemoryBlock quebrado (png.getData(), png.getDataSize());

    for (size_t i = 60; i < quebrado.getSize(); ++i)
        static_cast<char*> (quebrado.getData())[i] = (char) (i * 7);

    // A header of absurd dimensions: refused without decoding.
    auto absurdo = quebrado;
    const juce::uint8 enorme[] = { 0, 0, 0x27, 0x10, 0, 0, 0, 10 };     // 10000 x 10
    absurdo.copyFrom (enorme, 16, sizeof (enorme));

    // Two GIFs with sound headers and impossible image data: a minimum code
    // size of 24 bits, past the 12 a GIF's codes can have, and (after a clear
    // code) codes that name entries not made yet, so that two entries end up
    // each other's prefix.
    const auto gifCodigoLargo = gifComCodigos (24, { { 1 << 24, 25 }, { 0, 25 } });
    const auto gifCiclo = gifComCodigos (2, { { 4, 3 }, { 0, 3 }, { 0, 3 }, { 0, 3 }, { 10, 4 }, { 9, 4 }, { 0, 4 }, { 9, 4 }, { 5, 4 } });

    // The reader goes by what the file holds, whatever its name says.
    const struct { const char* id; juce::MemoryBlock dados; bool pendente; } casos[] =
    {
        { "quebrada", quebrado, true },
        { "absurda", absurdo, false },
        { "texto", juce::MemoryBlock ("nao e foto", 10), false },
        { "jpeg-quebrado", jpegQuebrado(), true },
        { "gif-codigo-largo", gifCodigoLargo, true },
        { "gif-ciclo", gifCiclo, true },
        { "jpeg-varreduras-demais", jpegComVarreduras (5000), true },
    };

    for (auto& caso : casos)
        pastaFotos (Fixtures::criarPacote (raiz, juce::String (caso.id) + ".vst3", "{\"id\": \"" + juce::String (caso.id) + "\"}"))
            .getChildFile ("foto.png").replaceWithData (caso.dados.getData(), caso.dados.getSize());

    CatalogoPedais catalogo;
    auto pausa = std::make_unique<CacheFotos::Pausa>();
    catalogo.escanear();

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.id);
        EXPECT_EQ (catalogo.encontrar (caso.id)->fotoPendente, caso.pendente);
    }

    pausa.reset();

    ASSERT_TRUE (catalogo.esperarFotos());

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.id);
        auto* f = catalogo.encontrar (caso.id);
        ASSERT_NE (f, nullptr);
        EXPECT_FALSE (f->fotoPendente);
        EXPECT_FALSE (f->foto.isValid());
        EXPECT_FALSE (f->temFoto());
        EXPECT_EQ (f->cor, juce::Colour (0xff3a3a3a));
    }
}

TEST (CatalogoFotos, DestruirOProcessadorDuranteADecodificacao)
{
    // Photos slow enough to decode that each processor goes with some still on
    // their way; no delivery may reach a destroyed catalogue.
    const auto foto = fotoComRuido (juce::Colours::purple, 800, 1300, 7);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat formato;
    ASSERT_TRUE (formato.writeImageToStream (foto, png));
    constexpr int numero = 6;

    for (int i = 0; i < numero; ++i)
        pastaFotos (Fixtures::criarPacote (AmbienteTeste::pastaPedaisUsuario(), "Lento" + juce::String (i) + ".vst3",
                                           "{\"id\": \"lento-" + juce::String (i) + "\"}"))
            .getChildFile ("foto.png").replaceWithData (png.getData(), png.getDataSize());

    auto pendentes = [] (const CorvanaProcessor& p)
    {
        int n = 0;

        for (auto& f : p.catalogo.pedais)
            n += f.fotoPendente ? 1 : 0;

        return n;
    };

    for (int volta = 0; volta < 3; ++volta)
    {
        SCOPED_TRACE (volta);
        auto efemero = std::make_unique<CorvanaProcessor>();
        Ouvinte ouvinte;
        efemero->ouvintes.add (&ouvinte);
        EXPECT_GT (pendentes (*efemero), 0);

        // A refresh while decoding, then the end while decoding.
        efemero->reescanearPedais();
        efemero->ouvintes.remove (&ouvinte);
        efemero.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Another processor meanwhile still gets every photo, through messages.
    CorvanaProcessor ultimo;
    Ouvinte ouvinte;
    ultimo.ouvintes.add (&ouvinte);
    auto efemero = std::make_unique<CorvanaProcessor>();
    efemero.reset();
    ASSERT_TRUE (esperarComMensagens ([&] { return pendentes (ultimo) == 0; }, 60000));
    EXPECT_GE (ouvinte.avisos, 1);

    for (auto& f : ultimo.catalogo.pedais)
    {
        SCOPED_TRACE (f.id);
        EXPECT_TRUE (f.foto.isValid());
    }

    ultimo.ouvintes.remove (&ouvinte);
}

TEST (CatalogoFotos, DestruirOCatalogoEnquantoAsFotosChegam)
{
    // Tiny photos decode in microseconds, so a decoding thread is often in the
    // middle of telling a scan that its photo is ready when the catalogue goes;
    // the catalogue must not be told after it is gone.
    for (int i = 0; i < 24; ++i)
        pacoteComFoto ("miudo-" + juce::String (i), fotoComRuido (juce::Colours::olive, 8, 12, i));

    for (int volta = 0; volta < 300; ++volta)
    {
        CatalogoPedais catalogo;
        catalogo.escanear();
    }

    // The photos still arrive for a catalogue that stays.
    CatalogoPedais catalogo;
    catalogo.escanear();
    ASSERT_TRUE (catalogo.esperarFotos());
    ASSERT_EQ (catalogo.pedais.size(), 24u);

    for (auto& f : catalogo.pedais)
    {
        SCOPED_TRACE (f.id);
        EXPECT_TRUE (f.foto.isValid());
    }
}

TEST (CatalogoFotos, ApagarOCatalogoNaoEsperaAsFotosEmCurso)
{
    // A host creates and deletes instances (to describe the plug-in, as a
    // project opens and closes): the last catalogue goes without waiting for
    // the photos being decoded, which finish on their own and reach nobody.
    const auto foto = fotoComRuido (juce::Colours::navy, 800, 1300, 9);
    constexpr int numero = 6;

    for (int i = 0; i < numero; ++i)
        pacoteComFoto ("pesado-" + juce::String (i), foto);

    // What decoding one photo takes here, as the decoding threads do it.
    const auto arquivo = pastaFotos (AmbienteTeste::pastaPedaisUsuario().getChildFile ("pesado-0.vst3")).getChildFile ("foto.png");
    auto agora = [] { return juce::Time::getMillisecondCounterHiRes(); };
    const auto inicio = agora();
    ASSERT_TRUE (LeitorFoto::reduzir (LeitorFoto::carregarArquivo (arquivo), 333).isValid());
    const auto msUmaFoto = agora() - inicio;

    std::vector<double> apagar;

    for (int volta = 0; volta < 5; ++volta)
    {
        auto catalogo = std::make_unique<CatalogoPedais>();
        catalogo->escanear();
        ASSERT_EQ (catalogo->pedais.size(), (size_t) numero);

        // Well inside the first photos' decoding.
        juce::Thread::sleep (juce::roundToInt (msUmaFoto / 4.0));
        const auto antes = agora();
        catalogo.reset();
        apagar.push_back (agora() - antes);
    }

    std::sort (apagar.begin(), apagar.end());
    EXPECT_LT (apagar[apagar.size() / 2], msUmaFoto / 4.0) << "one photo takes " << msUmaFoto << " ms to decode";

    // A catalogue made right after still gets every photo.
    CatalogoPedais catalogo;
    catalogo.escanear();
    ASSERT_TRUE (catalogo.esperarFotos());

    for (auto& f : catalogo.pedais)
    {
        SCOPED_TRACE (f.id);
        EXPECT_TRUE (f.foto.isValid());
    }
}

// The child's side of the next test, run by it in a process of its own: the
// built plug-in hosted with large photos, one instance created and deleted at
// once; the process then ends, unloading the module while its photo threads
// are still decoding.
TEST (CatalogoFotos, DISABLED_FilhoDescarregaOModuloComFotosEmCurso)
{
    const auto foto = fotoComRuido (juce::Colours::maroon, 1600, 2600, 4);

    for (int i = 0; i < 4; ++i)
        pacoteComFoto ("enorme-" + juce::String (i), foto);

    const auto pacote = juce::File (CORVANA_VST3_CONSTRUIDO).getParentDirectory().getParentDirectory().getParentDirectory();
    juce::VST3PluginFormat formato;
    juce::OwnedArray<juce::PluginDescription> tipos;
    formato.findAllTypesForFile (tipos, pacote.getFullPathName());
    ASSERT_EQ (tipos.size(), 1);

    juce::String erro;
    auto instancia = formato.createInstanceFromDescription (*tipos[0], 48000.0, 256, erro);
    ASSERT_NE (instancia, nullptr) << erro;
    instancia.reset();
}

TEST (CatalogoFotos, ModuloDescarregadoComFotosEmCursoSemTropecos)
{
    // The photo threads outlive the catalogues; when the host unloads the
    // module (here: the process ends and the framework lets go of it) while
    // one is decoding, the thread is joined before the module's code goes,
    // and nothing the framework keeps in statics is touched after it went.
    const auto eu = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess filho;
    ASSERT_TRUE (filho.start (juce::StringArray { eu.getFullPathName(), "--gtest_also_run_disabled_tests",
                                                  "--gtest_filter=CatalogoFotos.DISABLED_FilhoDescarregaOModuloComFotosEmCurso" }));
    const auto saida = filho.readAllProcessOutput();
    EXPECT_EQ (filho.getExitCode(), 0u) << saida;
    EXPECT_TRUE (saida.contains ("[  PASSED  ] 1 test")) << saida;
    EXPECT_FALSE (saida.contains ("JUCE Assertion failure")) << saida;
    EXPECT_FALSE (saida.contains ("Leaked objects")) << saida;
}

TEST (CatalogoFotos, FotoLidaComoOFrameworkALe)
{
    // The photo reader's own decoders give the framework's pixels (so the mean
    // colour of a photo is what it was), and what the framework cannot decode
    // (a CMYK JPEG) they do not decode either.
    juce::Image translucida (juce::Image::ARGB, 61, 47, true);
    juce::Random aleatorio (11);

    for (int y = 0; y < translucida.getHeight(); ++y)
        for (int x = 0; x < translucida.getWidth(); ++x)
            translucida.setPixelAt (x, y, juce::Colour ((juce::uint32) aleatorio.nextInt()));

    auto escrever = [] (juce::ImageFileFormat&& formato, const juce::Image& imagem)
    {
        juce::MemoryOutputStream s;
        EXPECT_TRUE (formato.writeImageToStream (imagem, s));
        return s.getMemoryBlock();
    };

    auto jpeg = [&] (const juce::Image& imagem, float qualidade)
    {
        juce::JPEGImageFormat formato;
        formato.setQuality (qualidade);
        return escrever (std::move (formato), imagem);
    };

    // Files the framework cannot write: made with another encoder.
    auto arquivo = [] (const char* nome)
    {
        juce::MemoryBlock dados;
        EXPECT_TRUE (juce::File (CORVANA_PASTA_DADOS_TESTES).getChildFile ("fotos").getChildFile (nome).loadFileAsData (dados));
        return dados;
    };

    const struct { const char* nome; juce::MemoryBlock dados; bool decodifica; } casos[] =
    {
        { "translucida.png", escrever (juce::PNGImageFormat(), translucida), true },
        { "opaca.png", escrever (juce::PNGImageFormat(), translucida.convertedToFormat (juce::Image::RGB)), true },
        { "pedal.png", escrever (juce::PNGImageFormat(), fotoComRuido (juce::Colours::teal, 90, 140)), true },
        { "translucida.jpg", jpeg (translucida, 0.8f), true },
        { "pedal.jpg", jpeg (fotoComRuido (juce::Colours::orange, 320, 240), 0.8f), true },
        { "pedal-qualidade-maxima.jpg", jpeg (fotoComRuido (juce::Colours::teal, 33, 17), 1.0f), true },
        { "progressiva.jpg", arquivo ("progressiva.jpg"), true },
        { "cinza.jpg", arquivo ("cinza.jpg"), true },
        { "amostragem-1x1.jpg", arquivo ("amostragem-1x1.jpg"), true },
        { "cmyk.jpg", arquivo ("cmyk.jpg"), false },
        { "entrelacada.gif", arquivo ("entrelacada.gif"), true },
        { "transparente.gif", arquivo ("transparente.gif"), true },
        { "animada.gif", arquivo ("animada.gif"), true },
        { "paleta-local.gif", arquivo ("paleta-local.gif"), true },
    };

    const auto pasta = AmbienteTeste::casa().getChildFile ("fotos");
    pasta.createDirectory();

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        const auto foto = pasta.getChildFile (caso.nome);
        ASSERT_TRUE (foto.replaceWithData (caso.dados.getData(), caso.dados.getSize()));
        const auto nossa = LeitorFoto::carregarArquivo (foto);
        const auto doFramework = juce::ImageFileFormat::loadFrom (caso.dados.getData(), caso.dados.getSize());
        ASSERT_EQ (doFramework.isValid(), caso.decodifica);
        ASSERT_EQ (nossa.isValid(), caso.decodifica);

        if (! caso.decodifica)
            continue;

        ASSERT_EQ (nossa.getFormat(), doFramework.getFormat());
        ASSERT_EQ (nossa.getBounds(), doFramework.getBounds());
        int diferentes = 0;

        for (int y = 0; y < nossa.getHeight(); ++y)
            for (int x = 0; x < nossa.getWidth(); ++x)
                diferentes += nossa.getPixelAt (x, y) == doFramework.getPixelAt (x, y) ? 0 : 1;

        EXPECT_EQ (diferentes, 0);
        EXPECT_EQ (CatalogoPedais::corMediaDaFoto (nossa), CatalogoPedais::corMediaDaFoto (doFramework));
    }
}

TEST (CatalogoFotos, FotoCortadaGuardaOQueChegou)
{
    // A photo file cut short (a copy that stopped halfway) keeps its size and
    // the rows it holds, as the libraries show such a file; PNG, whose
    // library refuses it, gives nothing.
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat formato;
    ASSERT_TRUE (formato.writeImageToStream (fotoComRuido (juce::Colours::orange, 64, 96), jpeg));

    auto arquivo = [] (const char* nome)
    {
        juce::MemoryBlock dados;
        EXPECT_TRUE (juce::File (CORVANA_PASTA_DADOS_TESTES).getChildFile ("fotos").getChildFile (nome).loadFileAsData (dados));
        return dados;
    };

    juce::MemoryOutputStream png;
    juce::PNGImageFormat formatoPng;
    ASSERT_TRUE (formatoPng.writeImageToStream (fotoComRuido (juce::Colours::orange, 64, 96), png));

    const struct { const char* nome; juce::MemoryBlock dados; int linhasInteiras; } casos[] =
    {
        { "pedal.jpg", jpeg.getMemoryBlock(), 8 },
        { "progressiva.jpg", arquivo ("progressiva.jpg"), 0 },
        { "transparente.gif", arquivo ("transparente.gif"), 1 },
        { "entrelacada.gif", arquivo ("entrelacada.gif"), 1 },
        { "pedal.png", png.getMemoryBlock(), -1 },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        const auto inteira = LeitorFoto::decodificar (caso.dados.getData(), caso.dados.getSize());
        const auto cortada = LeitorFoto::decodificar (caso.dados.getData(), caso.dados.getSize() * 6 / 10);
        ASSERT_TRUE (inteira.isValid());

        if (caso.linhasInteiras < 0)
        {
            EXPECT_FALSE (cortada.isValid());
            continue;
        }

        ASSERT_TRUE (cortada.isValid());
        EXPECT_EQ (cortada.getBounds(), inteira.getBounds());
        EXPECT_EQ (cortada.getFormat(), inteira.getFormat());
        int diferentes = 0;

        for (int y = 0; y < caso.linhasInteiras; ++y)
            for (int x = 0; x < inteira.getWidth(); ++x)
                diferentes += cortada.getPixelAt (x, y) == inteira.getPixelAt (x, y) ? 0 : 1;

        EXPECT_EQ (diferentes, 0);
    }
}
