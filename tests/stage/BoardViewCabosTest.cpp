/*
 * Draws one cable pass at a time onto a transparent image and reads single pixels from it to check
 * colour, position and count of cables and plugs. The geometry helpers work out from the jacks and
 * cards where a cable's body or a plug should lie, and corProxima and ehPlugue judge the colour
 * found there. A clear pixel means that the pass drew nothing at that spot, which is how the tests
 * tell the front pass from the back one and a single cable from a pair. The canvas must be laid
 * out before passe runs, because the sample points come from its current rectangles.
 */
#include "stage/AjudaBoardView.h"
#include "stage/DesenhoComum.h"

using palco::CanvasTeste;
using palco::corProxima;
using palco::pixel;

namespace
{
    /** One cable pass alone, on a transparent image of the canvas's size. */
    juce::Image passe (BoardView& c, bool tras)
    {
        // The last argument clears the image, so alpha 0 later on means that nothing was drawn
        // there.
        juce::Image imagem (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (imagem);
        c.desenharCabos (g, tras);
        return imagem;
    }

    bool vazio (const juce::Image& imagem)
    {
        // The scan ends at the first pixel with any alpha, so even a faint antialiased edge counts
        // as drawn.
        for (int y = 0; y < imagem.getHeight(); ++y)
            for (int x = 0; x < imagem.getWidth(); ++x)
                if (imagem.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    /** The lowest point of a straight cable from P to Q (its middle), where the
        sag is deepest, 1.5 px further down: well inside the 6 px body. */
    juce::Point<float> meioDoCaboReto (juce::Point<float> P, juce::Point<float> Q)
    {
        // The 22 px taken off at both ends are the plugs' share. With P and Q 64 px apart, 20 px
        // remain, k is 6 and s is 14, so the sample lies 0.75 * 14 + 1.5 = 12 px below P. The
        // factor 0.75 is the weight of a cubic curve's two control points at its middle. Short
        // spans count as 8 px, and s stops growing at 45.
        const float k = 0.3f * juce::jmax ((Q.x - 22) - (P.x + 22), 8.0f);
        const float s = juce::jmin (k + 8, 45.0f);
        return { (P.x + Q.x) / 2, P.y + 0.75f * s + 1.5f };
    }

    /** A point on the sleeve of the plug whose tip is at P, pointing right. */
    juce::Point<float> naLuva (juce::Point<float> P)
    {
        return { P.x + 6, P.y };
    }

    ::testing::AssertionResult ehPlugue (juce::Colour c)
    {
        // Metal is taken to be an opaque, fairly light grey: red above 128 and nearly equal to
        // blue. The first cable colour, 1e1e20, is too dark to pass, and a yellow such as d9a227
        // fails because red and blue are 178 apart.
        if (c.getAlpha() == 255 && c.getRed() > 0x80 && std::abs (c.getRed() - c.getBlue()) < 8)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << c.toDisplayString (true) << " is not a plug's metal";
    }
}

TEST (BoardViewCabos, PaletaVoltaAoInicioDepoisDeOito)
{
    EXPECT_EQ (corDoPedal (0).getARGB(), 0xff1e1e20u);
    EXPECT_EQ (corDoPedal (3).getARGB(), 0xffd9a227u);
    // Index 8 wraps to 0, and index 15 below lands on entry 7.
    EXPECT_EQ (corDoPedal (8), corDoPedal (0));
    EXPECT_EQ (corDoPedal (15).getARGB(), 0xff3aa3a8u);
}

TEST (BoardViewCabos, QuadroVazioTemUmCaboRetoNaFrente)
{
    CanvasTeste t ({}, {});
    auto& c = *t.canvas;
    const juce::Point<float> E (c.jaqueEntrada.getCentreX() + 6, c.jaqueEntrada.getCentreY());
    const juce::Point<float> S (c.jaqueSaida.getCentreX() - 6, c.jaqueSaida.getCentreY());
    // meioDoCaboReto takes its height from P alone, so it holds only for ends that are level.
    ASSERT_EQ (E.y, S.y);

    EXPECT_TRUE (vazio (passe (c, true)));

    const auto frente = passe (c, false);
    const auto meio = meioDoCaboReto (E, S);
    EXPECT_TRUE (corProxima (pixel (frente, meio.x, meio.y), 0xff1e1e20, 1));
    EXPECT_TRUE (ehPlugue (pixel (frente, E.x + 6, E.y)));
    EXPECT_TRUE (ehPlugue (pixel (frente, S.x - 6, S.y)));
}

TEST (BoardViewCabos, EstereoSaiEmParEMonoSozinho)
{
    // Ganho and Inversor are stereo, Mono is not; with h = 320 the gaps are 64 px.
    CanvasTeste t ({ "Ganho", "Mono", "Inversor" }, { "ganho", "mono", "inversor" }, 1600, 900);
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    ASSERT_FLOAT_EQ (c.alturaCartao, 320.0f);
    ASSERT_TRUE (t.processador->cadeia[0]->estereo);
    ASSERT_FALSE (t.processador->cadeia[1]->estereo);

    EXPECT_TRUE (vazio (passe (c, true))) << "every cable stays on its row";
    const auto img = passe (c, false);

    struct Caso
    {
        const char* nome;
        juce::Point<float> P, Q;
        bool par;
        juce::Colour cor;
    };

    const juce::Point<float> S (c.jaqueSaida.getCentreX() - 6, c.jaqueSaida.getCentreY());
    const juce::Point<float> E (c.jaqueEntrada.getCentreX() + 6, c.jaqueEntrada.getCentreY());
    // The card a cable leaves decides whether it is a pair: the stereo first card sends two cables
    // even into the mono one, while the mono card sends a single cable into a stereo one. Colours
    // follow the position of the link, from 0 at the input jack to 3 at the output jack.
    const Caso casos[] = {
        { "entrada, sempre simples", E, BoardView::pontoEntradaCartao (c.cartoes[0].atual), false, juce::Colour (0xff1e1e20) },
        { "do estereo ao mono", BoardView::pontoSaidaCartao (c.cartoes[0].atual),
          BoardView::pontoEntradaCartao (c.cartoes[1].atual), true, corDoPedal (1) },
        { "do mono ao estereo", BoardView::pontoSaidaCartao (c.cartoes[1].atual),
          BoardView::pontoEntradaCartao (c.cartoes[2].atual), false, corDoPedal (2) },
        { "saida do estereo", BoardView::pontoSaidaCartao (c.cartoes[2].atual), S, true, corDoPedal (3) },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        ASSERT_NEAR (caso.P.y, caso.Q.y, 0.01f);
        const auto meio = meioDoCaboReto (caso.P, caso.Q);
        const auto noMeio = pixel (img, meio.x, meio.y);

        if (caso.par)
        {
            // The pair runs 7 px above and below the path of a single cable, the lower one in a
            // darker shade. With 6 px bodies they cover about -10 to -4 and 4 to 10, so the sample
            // at +1.5 falls in the gap between them.
            EXPECT_TRUE (corProxima (pixel (img, meio.x, meio.y - 7), caso.cor.getARGB(), 1));
            EXPECT_TRUE (corProxima (pixel (img, meio.x, meio.y + 7), caso.cor.darker (0.25f).getARGB(), 1));
            // The wide tolerance of 30 also rejects a shade merely close to the cable's colour.
            EXPECT_FALSE (corProxima (noMeio, caso.cor.getARGB(), 30)) << "no single cable between the pair";
            EXPECT_TRUE (ehPlugue (pixel (img, naLuva (caso.P).x, caso.P.y - 7)));
            EXPECT_TRUE (ehPlugue (pixel (img, naLuva (caso.P).x, caso.P.y + 7)));
        }
        else
        {
            EXPECT_TRUE (corProxima (noMeio, caso.cor.getARGB(), 1));
            EXPECT_TRUE (ehPlugue (pixel (img, naLuva (caso.P).x, naLuva (caso.P).y)));
        }
    }
}

TEST (BoardViewCabos, TrocaDeFileiraPassaAtrasSemPlugues)
{
    // Five mono pedals on a narrow board: two rows.
    CanvasTeste t ({ "Mono", "Ganho", "Inversor", "Atraso64", "Atraso128" },
                   { "mono", "ganho", "inversor", "atraso-64", "atraso-128" }, 900, 700);
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    ASSERT_EQ (c.cartoes.size(), 5u);

    size_t k = 0;
    // Cards of one row share the same y exactly, so the loop stops with k at the last card of the
    // first row.
    while (k + 1 < c.cartoes.size() && c.cartoes[k + 1].atual.getY() == c.cartoes[k].atual.getY())
        ++k;
    ASSERT_LT (k + 1, c.cartoes.size()) << "the layout should need two rows";

    // The link from the row's last card to the next row's first card.
    const auto P = BoardView::pontoSaidaCartao (c.cartoes[k].atual);
    const auto Q = BoardView::pontoEntradaCartao (c.cartoes[k + 1].atual);
    const juce::Point<float> A (P.x + 22, P.y), B (Q.x - 22, Q.y);
    // The control points reach 110 px outwards and hang 30 px lower than their share of the drop.
    // With A and B 200 px apart in height, d is 70, C1 lies 100 below A and C2 160 below A. The
    // middle is then (300 + 480 + 200) / 8 = 122.5 px below A: half the drop plus 22.5.
    const float d = 0.35f * (B.y - A.y);
    const juce::Point<float> C1 (A.x + 110, A.y + d + 30), C2 (B.x - 110, B.y - d + 30);
    // This is the cubic Bezier curve at t = 0.5, where the weights are 1, 3, 3 and 1 eighths.
    const auto meio = (A + C1 * 3.0f + C2 * 3.0f + B) / 8.0f;

    const auto tras = passe (c, true);
    const auto frente = passe (c, false);
    const auto cor = corDoPedal ((int) k + 1);

    // Only this link runs behind; a stereo card's link would be a pair.
    const bool par = c.cartoes[k].vaga->estereo;
    // For a pair the upper cable is sampled, since it keeps the undarkened colour.
    const float dy = par ? -7.0f : 0.0f;
    // 1.5 px below the curve's middle: inside the body, away from the highlight.
    const auto obtido = pixel (tras, meio.x, meio.y + dy + 1.5f);
    EXPECT_TRUE (corProxima (obtido, cor.getARGB(), 2)) << "the back pass draws the row change";
    // A link belongs to one pass only; drawn in both, it would also show in front.
    EXPECT_EQ (pixel (frente, meio.x, meio.y + dy).getAlpha(), 0);
    EXPECT_EQ (pixel (tras, P.x + 6, P.y + dy).getAlpha(), 0) << "no plug at the card's output";
    EXPECT_EQ (pixel (tras, Q.x - 6, Q.y + dy).getAlpha(), 0) << "no plug at the next card's input";
    EXPECT_EQ (pixel (frente, P.x + 6, P.y + dy).getAlpha(), 0);
}

TEST (BoardViewCabos, CabosDosAmpsSaemDoJaqueDeSaida)
{
    CanvasTeste t ({ "AmpEsquerdo", "AmpDireito" }, {});
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;

    struct Caso { const char* nome; bool dois; };
    // Both cases share one canvas, so the case without amplifiers has to run first.
    for (const auto caso : { Caso { "nenhum amp", false }, Caso { "dois amps", true } })
    {
        SCOPED_TRACE (caso.nome);

        if (caso.dois)
        {
            t.processador->definirAmp (0, "amp-esquerdo");
            t.processador->definirAmp (1, "amp-direito");
            ASSERT_NE (t.processador->amps[1], nullptr);
            c.atualizar();
        }

        // The chain's last cable ends 6 px left of the output jack's centre, while the amplifier
        // cables start 6 px right of it.
        const float xs = c.jaqueSaida.getCentreX() + 6, ys = c.jaqueSaida.getCentreY();
        const auto img = passe (c, false);
        // The jacks are read after the refresh, because slot 0's jack moves once an amplifier with
        // a photo fills the slot.
        const auto j0 = c.jaqueAmp[0].getCentre(), j1 = c.jaqueAmp[1].getCentre();
        EXPECT_TRUE (ehPlugue (pixel (img, j0.x - 6, j0.y))) << "the plug at slot 0's jack";

        if (caso.dois)
        {
            EXPECT_TRUE (ehPlugue (pixel (img, xs + 6, ys - 7)));
            EXPECT_TRUE (ehPlugue (pixel (img, xs + 6, ys + 7)));
            EXPECT_TRUE (ehPlugue (pixel (img, j1.x - 6, j1.y))) << "the plug at slot 1's jack";
        }
        else
        {
            EXPECT_TRUE (ehPlugue (pixel (img, xs + 6, ys)));
            // A lone cable leaves at the jack's own height, so the pair's upper track must stay
            // clear.
            EXPECT_EQ (pixel (img, xs + 6, ys - 7).getAlpha(), 0);
            EXPECT_EQ (pixel (img, j1.x - 6, j1.y).getAlpha(), 0) << "no cable to the empty slot 1";
        }
    }
}
