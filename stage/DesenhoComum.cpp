/*
 * Paints the stage's small shared pieces as stacks of filled shapes, where later layers cover
 * parts of earlier ones, so the order of the calls makes the picture. The drawing functions keep
 * no state and leave the colour, gradient or font of the juce::Graphics changed, so a caller that
 * goes on drawing must set its own. A cable and its plugs match when desenharFio and
 * desenharPlugue are given the same colour.
 */
#include "DesenhoComum.h"
#include "VisualStompara.h"

// Only caminho 1 gives the "B" badge; any other value is drawn as "A", in colour and letter alike.
void desenharSeloCaminho (juce::Graphics& g, juce::Rectangle<float> r, int caminho, bool destacado, float alturaLetra)
{
    const juce::Colour base (caminho == 1 ? 0xff2aa6b8 : 0xffd2892e);

    g.setColour (juce::Colour (0x80000000));
    g.fillEllipse (r.translated (0.0f, 1.5f));

    g.setColour (destacado ? base.brighter (0.3f) : base);
    g.fillEllipse (r);

    g.setColour (juce::Colour (0xd9ffffff));
    g.drawEllipse (r.getX() + 1.5f, r.getY() + 1.5f, juce::jmax (r.getWidth() - 3.0f, 0.0f),
                   juce::jmax (r.getHeight() - 3.0f, 0.0f), 1.2f);
    g.setFont (juce::Font (alturaLetra, juce::Font::bold));
    g.drawText (caminho == 1 ? "B" : "A", r.toNearestInt(), juce::Justification::centred, false);
}

void desenharPisante (juce::Graphics& g, juce::Point<float> centro, float raio, bool aceso, float escalaLuz)
{
    const auto cx = centro.x, cy = centro.y, R = raio, e = escalaLuz;
    // With the centre at x 50, R 10 and e 1, the light's centre is at x 31, 9 px left of the
    // switch's edge at 40.
    const juce::Point<float> luz (cx - R - 9.0f * e, cy);

    if (aceso)
    {
        // The glow reaches zero alpha exactly where its circle ends, so no rim shows. It runs e
        // past the switch's edge, and the body painted later covers that part.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x8cff3b2e), luz,
                                                 juce::Colour (0x00ff3b2e), luz.translated (10.0f * e, 0.0f), true));
        g.fillEllipse (juce::Rectangle<float> (20.0f * e, 20.0f * e).withCentre (luz));
    }

    g.setColour (juce::Colour (aceso ? VisualStompara::Cores::luzAcesa : VisualStompara::Cores::luzApagada));
    g.fillEllipse (juce::Rectangle<float> (6.5f * e, 6.5f * e).withCentre (luz));

    g.setColour (juce::Colour (aceso ? 0xccffffff : 0x26ffffff));
    g.fillEllipse (juce::Rectangle<float> (2.2f * e, 2.2f * e).withCentre (luz.translated (-e, -e)));

    g.setColour (juce::Colour (0x80000000));
    // The shadow shows 1 px at the sides and 3 px below the disc that is painted over it.
    g.fillEllipse (cx - R - 1.0f, cy - R + 1.0f, 2.0f * R + 2.0f, 2.0f * R + 2.0f);

    const juce::Rectangle<float> disco (cx - R, cy - R, 2.0f * R, 2.0f * R);
    juce::ColourGradient corpo (juce::Colour (0xfff5f5f5), disco.getTopLeft(),
                                juce::Colour (0xff4d4d4d), disco.getBottomRight(), false);
    corpo.addColour (0.5, juce::Colour (0xffa9a9a9));
    g.setGradientFill (corpo);
    g.fillEllipse (disco);

    const auto tampa = disco.reduced (0.28f * R);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a6a6a), tampa.getTopLeft(),
                                             juce::Colour (0xffe8e8e8), tampa.getBottomRight(), false));
    g.fillEllipse (tampa);

    g.setColour (juce::Colour (0x73000000));
    g.drawEllipse (disco, 0.8f);
}

//==============================================================================
juce::Colour corDoPedal (int indice)
{
    static constexpr juce::uint32 paleta[8] = { 0xff1e1e20, 0xffc23a2b, 0xff2f6db5, 0xffd9a227,
                                                0xff2f8f5b, 0xff7d45b8, 0xffd2652a, 0xff3aa3a8 };
    // The mask keeps any index inside the table: 8 gives entry 0 and -1 gives entry 7.
    return juce::Colour (paleta[indice & 7]);
}

void desenharFio (juce::Graphics& g, const juce::Path& caminho, juce::Colour cor, float espessura)
{
    const auto T = espessura;

    auto tracar = [&] (juce::Colour c, float largura, juce::AffineTransform deslocamento)
    {
        if (g.getClipBounds().isEmpty() || caminho.isEmpty())
            return;

        g.setColour (c);
        g.strokePath (caminho, juce::PathStrokeType (largura, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      deslocamento);
    };

    // The strokes go from widest to narrowest, so each leaves a border of the one before: for T =
    // 6 they are 8.5, 7.6, 6 and 1.68 px wide.
    tracar (juce::Colour (0x61000000), T + 2.5f, juce::AffineTransform::translation (2.5f, 5.0f));
    tracar (cor.darker (0.9f), T + 1.6f, {});
    tracar (cor, T, {});
    tracar (juce::Colour (0x38ffffff), 0.28f * T, juce::AffineTransform::translation (-0.6f, -0.22f * T));
}

void desenharPlugue (juce::Graphics& g, juce::Point<float> ponto, bool saida, juce::Colour cor)
{
    const float d = saida ? 1.0f : -1.0f;
    const float x = ponto.x, y = ponto.y;

    // d mirrors the plug, and jmin finds the left edge whichever way it points: for x = 100 the
    // collar spans 98 to 103 with saida and 97 to 102 without. The sleeve and the boot follow in
    // the same way, edge to edge.
    const juce::Rectangle<float> colar (juce::jmin (x + 3.0f * d, x - 2.0f * d), y - 6.5f, 5.0f, 13.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffd8d8d8), colar.getY(),
                                                       juce::Colour (0xff5a5a5a), colar.getBottom()));
    g.fillRoundedRectangle (colar, 1.5f);

    const juce::Rectangle<float> luva (juce::jmin (x + 15.0f * d, x + 3.0f * d), y - 4.5f, 12.0f, 9.0f);
    juce::ColourGradient brilho (juce::ColourGradient::vertical (juce::Colour (0xfff2f2f2), luva.getY(),
                                                                 juce::Colour (0xff6c6c6c), luva.getBottom()));
    brilho.addColour (0.35, juce::Colour (0xffbdbdbd));
    g.setGradientFill (brilho);
    g.fillRoundedRectangle (luva, 2.0f);

    g.setColour (juce::Colour (0x59000000));
    g.drawLine (x + 9.0f * d, y - 3.5f, x + 9.0f * d, y + 3.5f, 1.0f);

    const juce::Rectangle<float> bota (juce::jmin (x + 23.0f * d, x + 15.0f * d), y - 4.0f, 8.0f, 8.0f);
    g.setGradientFill (juce::ColourGradient::vertical (cor.brighter (0.3f), bota.getY(), cor.darker (0.8f), bota.getBottom()));
    g.fillRoundedRectangle (bota, 2.5f);
}
