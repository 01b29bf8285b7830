// The mean colour of a pedal photo, on generated images.

#include <gtest/gtest.h>

#include "engine/CatalogoPedais.h"
#include "fixtures/Fixtures.h"
#include "fixtures/FotoPedal.h"
#include "support/AmbienteTeste.h"

namespace
{
    /** Columns alternate between two colours, one pixel wide. */
    juce::Image listrada (juce::Image::PixelFormat formato, int largura, int altura, juce::Colour par, juce::Colour impar)
    {
        // Cleared on creation, and then each pixel is written. Even columns, starting with column
        // 0, get the first colour, so an odd width has one more of them than of the other.
        juce::Image img (formato, largura, altura, true);

        for (int y = 0; y < altura; ++y)
            for (int x = 0; x < largura; ++x)
                img.setPixelAt (x, y, (x % 2) == 0 ? par : impar);

        return img;
    }
}

TEST (CatalogoCor, SemFotoCinzaEscuro)
{
    // An invalid image gives this fixed grey instead of failing. The scan test below relies on the
    // same value for pedals without a usable photo.
    EXPECT_EQ (CatalogoPedais::corMediaDaFoto ({}), juce::Colour (0xff3a3a3a));
}

TEST (CatalogoCor, PassoDaAmostragem)
{
    // The step grows with the width: the widths 79, 80 and 120 used here give 1, 2 and 3, which
    // fits width / 40 rounded down. Stripes one pixel wide reveal which columns were read.
    const auto vermelho = juce::Colour (0xffff0000), azul = juce::Colour (0xff0000ff);

    // 80 wide: step 2, only the even (red) columns are read.
    EXPECT_EQ (CatalogoPedais::corMediaDaFoto (listrada (juce::Image::RGB, 80, 10, vermelho, azul)), vermelho);

    // 79 wide: step 1, 40 red and 39 blue columns.
    const auto c = CatalogoPedais::corMediaDaFoto (listrada (juce::Image::RGB, 79, 10, vermelho, azul));
    // With each column read the mean is weighted by the counts: 255 * 40 / 79 rounds to 129 for
    // red, and 255 * 39 / 79 rounds to 126 for blue.
    EXPECT_EQ (c.getRed(), juce::roundToInt (255.0 * 40.0 / 79.0));
    EXPECT_EQ (c.getBlue(), juce::roundToInt (255.0 * 39.0 / 79.0));
    EXPECT_EQ (c.getAlpha(), 255);

    // The same step down: 120 wide (step 3) and rows alternating by three.
    juce::Image linhas (juce::Image::RGB, 120, 9, true);
    // All blue except rows 0, 3 and 6, so pure red comes out only if the rows are also read three
    // at a time. The image is just 9 high, so the step down comes from the width, not from the
    // height.
    linhas.clear ({ 0, 0, 120, 9 }, azul);
    linhas.clear ({ 0, 0, 120, 1 }, vermelho);
    linhas.clear ({ 0, 3, 120, 1 }, vermelho);
    linhas.clear ({ 0, 6, 120, 1 }, vermelho);
    EXPECT_EQ (CatalogoPedais::corMediaDaFoto (linhas), vermelho);
}

TEST (CatalogoCor, TransparenciaNaoEntraNaMedia)
{
    // Fully transparent counts as black; the result is always opaque.
    EXPECT_EQ (CatalogoPedais::corMediaDaFoto (juce::Image (juce::Image::ARGB, 50, 50, true)), juce::Colour (0xff000000));

    // Half-transparent red is read un-premultiplied: still full red.
    juce::Image meia (juce::Image::ARGB, 40, 40, true);
    // An ARGB image stores its colours multiplied by alpha, so this red is kept as about 128.
    // Averaging the stored bytes would give half the red; the limit of 250 leaves room for
    // rounding only.
    meia.clear (meia.getBounds(), juce::Colour (0x80ff0000));
    const auto c = CatalogoPedais::corMediaDaFoto (meia);
    EXPECT_GE (c.getRed(), 250);
    EXPECT_EQ (c.getGreen(), 0);
    EXPECT_EQ (c.getAlpha(), 255);

    // Half the columns transparent: red averaged with black.
    const auto metade = CatalogoPedais::corMediaDaFoto (listrada (juce::Image::ARGB, 40, 4, juce::Colour (0xffff0000), juce::Colours::transparentBlack));
    // 40 wide is read at step 1: 20 red and 20 black columns give 255 * 20 / 40 = 127.5, hence the
    // tolerance of 1.
    EXPECT_NEAR (metade.getRed(), 128, 1);
}

TEST (CatalogoCor, CanalUnicoEhCinza)
{
    juce::Image cinza (juce::Image::SingleChannel, 20, 20, true);
    {
        // The inner block ends the BitmapData before the image is measured, since writes through
        // it are only sure to reach the image once it is destroyed.
        const juce::Image::BitmapData dados (cinza, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                *dados.getPixelPointer (x, y) = 100;
    }

    // The one channel is taken as brightness and repeated in red, green and blue, with full alpha.
    EXPECT_EQ (CatalogoPedais::corMediaDaFoto (cinza), juce::Colour (100, 100, 100));
}

TEST (CatalogoCor, FotoDoPacoteDecodificadaEMedida)
{
    const auto raiz = AmbienteTeste::pastaPedaisUsuario();
    const auto com = Fixtures::criarPacote (raiz, "Com.vst3", R"({"id": "com"})");
    // The "foto" key is a path relative to the folder that holds the sheet. Without the key, as in
    // the first bundle, foto.png in that folder is used.
    const auto outra = Fixtures::criarPacote (raiz, "Outra.vst3", R"({"id": "outra", "foto": "imagens/rosto.png"})");
    Fixtures::criarPacote (raiz, "Sem.vst3", R"({"id": "sem"})");
    // This photo exists under the default name but holds plain text, so it is found and then fails
    // to decode.
    Fixtures::criarPacote (raiz, "Ruim.vst3", R"({"id": "ruim"})")
        .getChildFile ("Contents/Resources/stompara/foto.png").replaceWithText ("nao e png");

    const auto foto = FotoPedal::desenharPedal ("Teste", juce::Colour (0xff2e7d32), 120, 180);
    // Both photos must be on disk before escanear(), which is when the bundles are looked up.
    ASSERT_TRUE (FotoPedal::salvarPng (foto, com.getChildFile ("Contents/Resources/stompara/foto.png")));
    const auto pastaRosto = outra.getChildFile ("Contents/Resources/stompara/imagens");
    pastaRosto.createDirectory();
    ASSERT_TRUE (FotoPedal::salvarPng (foto, pastaRosto.getChildFile ("rosto.png")));

    CatalogoPedais catalogo;
    catalogo.escanear();
    // The photos are waited for separately from the scan, so foto and cor are read only after this
    // returns true.
    ASSERT_TRUE (catalogo.esperarFotos());

    for (auto id : { "com", "outra" })
    {
        SCOPED_TRACE (id);
        auto* f = catalogo.encontrar (id);
        ASSERT_NE (f, nullptr);
        ASSERT_TRUE (f->foto.isValid());
        EXPECT_EQ (f->foto.getWidth(), 120);
        // The stored colour must match one measured again from the stored photo. The next check
        // rules out a pass in which both were just the fallback grey.
        EXPECT_EQ (f->cor, CatalogoPedais::corMediaDaFoto (f->foto));
        EXPECT_NE (f->cor, juce::Colour (0xff3a3a3a));
    }

    // A photo that cannot be decoded ends up like a missing one: the pedal stays in the catalogue,
    // with no image and the fallback grey.
    for (auto id : { "sem", "ruim" })
    {
        SCOPED_TRACE (id);
        auto* f = catalogo.encontrar (id);
        ASSERT_NE (f, nullptr);
        EXPECT_FALSE (f->foto.isValid());
        EXPECT_EQ (f->cor, juce::Colour (0xff3a3a3a));
    }
}
