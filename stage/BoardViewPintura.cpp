/*
 * Draws the board and what is on it, back to front. Each paint lays out the library row, draws the
 * resting scene and then, during a drag, adds the lifted card and its drop hint on top. The
 * resting layers leave the dragged card out, so it appears once, at the mouse. Two results are
 * kept between paints because they are costly: the stage background and a scaled photo for each
 * card. Both are sized in physical pixels, so a change of display scale renews them as a resize
 * does.
 */
#include "BoardView.h"
#include "DesenhoComum.h"
#include "VisualStompara.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    using Cores = VisualStompara::Cores;

    int arred (float v)
    {
        return juce::roundToInt (v);
    }

    juce::Rectangle<int> arredondado (juce::Rectangle<float> r)
    {
        // Position and size are rounded separately, so the right edge can differ by a pixel from
        // the rounded float edge: x 0.4 with width 10.4 gives 0 to 10, although 10.8 alone would
        // round to 11.
        return { arred (r.getX()), arred (r.getY()), arred (r.getWidth()), arred (r.getHeight()) };
    }

    void preencherVertical (juce::Graphics& g, juce::Rectangle<float> r, juce::uint32 topo, juce::uint32 base)
    {
        // The gradient is pinned to the rectangle's own top and bottom, so both end colours are
        // reached whatever its height.
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (topo), r.getY(), juce::Colour (base), r.getBottom()));
        g.fillRect (r);
    }

    /** Dots of one size centred on each point, in one colour. */
    void desenharPontos (juce::Graphics& g, std::initializer_list<juce::Point<float>> centros, float diametro,
                         juce::Colour cor)
    {
        g.setColour (cor);

        for (auto c : centros)
            g.fillEllipse (juce::Rectangle<float> (diametro, diametro).withCentre (c));
    }
}

//==============================================================================
void BoardView::paint (juce::Graphics& g)
{
    // The drawer's row is laid out first: the mouse reads it even when the
    // layers come from the cache.
    posicionarItensBiblioteca();
    desenharCena (g);

    // The index can be negative or out of range when the drag did not start from a card on the
    // board. Such a drag is recognised by fichaArrastada instead, and with neither present nothing
    // is lifted.
    const bool arrastaCartao = juce::isPositiveAndBelow (indiceArrastado, (int) cartoes.size());

    if (arrastando && (arrastaCartao || fichaArrastada != nullptr))
    {
        const auto r = retanguloArrastado();

        if (arrastaCartao)
        {
            desenharCartao (g, cartoes[(size_t) indiceArrastado], r, true, false);
        }
        else
        {
            // An item dragged from the library has no entry in cartoes, so a short-lived card
            // carries its photo and proportions. Drawing it as dragged also keeps desenharCartao
            // from building a scaled photo that would be lost with it.
            Cartao temporario;
            temporario.foto = imagemArrastada;
            temporario.aspecto = aspectoArrastado;
            desenharCartao (g, temporario, r, true, false);
        }

        desenharDicaSoltura (g, r, arrastaCartao);
    }
}

// Stacks the resting layers. The order is the depth: cables are drawn in two passes, one beneath
// the cards and one over them, and the library comes last so that it covers whatever reaches into
// its area.
void BoardView::desenharCamadas (juce::Graphics& g)
{
    desenharBase (g);
    desenharCabos (g, true);

    // The dragged card is skipped because paint draws it at the mouse. When no card is being
    // dragged the index matches none, and the whole board is drawn.
    for (int i = 0; i < (int) cartoes.size(); ++i)
        if (i != indiceArrastado)
            desenharCartao (g, cartoes[(size_t) i], cartoes[(size_t) i].atual, false, i == cartaoSobMouse);

    desenharCabos (g, false);

    if (cartoes.empty())
        desenharTextosQuadroVazio (g);

    desenharBiblioteca (g);
}

void BoardView::desenharTextosQuadroVazio (juce::Graphics& g)
{
    // The two texts meet at mid-height: the heading sits at the bottom of the upper half and the
    // help starts 8 px into the lower half. With y 100 and h 200 the heading ends at 200 and the
    // help runs from 208 to 300.
    const auto x = areaPedais.getX(), y = areaPedais.getY(), w = areaPedais.getWidth(), h = areaPedais.getHeight();
    // An empty board has two causes needing different advice: pedals exist but none is placed, or
    // the catalogue has none to place.
    const bool temPedais = ! processador.catalogo.pedais.isEmpty();

    g.setColour (juce::Colour (0xbfe9e4da));
    g.setFont (juce::Font (18.0f, juce::Font::bold));
    g.drawText (temPedais ? "Monte o seu stompara" : "Nenhum pedal instalado",
                arredondado ({ x, y, w, juce::jmax (h - h / 2.0f, 0.0f) }), juce::Justification::centredBottom, true);

    const auto texto = temPedais
        ? juce::String::fromUTF8 ("Arraste os pedais da biblioteca (embaixo) para cá, ou dê dois cliques neles.\n"
                                  "A ordem no board é a ordem do sinal.")
        : juce::String::fromUTF8 ("Instale os pedais que você comprou e clique em \"atualizar\" na biblioteca.");

    const float topo = y + h / 2.0f + 8.0f;
    g.setColour (juce::Colour (Cores::textoApagado));
    g.setFont (juce::Font (13.5f));
    // There are 20 px of margin on each side. The limits at zero keep a very small board from
    // passing a negative size to the text layout.
    g.drawFittedText (texto, arred (x) + 20, arred (topo), juce::jmax (arred (w) - 40, 0),
                      juce::jmax (arred (y + h - topo), 0), juce::Justification::centredTop, 2);
}

// Says what letting go would do, for the drags that need it. A board card gets a hint only over
// the library, and an amplifier gets one everywhere, with the text depending on ampSoltura. A
// pedal coming from the library leaves through the last branch with no text.
void BoardView::desenharDicaSoltura (juce::Graphics& g, juce::Rectangle<float> r, bool arrastaCartao)
{
    juce::String texto;

    if (arrastaCartao && sobreBiblioteca)
        texto = juce::String::fromUTF8 ("soltar para devolver à biblioteca");
    else if (! arrastaCartao && fichaArrastada != nullptr && fichaArrastada->ehAmp)
        texto = ampSoltura == 1 ? juce::String::fromUTF8 ("soltar: amp R (estéreo)")
              : ampSoltura == 0 ? juce::String ("soltar para usar este amplificador")
                                : juce::String::fromUTF8 ("leve até uma vaga de amplificador");
    else
        return;

    g.setColour (juce::Colour (Cores::ambar));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    // The text box is 60 px wider than the card on each side, since the sentences are often longer
    // than the card: a 100 px card at x 200 gets a 220 px box starting at 140.
    g.drawText (texto, arred (r.getX() - 60.0f), arred (r.getY() - 22.0f), arred (juce::jmax (r.getWidth() + 120.0f, 0.0f)),
                20, juce::Justification::centred, true);
}

//==============================================================================
void BoardView::desenharFundo (juce::Graphics& g)
{
    // Four stage-wide gradient fills would otherwise cost more than a whole
    // animation tick on the software renderer.
    if (areaPalco.isEmpty())
        return;

    const float escala = g.getInternalContext().getPhysicalPixelScaleFactor();
    // All three areas form the key, because the spotlights are placed from the pedal and amplifier
    // areas. Moving either one makes the picture stale even when the stage keeps its size.
    const std::array<juce::Rectangle<float>, 3> geometria { areaPalco, areaPedais, areaAmps };
    // The image is made at the display's real resolution, and never below one pixel, as a tiny
    // stage would otherwise round to zero.
    const int largura = juce::jmax (1, arred (areaPalco.getWidth() * escala));
    const int altura = juce::jmax (1, arred (areaPalco.getHeight() * escala));

    if (! fundoEmCache.isValid() || geometria != geometriaFundo || escala != fundoEscala)
    {
        fundoEmCache = juce::Image (juce::Image::ARGB, largura, altura, true, juce::SoftwareImageType());
        juce::Graphics gc (fundoEmCache);
        // The factor comes from the rounded image size rather than from escala, so the stage fills
        // the image to its last pixel. A width of 100.3 at scale 1.5 gives 150 pixels and a factor
        // of about 1.4955.
        gc.addTransform (juce::AffineTransform::scale ((float) largura / areaPalco.getWidth(),
                                                       (float) altura / areaPalco.getHeight()));
        // A transform added later is applied first to the coordinates. The stage's corner is
        // therefore moved to zero before scaling, and pintarFundo can go on using the component's
        // coordinates.
        gc.addTransform (juce::AffineTransform::translation (-areaPalco.getX(), -areaPalco.getY()));
        pintarFundo (gc);
        geometriaFundo = geometria;
        fundoEscala = escala;
    }

    // Restores the resampling quality on leaving, so the layers drawn afterwards are not affected
    // by it.
    const juce::Graphics::ScopedSaveState estado (g);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    // The target is in logical units. The image was sized by the scale factor, so it lands at
    // about one image pixel for each physical pixel.
    g.drawImage (fundoEmCache, areaPalco);
}

// Paints the background from back to front: wall, floor, the shadow between them, spotlights and
// finally the darkened edges. It runs only when desenharFundo renews its image, so its loops are
// not paid for on each frame.
void BoardView::pintarFundo (juce::Graphics& g)
{
    const auto x = areaPalco.getX(), y = areaPalco.getY(), w = areaPalco.getWidth(), h = areaPalco.getHeight();
    const float alturaParede = 0.3f * h;
    // The line where wall meets floor, 30 % of the way down: a 600 px stage starting at 0 has it
    // at 180, leaving 420 px of floor.
    const float f = y + alturaParede;

    preencherVertical (g, { x, y, w, alturaParede }, 0xff1c1a19, 0xff0d0c0c);

    g.setColour (juce::Colour (0x59000000));
    for (float sx = x + 24.0f; sx < x + w; sx += 48.0f)
        g.fillRect (sx, y, 2.0f, alturaParede);

    // The faint light line starts at 26, right where the 2 px dark line begun at 24 ends, and both
    // repeat every 48 px. Changing one start or step without the other breaks the look of a
    // groove.
    g.setColour (juce::Colour (0x06ffffff));
    for (float sx = x + 26.0f; sx < x + w; sx += 48.0f)
        g.fillRect (sx, y, 1.0f, alturaParede);

    const float F = juce::jmax (y + h - f, 0.0f);
    preencherVertical (g, { x, f, w, F }, 0xff1a120c, 0xff2e2017);

    const float cx = x + w / 2.0f;
    g.setColour (juce::Colour (0x47000000));
    // The boards fan out towards the viewer, being w/26 apart at the wall and w/9 at the front: 36
    // px and 104 px on a 936 px stage. Fourteen lines on each side are enough to pass the edges
    // even at the wall, where 14/26 is more than half the width.
    for (int i = -14; i <= 14; ++i)
        g.drawLine (cx + (float) i * w / 26.0f, f, cx + (float) i * w / 9.0f, f + F, 1.2f);

    g.setColour (juce::Colour (0x1f000000));
    // Squaring t bunches the cross lines near the wall and spreads them towards the front. The
    // values run 0.08, 0.194, 0.314 and so on up to 0.855, which makes seven lines; on a 420 px
    // floor the first two fall about 2 and 15 px below the wall.
    for (float t = 0.08f; t < 1.0f; t = 1.05f * t + 0.11f)
        g.fillRect (x, (float) (int) (f + F * t * t), w, 1.0f);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xb2000000), f, juce::Colour (0x00000000), f + 26.0f));
    g.fillRect (x, f, w, 26.0f);

    desenharRefletor (g, { areaPedais.getX() + 0.3f * areaPedais.getWidth(), y }, 0.9f * h, 0x17ffb43c);
    desenharRefletor (g, { areaPedais.getX() + 0.75f * areaPedais.getWidth(), y }, 0.8f * h, 0x12ffb43c);
    desenharRefletor (g, { areaAmps.getX() + 0.5f * areaAmps.getWidth(), y }, 0.75f * h, 0x1affb43c);

    // Darkens the edges last, over everything else. The radial gradient reaches its end colour at
    // the top-left corner, so its radius is half the diagonal and all four corners come out
    // equally dark.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), areaPalco.getCentre(),
                                             juce::Colour (0x8c000000), areaPalco.getTopLeft(), true));
    g.fillRect (areaPalco);
}

void BoardView::desenharRefletor (juce::Graphics& g, juce::Point<float> centro, float raio, juce::uint32 cor)
{
    // In a radial gradient the second point only sets the radius. The end colour has the same red,
    // green and blue as the callers' colours with no opacity, so the light fades without changing
    // hue, and filling the whole stage leaves no visible border.
    g.setGradientFill (juce::ColourGradient (juce::Colour (cor), centro, juce::Colour (0x00ffb43c),
                                             centro.translated (raio, 0.0f), true));
    g.fillRect (areaPalco);
}

void BoardView::desenharMoldura (juce::Graphics& g)
{
    const auto x = areaPedais.getX(), y = areaPedais.getY(), w = areaPedais.getWidth(), h = areaPedais.getHeight();

    juce::DropShadow (juce::Colour (0xbf000000), 30, { 0, 16 }).drawForRectangle (g, arredondado (areaPedais));

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3a3b3e), y, juce::Colour (0xff1b1c1e), y + h));
    g.fillRoundedRectangle (areaPedais, 10.0f);

    g.setColour (juce::Colour (0x1fffffff));
    g.drawRoundedRectangle (x + 1.0f, y + 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 10.0f, 1.0f);

    // The dark bed inside the frame: 30 px in from the sides, which leaves a border there, and 12
    // px in from top and bottom.
    const juce::Rectangle<float> leito (x + 30.0f, y + 12.0f, juce::jmax (w - 60.0f, 0.0f), juce::jmax (h - 24.0f, 0.0f));
    g.setColour (juce::Colour (0xff070707));
    g.fillRoundedRectangle (leito, 4.0f);

    // The rails' grain goes out in one list: hundreds of 1 px lines per paint.
    juce::RectangleList<float> veios;

    // Rails are 22 px tall and repeat every 30 px, so 8 px of the dark bed shows between them.
    // They start 3 px below the top of the bed.
    for (float ry = leito.getY() + 3.0f; ry < leito.getBottom() - 8.0f; ry += 30.0f)
    {
        preencherVertical (g, { leito.getX(), ry, leito.getWidth(), 22.0f }, 0xff222224, 0xff141415);

        // One list serves all the rails. Without the clearing, each pass would draw the earlier
        // rails' translucent grain again and make it stronger.
        veios.clear();
        for (float vx = leito.getX() + 2.0f; vx < leito.getRight(); vx += 4.0f)
            veios.addWithoutMerging ({ (float) (int) vx, ry + 2.0f, 1.0f, 18.0f });

        g.setColour (juce::Colour (0x05ffffff));
        g.fillRectList (veios);

        g.setColour (juce::Colour (0x0fffffff));
        g.fillRect (leito.getX(), (float) (int) ry, leito.getWidth(), 1.0f);
    }

    // The front lip covers the lowest 9 px of the frame, and is drawn after the rails so that it
    // lies over them.
    const juce::Rectangle<float> labio (x, y + h - 9.0f, w, 9.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff4a4b4f), labio.getY(),
                                                       juce::Colour (0xff141416), labio.getBottom()));
    g.fillRoundedRectangle (labio, 4.0f);

    desenharJaqueMoldura (g, jaqueEntrada, "ENTRADA");
    desenharJaqueMoldura (g, jaqueSaida, juce::String::fromUTF8 ("SAÍDA"));

    g.setColour (juce::Colour (0x47ffffff));
    g.setFont (juce::Font (11.0f));
    // The line starts 1 px above the frame's bottom edge and is 18 px tall, so it reads as a
    // caption below the frame.
    g.drawText (juce::String::fromUTF8 ("mexa nos pedais aqui mesmo  •  arraste pela alça ⠿ embaixo para mudar a ordem  •  "
                                        "pisante liga/desliga  •  ••• abre grande e mais opções"),
                arred (x), arred (y + h - 1.0f), arred (w), 18, juce::Justification::centred, true);
}

void BoardView::desenharJaqueMoldura (juce::Graphics& g, juce::Rectangle<float> jaque, const juce::String& rotulo)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9c9c9c), jaque.getTopLeft(),
                                             juce::Colour (0xff4a4a4a), jaque.getBottomRight(), false));
    g.fillRoundedRectangle (jaque, 3.0f);

    g.setColour (juce::Colour (0xff101010));
    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (jaque.getCentre()));

    g.setColour (juce::Colour (Cores::textoApagado));
    g.setFont (juce::Font (9.5f, juce::Font::bold));
    // The label's 70 px box is centred on the jack and ends 3 px above it: a jack whose top is at
    // 200 has its label from 185 to 197. It can be wider than the jack.
    g.drawText (rotulo, arred (jaque.getCentreX() - 35.0f), arred (jaque.getY() - 15.0f), 70, 12,
                juce::Justification::centred, false);
}

//==============================================================================
void BoardView::desenharCartao (juce::Graphics& g, Cartao& cartao, juce::Rectangle<float> r, bool arrastado, bool destacado)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // Null for a card with no slot, as when a library item is being dragged. Each use below has to
    // allow for that.
    const Slot* vaga = cartao.vaga;

    if (arrastado)
        juce::DropShadow (juce::Colour (0xbf000000), 28, { 6, 18 }).drawForRectangle (g, arredondado (r));
    else
        juce::DropShadow (juce::Colour (0xa6000000), 12, { 2, 7 }).drawForRectangle (g, arredondado (r));

    // A dark copy 4 px lower shows as the card's thickness along its bottom edge.
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRoundedRectangle (x, y + 4.0f, w, h, 7.0f);

    {
        // Limits the rounded clip to the card's face. The outline and the controls below the card
        // are drawn after this block, when the clip is gone.
        const juce::Graphics::ScopedSaveState estado (g);
        juce::Path contorno;
        contorno.addRoundedRectangle (r, 7.0f);    // the corner is kept within half the width and height
        g.reduceClipRegion (contorno);

        // A slot whose plugin is absent gets the placeholder even when a photo exists, so it
        // cannot be mistaken for a working pedal. A card with no slot needs only the photo.
        if (cartao.foto.isValid() && (vaga == nullptr || vaga->plugin != nullptr))
        {
            const float escala = g.getInternalContext().getPhysicalPixelScaleFactor();
            const int largura = juce::jmax (1, arred (w * escala));
            const int altura = juce::jmax (1, arred (h * escala));
            // Keyed on the photo as well as the size: a refreshed library brings
            // new photos of the same size.
            const auto cacheServe = [&]
            {
                return cartao.fonteDoCache == cartao.foto
                    && cartao.fotoEmCache.getWidth() == largura && cartao.fotoEmCache.getHeight() == altura;
            };

            // Rescaled only once the card has stopped resizing; meanwhile the full
            // photo is drawn scaled on the fly.
            if (! arrastado && ! cacheServe() && std::abs (w - cartao.alvo.getWidth()) < 1.0f)
            {
                cartao.fotoEmCache = cartao.foto.rescaled (largura, altura, juce::Graphics::highResamplingQuality);
                // Images compare by the pixel data they share. Holding this reference keeps that
                // data alive, so a later photo cannot take its place and pass for the same one.
                cartao.fonteDoCache = cartao.foto;
            }

            // Asked again because the cache may just have been renewed. A cache still of the old
            // size, as during a resize, is passed over for the full photo.
            const bool usarCache = cacheServe();
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);

            // At one pixel per unit the cache is copied to the nearest whole
            // pixel: a plain copy instead of resampling every pixel each frame.
            if (usarCache && escala == 1.0f)
                g.drawImageAt (cartao.fotoEmCache, arred (x), arred (y));
            else
                g.drawImage (usarCache ? cartao.fotoEmCache : cartao.foto, r);
        }
        else
        {
            preencherVertical (g, r, 0xff4a4a4c, 0xff262628);

            g.setColour (juce::Colour (0xcce9e4da));
            // The font follows the card's width up to a limit: 15 px on a 100 px card, and 18 px
            // from 120 px upwards.
            g.setFont (juce::Font (juce::jmin (0.15f * w, 18.0f), juce::Font::bold));
            g.drawFittedText (vaga != nullptr ? vaga->nome : juce::String(),
                              arredondado ({ x + 6.0f, y + 6.0f, juce::jmax (w - 12.0f, 0.0f), juce::jmax (h - 12.0f, 0.0f) }),
                              juce::Justification::centred, 2);

            const float yAviso = y + 0.62f * h;
            g.setColour (juce::Colour (0xccffb43c));
            g.setFont (juce::Font (11.0f));
            g.drawText (juce::String::fromUTF8 ("não instalado"),
                        arredondado ({ x, yAviso, w, juce::jmax (y + h - yAviso, 0.0f) }), juce::Justification::centred, true);
        }

        // A veil dims a pedal that is off, and also a card with no slot. A lifted card stays
        // bright whatever its state.
        if ((vaga == nullptr || ! vaga->ligado.load()) && ! arrastado)
        {
            g.setColour (juce::Colour (0x52000000));
            g.fillRect (r);
        }

        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x1affffff), y, juce::Colour (0x00ffffff), y + 0.4f * h));
        g.fillRect (r);
    }

    if (destacado)
    {
        // The line is centred on the card's edge, so half of it falls outside. Inside the clipped
        // block above, that half would be cut away.
        g.setColour (juce::Colour (Cores::ambar));
        g.drawRoundedRectangle (r, 7.0f, 2.0f);
    }
    else
    {
        g.setColour (juce::Colour (0xcc000000));
        g.drawRoundedRectangle (r, 7.0f, 1.0f);
    }

    if (vaga == nullptr || arrastado)
        return;

    desenharFaixaControles (g, *vaga, r, destacado);
}

// Draws the controls of a card that has a slot, at the places controlesCartao gives: footswitch,
// path badge, drag handle, menu button and, on the highlighted card, the remove button.
void BoardView::desenharFaixaControles (juce::Graphics& g, const Slot& vaga, juce::Rectangle<float> r, bool destacado)
{
    const juce::Colour ambar (Cores::ambar);
    // Negative when the slot has no path to show. The same test tells controlesCartao about the
    // badge and decides whether it is drawn, so the layout and the drawing agree.
    const int caminho = processador.caminhoDe (processador.indiceDe (&vaga));
    const auto c = controlesCartao (r, caminho >= 0);
    const float k = c.escala;
    const float meio = r.getBottom() + 17.0f;     // the buttons' middle line

    desenharPisante (g, c.centroPisante, c.raioPisante, vaga.ligado.load(), k);

    if (caminho >= 0)
        desenharSeloCaminho (g, c.selo, caminho, destacado, 12.5f * c.escalaCanto);

    // The handle's two columns of dots sit 1 px left of its middle (at 11 and
    // 17 px in a 30 px button).
    const bool naAlca = destacado && sobreAlca;
    g.setColour (juce::Colour (naAlca ? 0x29ffffff : 0x12ffffff));
    g.fillRoundedRectangle (c.alca, 5.0f * k);
    const float xAlca = c.alca.getCentreX() - c.alca.getWidth() / 30.0f;
    desenharPontos (g, { { xAlca - 3.0f * k, meio - 6.0f * k }, { xAlca + 3.0f * k, meio - 6.0f * k },
                         { xAlca - 3.0f * k, meio },             { xAlca + 3.0f * k, meio },
                         { xAlca - 3.0f * k, meio + 6.0f * k }, { xAlca + 3.0f * k, meio + 6.0f * k } },
                    3.2f * k, naAlca ? ambar : juce::Colour (0x73ffffff));

    // A "•••" button too narrow for its row of dots stands them on end.
    const bool noMenu = destacado && sobreMenu;
    g.setColour (juce::Colour (noMenu ? 0x29ffffff : 0x12ffffff));
    g.fillRoundedRectangle (c.menu, 5.0f * k);
    const auto m = juce::Point<float> (c.menu.getCentreX(), meio);
    // Below 22 px of width the row would not fit, so the step between dots turns vertical. The
    // horizontal step is a fixed 6.5 px, while the vertical one shrinks with the controls' scale.
    const auto passo = c.menu.getWidth() >= 22.0f ? juce::Point<float> (6.5f, 0.0f) : juce::Point<float> (0.0f, 6.5f * k);
    desenharPontos (g, { m - passo, m, m + passo }, 3.6f * k, noMenu ? ambar : juce::Colour (0x99ffffff));

    // The remove button belongs to the highlighted card alone.
    if (! destacado)
        return;

    g.setColour (juce::Colour (sobreRemover ? 0xd9000000 : 0x99000000));
    g.fillEllipse (c.remover);

    const auto centro = c.remover.getCentre();
    const float braco = 3.5f * c.escalaCanto;
    g.setColour (sobreRemover ? ambar : juce::Colour (0xccffffff));
    g.drawLine (centro.x - braco, centro.y - braco, centro.x + braco, centro.y + braco, 1.8f * c.escalaCanto);
    g.drawLine (centro.x + braco, centro.y - braco, centro.x - braco, centro.y + braco, 1.8f * c.escalaCanto);
}
