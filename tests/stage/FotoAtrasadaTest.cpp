// A pedal photo that is still being decoded when the editor opens: the card and
// the amplifier are laid out at the photo's aspect from the start, and the
// photo is painted when it arrives, without the layout moving.

#include <gtest/gtest.h>

#include "engine/CacheFotos.h"
#include "engine/LeitorFoto.h"
#include "fixtures/FotoPedal.h"
#include "stage/AjudaBoardView.h"
#include "support/EsperaMensagens.h"

namespace
{
    /** A photo of one bright colour with a little noise, largura x altura. */
    juce::Image fotoLisa (juce::Colour cor, int largura, int altura)
    {
        juce::Image foto (juce::Image::RGB, largura, altura, false);
        juce::Random aleatorio (3);

        for (int y = 0; y < altura; ++y)
            for (int x = 0; x < largura; ++x)
                foto.setPixelAt (x, y, cor.withMultipliedBrightness (0.95f + 0.05f * aleatorio.nextFloat()));

        return foto;
    }

    void trocarFoto (const juce::File& pacote, const juce::Image& foto)
    {
        ASSERT_TRUE (FotoPedal::salvarPng (foto, pacote.getChildFile ("Contents/Resources/stompara/foto.png")));
    }
}

TEST (FotoAtrasada, ChegaComOEditorAbertoEEPintadaSemMoverOLayout)
{
    trocarFoto (FixturesPedais::instalarFixture ("Ganho"), fotoLisa (juce::Colour (0xff20e040), 600, 900));
    trocarFoto (FixturesPedais::instalarFixture ("AmpEsquerdo"), fotoLisa (juce::Colour (0xffe02020), 700, 400));

    // Held until the editor has shown the board without them.
    auto pausa = std::make_unique<CacheFotos::Pausa>();
    auto p = palco::criarProcessador (juce::AudioProcessor::wrapperType_VST3, false);
    p->adicionarPedal ("ganho", 0);
    p->definirAmp (0, "amp-esquerdo");

    auto editor = std::make_unique<CorvanaEditor> (*p);
    editor->setSize (1280, 800);
    auto& canvas = editor->boardView;
    canvas.posicionarCartoes (false);

    // Still on its way: the card has the photo's aspect and a plain dark body,
    // the amplifier its photo's place.
    const auto* pedal = p->catalogo.encontrar ("ganho");
    const auto* amp = p->catalogo.encontrar ("amp-esquerdo");
    ASSERT_NE (pedal, nullptr);
    ASSERT_NE (amp, nullptr);
    ASSERT_TRUE (pedal->fotoPendente);
    ASSERT_TRUE (amp->fotoPendente);
    ASSERT_EQ (canvas.cartoes.size(), 1u);
    EXPECT_FLOAT_EQ (canvas.cartoes[0].aspecto, 600.0f / 900.0f);
    const auto cartaoAntes = canvas.cartoes[0].alvo;
    const auto ampAntes = canvas.fotoAmp[0];
    ASSERT_GT (ampAntes.getWidth(), 0.0f);
    EXPECT_NEAR (ampAntes.getWidth() / ampAntes.getHeight(), 700.0f / 400.0f, 1.0e-3f);

    auto antes = palco::desenhar (canvas);
    EXPECT_TRUE (palco::corProxima (palco::pixel (antes, cartaoAntes.getCentreX(), cartaoAntes.getCentreY()), 0xff2a2a2c));
    EXPECT_TRUE (palco::corProxima (palco::pixel (antes, ampAntes.getCentreX(), ampAntes.getCentreY()), 0xff2a2a2c));

    // They arrive through the message loop; the editor redraws them in place.
    pausa.reset();
    ASSERT_TRUE (esperarComMensagens ([&] { return ! p->catalogo.encontrar ("ganho")->fotoPendente
                                                 && ! p->catalogo.encontrar ("amp-esquerdo")->fotoPendente; }, 30000));
    pedal = p->catalogo.encontrar ("ganho");
    ASSERT_TRUE (pedal->foto.isValid());
    ASSERT_EQ (canvas.cartoes.size(), 1u);
    EXPECT_EQ (canvas.cartoes[0].foto, pedal->foto);
    palco::esperarRetangulo (canvas.cartoes[0].alvo, cartaoAntes);
    palco::esperarRetangulo (canvas.fotoAmp[0], ampAntes);

    canvas.posicionarCartoes (false);
    const auto depois = palco::desenhar (canvas);
    const auto c = palco::pixel (depois, cartaoAntes.getCentreX(), cartaoAntes.getCentreY());
    EXPECT_GT (c.getGreen(), 180) << c.toDisplayString (true);
    EXPECT_LT (c.getRed(), 80) << c.toDisplayString (true);
    const auto a = palco::pixel (depois, ampAntes.getCentreX(), ampAntes.getCentreY());
    EXPECT_GT (a.getRed(), 180) << a.toDisplayString (true);
    EXPECT_LT (a.getGreen(), 80) << a.toDisplayString (true);

    editor.reset();
}

TEST (FotoAtrasada, PalcoNuncaDesenhaAFotoMaiorQueAGuardada)
{
    // At the largest editor size, one pedal (the tallest card) and an
    // amplifier: nothing is drawn beyond the size the catalogue keeps.
    palco::CanvasTeste t ({ "Ganho", "AmpEsquerdo" }, { "ganho" }, 3200, 2200);
    ASSERT_TRUE (t.instalados);
    t.processador->definirAmp (0, "amp-esquerdo");
    t.canvas->posicionarCartoes (false);

    ASSERT_EQ (t.canvas->cartoes.size(), 1u);
    EXPECT_LE (t.canvas->retanguloArrastado().getHeight(), LeitorFoto::alturaMaximaCartao);
    EXPECT_LE (t.canvas->cartoes[0].alvo.getHeight(), LeitorFoto::alturaMaximaCartao);
    EXPECT_LE (t.canvas->fotoAmp[0].getWidth(), LeitorFoto::larguraMaximaAmp);
    EXPECT_LE (t.canvas->vagaAmp[0].getHeight() - 38.0f, LeitorFoto::alturaMaximaAmp);
}
