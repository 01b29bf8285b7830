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

    const struct { const char* id; juce::MemoryBlock dados; bool pendente; } casos[] =
    {
        { "quebrada", quebrado, true },
        { "absurda", absurdo, false },
        { "texto", juce::MemoryBlock ("nao e foto", 10), false },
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

TEST (CatalogoFotos, PngLidoComoOFrameworkOLe)
{
    // The photo reader's own PNG decoding gives the framework's pixels (so the
    // mean colour of a photo is what it was), and a broken PNG gives nothing
    // instead of bringing the process down.
    juce::Image translucida (juce::Image::ARGB, 61, 47, true);
    juce::Random aleatorio (11);

    for (int y = 0; y < translucida.getHeight(); ++y)
        for (int x = 0; x < translucida.getWidth(); ++x)
            translucida.setPixelAt (x, y, juce::Colour ((juce::uint32) aleatorio.nextInt()));

    const struct { const char* nome; juce::Image imagem; } casos[] =
    {
        { "translucida", translucida },
        { "opaca", translucida.convertedToFormat (juce::Image::RGB) },
        { "pedal", fotoComRuido (juce::Colours::teal, 90, 140) },
    };

    const auto pasta = AmbienteTeste::casa().getChildFile ("fotos");
    pasta.createDirectory();

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        const auto arquivo = pasta.getChildFile (juce::String (caso.nome) + ".png");
        ASSERT_TRUE (FotoPedal::salvarPng (caso.imagem, arquivo));
        juce::MemoryBlock dados;
        ASSERT_TRUE (arquivo.loadFileAsData (dados));

        const auto nossa = LeitorFoto::carregarArquivo (arquivo);
        const auto doFramework = juce::ImageFileFormat::loadFrom (dados.getData(), dados.getSize());
        ASSERT_TRUE (nossa.isValid());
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
