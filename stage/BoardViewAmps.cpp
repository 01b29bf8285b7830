/*
 * Finds which of the two amplifier slots lies under a point and paints a slot, working from the
 * slot, photo, footswitch and jack rectangles that the class keeps per slot. A rectangle with no
 * area means that the part is absent, and both the hit test and the painting choose their path by
 * that rule. Painting ends in one of three pictures: a narrow "+ AMP R" box, the amplifier's
 * photo, or a dashed head and cabinet with two lines of text. Scaled photos are kept per slot
 * between frames.
 */
#include "BoardView.h"
#include "DesenhoComum.h"
#include "VisualStompara.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    const juce::Colour ambar (0xffffb43c);
    const juce::Colour textoApagado (0xff9a948a);

    bool temArea (juce::Rectangle<float> r)
    {
        return r.getWidth() > 0.0f && r.getHeight() > 0.0f;
    }

    /** r grown by d on every side, never of negative size. */
    juce::Rectangle<float> crescido (juce::Rectangle<float> r, float d)
    {
        // A negative d shrinks the rectangle: a width of 4 with d = -3 would give -2 and is held
        // at 0, though the origin still moves by 3.
        return { r.getX() - d, r.getY() - d, juce::jmax (r.getWidth() + 2.0f * d, 0.0f),
                 juce::jmax (r.getHeight() + 2.0f * d, 0.0f) };
    }

    juce::Rectangle<int> arredondado (float x, float y, float w, float h)
    {
        // Position and size are rounded separately, so the right edge can land a pixel off the
        // rounded true edge: x 10.4 with w 5.4 gives 10 and 5, ending at 15 rather than 16.
        return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
    }

    void desenharJaque (juce::Graphics& g, juce::Rectangle<float> jaque)
    {
        const auto r = crescido (jaque, 3.0f);
        g.setColour (juce::Colour (0xff0b0b0b));
        g.fillEllipse (r);
        g.setColour (juce::Colour (0xff9a9a9a));
        g.drawEllipse (r, 1.5f);
    }

    void preencherTracejado (juce::Graphics& g, const juce::Path& contorno, float espessura, float traco, float vao)
    {
        const float tracos[] = { traco, vao };
        juce::Path tracejado;
        // The 2 is the number of entries in the array, one dash and one gap. The result is the
        // outline of the dashes as a shape, which is why it is filled and not stroked.
        juce::PathStrokeType (espessura).createDashedStroke (tracejado, contorno, tracos, 2);
        g.fillPath (tracejado);
    }
}

//==============================================================================
int BoardView::ampNoPonto (juce::Point<float> p, bool& noPisante) const
{
    // Written before any test, so the caller gets a defined value on every return, including -1
    // for no slot.
    noPisante = false;

    for (int s = 0; s < 2; ++s)
    {
        // The footswitch is tested before the body of the same slot, since a point inside both
        // must count as the footswitch. Slot 0 is tested completely before slot 1, so it wins
        // where the two overlap.
        if (temArea (pisanteAmp[(size_t) s]) && pisanteAmp[(size_t) s].contains (p))
        {
            noPisante = true;
            return s;
        }

        // With a photo laid out, only the photo's rectangle reacts; the rest of the slot around it
        // does not. Without one the whole slot is the target.
        const auto corpo = temArea (fotoAmp[(size_t) s]) ? fotoAmp[(size_t) s] : vagaAmp[(size_t) s];

        if (corpo.contains (p))
            return s;
    }

    return -1;
}

void BoardView::desenharVagaVazia (juce::Graphics& g, juce::Rectangle<float> r, float canto)
{
    g.setColour (juce::Colour (0x09ffffff));
    g.fillRoundedRectangle (r, canto);

    juce::Path contorno;
    contorno.addRoundedRectangle (r, canto);
    g.setColour (juce::Colour (0x80ffb43c));
    preencherTracejado (g, contorno, 1.6f, 7.0f, 5.0f);
}

void BoardView::desenharVagaAmp (juce::Graphics& g, int s)
{
    // Rejects negative indices as well as 2 and above, because s indexes several two-element
    // arrays below.
    if (! juce::isPositiveAndBelow (s, 2))
        return;

    const auto r = vagaAmp[(size_t) s];
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto* v = processador.amps[s].get();
    // An empty slot counts as unlit. The flag is read once, so the photo's shading and the
    // footswitch agree within one frame.
    const bool aceso = v != nullptr && v->ligado.load();
    const bool destacado = (s == ampSobMouse || s == ampSoltura);

    // Only the second slot has this reduced form. An empty first slot goes on to the dashed head
    // and cabinet, so the code below can meet a null v only when s is 0.
    if (s == 1 && v == nullptr)
    {
        juce::Path caixa;
        caixa.addRoundedRectangle (r, 8.0f);
        g.setColour (juce::Colour (destacado ? 0x14ffffff : 0x08ffffff));
        g.fillPath (caixa);
        g.setColour (juce::Colour (destacado ? 0xe6ffb43c : 0x73ffb43c));
        preencherTracejado (g, caixa, 1.4f, 6.0f, 5.0f);

        desenharJaque (g, jaqueAmp[1]);

        juce::Graphics::ScopedSaveState estado (g);
        // The quarter turn about the slot's centre makes the text read from bottom to top. Its
        // boxes are therefore laid out unrotated, L long and w / 2 high: the upper one ends up in
        // the left half of the slot and the lower one in the right half. The saved state undoes
        // the turn on return.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, x + w / 2.0f, y + h / 2.0f));
        const float L = h - 60.0f;

        g.setColour (juce::Colour (destacado ? 0xffffb43c : 0xbfffb43c));
        g.setFont (juce::Font (12.0f, juce::Font::bold));
        g.drawText ("+ AMP R", arredondado (x + w / 2.0f - L / 2.0f, y + h / 2.0f - w / 2.0f, L, w / 2.0f),
                    juce::Justification::centredBottom, true);

        g.setColour (textoApagado);
        g.setFont (juce::Font (10.0f));
        g.drawText (juce::String::fromUTF8 ("estéreo"), arredondado (x + w / 2.0f - L / 2.0f, y + h / 2.0f, L, w / 2.0f),
                    juce::Justification::centredTop, true);
        return;
    }

    // Floor glow under the slot.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x29ffb43c), x + w / 2.0f, y + h,
                                             ambar.withAlpha ((juce::uint8) 0), x - 30.0f, y + h, true));
    g.fillEllipse (x - 30.0f, y + h - 30.0f, w + 60.0f, 50.0f);

    const auto foto = fotoAmp[(size_t) s];

    // The letters appear only when a second amplifier exists, and then over both slots. They sit
    // above the photo where there is one, otherwise above the slot.
    if (processador.amps[1] != nullptr)
    {
        const auto q = temArea (foto) ? foto : r;
        g.setColour (juce::Colour (0xd9ffb43c));
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawText (s == 0 ? "L" : "R",
                    juce::Rectangle<float> (q.getX() + q.getWidth() / 2.0f - 20.0f, q.getY() - 21.0f, 40.0f, 18.0f).toNearestInt(),
                    juce::Justification::centred, false);
    }

    const auto centroPisante = [this, s]
    {
        const auto ps = pisanteAmp[(size_t) s];
        return juce::Point<float> (ps.getX() + ps.getWidth() / 2.0f + 6.0f, ps.getY() + ps.getHeight() / 2.0f);
    };

    if (temArea (foto))
    {
        const float px = foto.getX(), py = foto.getY(), pw = foto.getWidth(), ph = foto.getHeight();

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xb2000000), px + pw / 2.0f, py + ph,
                                                 juce::Colour (0x00000000), px - 10.0f, py + ph, true));
        g.fillEllipse (px - 10.0f, py + ph - 14.0f, pw + 20.0f, 26.0f);

        // The catalogue may have changed since the last layout; the next one
        // empties the photo rectangle.
        const auto* ficha = v != nullptr ? processador.catalogo.encontrar (v->id) : nullptr;

        if (ficha != nullptr && ficha->foto.isValid())
        {
            // The cache is sized in physical pixels so the photo stays sharp on scaled displays:
            // 200 wide at a factor of 1.5 gives 300. The minimum of 1 avoids asking for an image
            // with no pixels.
            const float k = g.getInternalContext().getPhysicalPixelScaleFactor();
            const int largura = juce::jmax (1, juce::roundToInt (pw * k));
            const int altura = juce::jmax (1, juce::roundToInt (ph * k));
            auto& cache = cacheFotoAmp[(size_t) s];
            auto& fonte = fonteCacheFotoAmp[(size_t) s];

            // Keyed on the photo as well as the size: every fixture and many real
            // amplifiers share one photo size.
            if (cache.isNull() || fonte != ficha->foto || cache.getWidth() != largura || cache.getHeight() != altura)
            {
                cache = ficha->foto.rescaled (largura, altura, juce::Graphics::highResamplingQuality);
                // Images compare equal when they share pixel data. Keeping this reference also
                // keeps that data alive, so a later photo cannot match by reusing its memory.
                fonte = ficha->foto;
            }

            // Images are drawn with the opacity of the current fill, so it is reset after the
            // shadow's gradient.
            g.setOpacity (1.0f);
            g.drawImage (cache, foto, juce::RectanglePlacement::stretchToFit);

            if (! aceso)
            {
                g.setColour (juce::Colour (0x52000000));
                // The last argument uses the image as a mask for the current colour. The 32 %
                // black thus darkens the photo and leaves its transparent parts untouched.
                g.drawImage (cache, foto, juce::RectanglePlacement::stretchToFit, true);
            }
            else if (ficha->lampada.x >= 0.0f)
            {
                // The lamp position is a fraction of the photo's size, and a negative x means
                // there is no lamp to light. For a photo 200 wide, x = 0.9 lies 180 from its left
                // edge, with a halo 24 across and a core of about 4.3.
                const juce::Point<float> lampada (px + pw * ficha->lampada.x, py + ph * ficha->lampada.y);
                const float q = pw * 0.06f;
                const juce::Colour luz (0xffff3b2a);
                // The uint8 cast selects the 0 to 255 overload of withAlpha; the other one takes a
                // float from 0 to 1.
                g.setGradientFill (juce::ColourGradient (luz.withAlpha ((juce::uint8) 0xbf), lampada,
                                                         luz.withAlpha ((juce::uint8) 0), lampada.translated (q, 0.0f), true));
                g.fillEllipse (juce::Rectangle<float> (2.0f * q, 2.0f * q).withCentre (lampada));
                g.setColour (juce::Colour (0xffff7a5c));
                g.fillEllipse (juce::Rectangle<float> (0.36f * q, 0.36f * q).withCentre (lampada));
            }
        }
        else if (ficha != nullptr && ficha->fotoPendente)
        {
            // The photo is on its way: the head's place, as dark as a card's.
            g.setColour (BoardView::fotoAguardada().getPixelAt (0, 0));
            g.fillRoundedRectangle (foto, 6.0f);
        }

        if (destacado)
        {
            g.setColour (juce::Colour (0xccffb43c));
            g.drawRoundedRectangle (crescido (foto, 3.0f), 10.0f, 1.6f);
        }

        desenharPisante (g, centroPisante(), 9.5f, aceso);
        return;
    }

    // The dashed outline of a head on its cabinet.
    const float c = juce::jmax (0.64f * h, 0.0f);
    // The cabinet takes the lower 64 % and the head the rest, less 6 px above and below. With h =
    // 300 the cabinet starts at y + 108 and the head spans y + 6 to y + 102.
    const juce::Rectangle<float> caixa (x, y + h - c, w, c);
    desenharVagaVazia (g, caixa, 10.0f);

    const juce::Rectangle<float> cabeca (x + 0.03f * w, y + 6.0f, juce::jmax (0.94f * w, 0.0f),
                                         juce::jmax (0.36f * h - 12.0f, 0.0f));
    desenharVagaVazia (g, cabeca, 8.0f);

    const float gx = x + 14.0f, gy = caixa.getY() + 14.0f;
    const float gw = juce::jmax (w - 28.0f, 0.0f), gh = juce::jmax (c - 28.0f, 0.0f);

    g.setColour (juce::Colour (0x06ffffff));

    for (float lx = gx; lx < gx + gw + gh; lx += 7.0f)
        g.drawLine (lx, gy, lx - gh, gy + gh, 1.0f);

    g.setColour (juce::Colour (0x08ffffff));
    const float d = 0.44f * juce::jmin (gw, gh);

    for (const auto centro : { juce::Point<float> (gx + 0.28f * gw, gy + 0.3f * gh),
                               juce::Point<float> (gx + gw - 0.28f * gw, gy + 0.3f * gh),
                               juce::Point<float> (gx + 0.28f * gw, gy + gh - 0.3f * gh),
                               juce::Point<float> (gx + gw - 0.28f * gw, gy + gh - 0.3f * gh) })
        g.drawEllipse (juce::Rectangle<float> (d, d).withCentre (centro), 1.2f);

    g.setColour (juce::Colour (0x0fffffff));

    // Five knobs, centred from 36 % to 88 % of the head's width in steps of 13 %.
    for (int i = 0; i < 5; ++i)
        g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f)
                           .withCentre ({ cabeca.getX() + (0.36f + 0.13f * (float) i) * cabeca.getWidth(),
                                          cabeca.getY() + cabeca.getHeight() / 2.0f + 4.0f }));

    desenharJaque (g, jaqueAmp[(size_t) s]);

    g.setColour (juce::Colour (0xd9ffb43c));
    // The lower limit keeps the font height positive when the slot has no width. A width of 150
    // gives 14.25, and the cap of 20 is reached at about 211.
    g.setFont (juce::Font (juce::jlimit (0.1f, 10000.0f, juce::jmin (0.095f * w, 20.0f)), juce::Font::bold));
    g.drawText ("AMPLIFICADOR", arredondado (x, caixa.getY(), w, juce::jmax (c - 0.52f * c, 0.0f)),
                juce::Justification::centredBottom, true);

    // An amplifier that reaches this point has no photo rectangle, so its name is shown with the
    // notice that it is not installed. For an empty slot the text depends on whether the catalogue
    // offers any amplifier to choose.
    const bool haAmps = ! processador.catalogo.amps.isEmpty();
    const juce::String linha1 = v != nullptr ? v->nome
                                             : (haAmps ? juce::String ("sem amplificador") : juce::String ("nenhum instalado"));
    const juce::String linha2 = v != nullptr ? juce::String::fromUTF8 ("não instalado neste computador")
                                             : (haAmps ? juce::String ("clique para escolher") : juce::String());

    g.setColour (textoApagado);
    g.setFont (juce::Font (12.5f));
    g.drawFittedText (linha1, arredondado (x, caixa.getY() + c / 2.0f, w, 18.0f), juce::Justification::centred, 1);
    g.setFont (VisualStompara::italicoPara (*this, 11.0f));
    g.drawFittedText (linha2, arredondado (x, caixa.getY() + c / 2.0f + 18.0f, w, 16.0f), juce::Justification::centred, 1);

    if (destacado)
    {
        g.setColour (juce::Colour (0x99ffb43c));
        g.drawRoundedRectangle (crescido (r, 3.0f), 10.0f, 1.4f);
    }

    if (v != nullptr && temArea (pisanteAmp[(size_t) s]))
        desenharPisante (g, centroPisante(), 9.5f, aceso);
}
