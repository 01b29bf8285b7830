/*
 * Lays out and paints the library drawer, a header with two buttons above a horizontally scrolled
 * row of pedals and amplifiers that are off the board. The row's geometry comes from the drawer's
 * area, the scroll offset and each photo's aspect ratio, and is stored in the items themselves.
 * Painting repeats that layout before drawing, so item rectangles and scroll limits match the
 * frame on screen. A closed drawer shows just its header.
 */
#include "BoardView.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    const juce::Colour ambar (0xffffb43c);
    const juce::Colour texto (0xffe9e4da);
    const juce::Colour textoApagado (0xff9a948a);

    /** Space between two items of the row, in pixels. */
    constexpr float vaoItens = 18.0f;

    juce::Rectangle<int> arredondado (float x, float y, float w, float h)
    {
        return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
    }

    // The ratio is width over height, since callers multiply it by the row's height. An item
    // without a record gets 0.8, which still reserves a place for it in the row.
    float aspectoDaFoto (const FichaPedal* ficha)
    {
        return ficha != nullptr ? ficha->aspectoFoto (0.8f) : 0.8f;
    }

    /** The band the open drawer's items stand in. */
    juce::Rectangle<float> faixaItens (juce::Rectangle<float> a)
    {
        // An area of 1000 by 180 gives a band 972 wide and 136 high that starts 38 px down, below
        // the header, and ends 6 px above the bottom. The inner limits keep a very small drawer
        // from producing negative sizes.
        return { a.getX() + 14.0f, a.getY() + 38.0f, juce::jmax (a.getWidth() - 28.0f, 0.0f),
                 juce::jmax (juce::jmax (a.getHeight() - 32.0f, 0.0f) - 12.0f, 0.0f) };
    }
}

//==============================================================================
void BoardView::posicionarItensBiblioteca()
{
    if (! bibliotecaAberta)
        return;

    const auto faixa = faixaItens (areaBiblioteca);
    // The 16 px left under each item hold its name. desenharBiblioteca computes the same height,
    // so the two must change together.
    const float alturaItem = faixa.getHeight() - 16.0f;

    float soma = 0.0f;

    for (const auto& item : itensBiblioteca)
        soma += aspectoDaFoto (item.ficha) * alturaItem + vaoItens;

    // The sum has one gap too many, after the last item, which is removed here. Ten items 96 wide
    // make 10 * 114 - 18 = 1122, so a band of 972 can scroll by 150. An empty list gives a
    // negative value, held at 0.
    rolagemMaxima = juce::jmax (soma - vaoItens - faixa.getWidth(), 0.0f);
    // Clamped on every layout, so the row slides back into view when items leave it or the drawer
    // gets wider.
    rolagem = rolagem < 0.0f ? 0.0f : juce::jmin (rolagem, rolagemMaxima);

    float ix = faixa.getX() - rolagem;

    for (auto& item : itensBiblioteca)
    {
        // This must stay the same formula as in the sum above, or the scroll limit would no longer
        // match the end of the row.
        const float iw = aspectoDaFoto (item.ficha) * alturaItem;
        item.area = { ix, faixa.getY(), iw, alturaItem };
        ix += iw + vaoItens;
    }
}

void BoardView::definirBibliotecaAberta (bool aberta)
{
    // Set first, because posicionarItensBiblioteca does nothing while the flag is false.
    bibliotecaAberta = aberta;
    calcularAreas();
    posicionarCartoes (false);
    repaint();
}

juce::String BoardView::textoContagemBiblioteca() const
{
    const int total = processador.catalogo.pedais.size() + processador.catalogo.amps.size();
    const int n = (int) itensBiblioteca.size();

    // Tested before n, because an empty catalogue also leaves n at 0 and would otherwise be
    // reported as everything being on the board. With 12 installed and 5 in the drawer the text
    // begins "5 de 12".
    if (total == 0)
        return "nenhum pedal instalado neste computador";

    if (n > 0)
        return juce::String (n) + " de " + juce::String (total)
               + juce::String::fromUTF8 (" instalados fora do board  •  arraste para o board ou dê dois cliques");

    return "todos os seus " + juce::String (total) + juce::String::fromUTF8 (" itens instalados já estão no board");
}

void BoardView::desenharBotaoGaveta (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& rotulo)
{
    g.setColour (juce::Colour (0xff1b1a19));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colour (0xff4a4744));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (texto);
    g.setFont (juce::Font (11.5f));
    g.drawText (rotulo, r.toNearestInt(), juce::Justification::centred, true);
}

void BoardView::desenharSetaRolagem (juce::Rectangle<float> faixa, juce::Graphics& g, bool esquerda)
{
    const juce::Colour cheia (0xff1c1b1a), vazia (0x001c1b1a);
    // The strip is 28 px wide and centred on the band's edge, 14 px to either side. The gradient
    // is solid on the outer side and fades inwards, so items seem to slide under it.
    const float x = esquerda ? faixa.getX() - 14.0f : faixa.getRight() - 14.0f;
    const juce::Rectangle<float> tira (x, faixa.getY(), 28.0f, faixa.getHeight());

    if (esquerda)
        g.setGradientFill (juce::ColourGradient (cheia, x, 0.0f, vazia, x + 28.0f, 0.0f, false));
    else
        g.setGradientFill (juce::ColourGradient (vazia, x, 0.0f, cheia, x + 28.0f, 0.0f, false));

    g.fillRect (tira);

    g.setColour (ambar);
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText (juce::String::fromUTF8 (esquerda ? "‹" : "›"),
                juce::Rectangle<int> (juce::roundToInt (x), juce::roundToInt (faixa.getY()), 28,
                                      juce::roundToInt (faixa.getHeight())),
                juce::Justification::centred, false);
}

void BoardView::desenharBiblioteca (juce::Graphics& g)
{
    const auto a = areaBiblioteca;
    const float x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2826), 0.0f, y, juce::Colour (0xff151413), 0.0f, y + h, false));
    g.fillRect (a);
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (x, y, w, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (x, y + 1.0f, w, 1.0f);

    // The drop highlight needs a card being dragged from the board, not just the pointer over the
    // drawer.
    if (sobreBiblioteca && indiceArrastado >= 0)
    {
        g.setColour (juce::Colour (0x1fffb43c));
        g.fillRect (a);
        g.setColour (ambar);
        g.drawRect (a, 2.0f);
    }

    g.setColour (texto);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("BIBLIOTECA", arredondado (x + 14.0f, y, juce::jmax (w - 28.0f, 0.0f), 30.0f),
                juce::Justification::centredLeft, true);

    const auto contagem = textoContagemBiblioteca();
    // The count must end 8 px before the refresh button. With x = 0 and a limit of 600 it starts
    // at 110 and gets 490; with a limit of 90 it starts at 90 with no width, so it never runs
    // under the button.
    const float limite = botaoAtualizar.getX() - 8.0f;
    g.setColour (textoApagado);
    g.setFont (juce::Font (11.5f));
    g.drawText (contagem, arredondado (juce::jmin (limite, x + 110.0f), y, juce::jmax (limite - (x + 110.0f), 0.0f), 30.0f),
                juce::Justification::centredLeft, true);

    desenharBotaoGaveta (g, botaoAtualizar, juce::String::fromUTF8 ("↻ atualizar"));
    desenharBotaoGaveta (g, botaoBiblioteca, juce::String::fromUTF8 (bibliotecaAberta ? "fechar ▾" : "abrir biblioteca ▴"));

    if (! bibliotecaAberta)
        return;

    const auto faixa = faixaItens (a);
    const float alturaItem = faixa.getHeight() - 16.0f;
    // Also clamps the scroll offset, which the arrows at the end rely on.
    posicionarItensBiblioteca();

    juce::Graphics::ScopedSaveState estado (g);
    // The clip is slightly larger than the band, leaving room for shadows and borders. It lasts
    // until the function returns, so it trims the outer part of the scroll arrows too.
    g.reduceClipRegion (arredondado (faixa.getX() - 8.0f, faixa.getY() - 6.0f, juce::jmax (faixa.getWidth() + 16.0f, 0.0f),
                                     juce::jmax (faixa.getHeight() + 12.0f, 0.0f)));

    for (size_t k = 0; k < itensBiblioteca.size(); ++k)
    {
        auto& item = itensBiblioteca[k];
        const auto* ficha = item.ficha;
        const auto area = item.area;
        const float iw = area.getWidth();
        const float iy = area.getY();

        // The item being dragged is skipped here but keeps its rectangle, so the row shows a gap
        // and the others do not move.
        const bool arrastado = arrastando && ficha != nullptr && ficha == fichaArrastada;
        // The 10 px margin matches how far the name's box reaches beyond the item on each side.
        const bool fora = area.getRight() < faixa.getX() - 10.0f || area.getX() > faixa.getRight() + 10.0f;

        if (ficha == nullptr || arrastado || fora || alturaItem <= 0.0f)
            continue;

        // Drawn before the rounded clip below, which would cut off everything outside the photo.
        juce::DropShadow (juce::Colour (0x99000000), 8, { 1, 4 }).drawForRectangle (g, area.toNearestInt());

        if (ficha->foto.isValid())
        {
            juce::Graphics::ScopedSaveState recorte (g);
            juce::Path cantos;
            cantos.addRoundedRectangle (area, juce::jmin (5.0f, area.getWidth() / 2.0f, area.getHeight() / 2.0f));
            g.reduceClipRegion (cantos);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.setOpacity (1.0f);

            // The photo is rescaled once per pixel size and copied on every frame
            // after that (the drawer is repainted with each animation tick).
            const float escala = g.getInternalContext().getPhysicalPixelScaleFactor();
            const int largura = juce::jmax (1, juce::roundToInt (area.getWidth() * escala));
            const int altura = juce::jmax (1, juce::roundToInt (area.getHeight() * escala));

            // A new item has an empty source image, which differs from any valid photo, so its
            // first frame fills the cache. After that only another photo or pixel size does: 96 by
            // 120 at a factor of 2 is stored as 192 by 240.
            if (! (item.fonteDoCache == ficha->foto)
                || item.fotoEmCache.getWidth() != largura || item.fotoEmCache.getHeight() != altura)
            {
                item.fotoEmCache = ficha->foto.rescaled (largura, altura, juce::Graphics::highResamplingQuality);
                item.fonteDoCache = ficha->foto;
            }

            // At a factor of 1 the cached pixels are copied to whole coordinates without
            // resampling. Otherwise the larger or smaller image has to be fitted back into the
            // logical rectangle.
            if (escala == 1.0f)
                g.drawImageAt (item.fotoEmCache, juce::roundToInt (area.getX()), juce::roundToInt (area.getY()));
            else
                g.drawImage (item.fotoEmCache, area);
        }

        // A negative itemSobMouse matches no item.
        const bool sob = (int) k == itemSobMouse;
        g.setColour (sob ? ambar : juce::Colour (0xff000000));
        g.drawRoundedRectangle (area, 5.0f, sob ? 2.0f : 1.0f);

        if (ficha->ehAmp)
        {
            g.setColour (ambar);
            g.fillRoundedRectangle (area.getX() + 4.0f, iy + 4.0f, 34.0f, 14.0f, 3.0f);
            g.setColour (juce::Colour (0xff1a1a1a));
            g.setFont (juce::Font (9.5f, juce::Font::bold));
            g.drawText ("AMP", juce::Rectangle<int> (juce::roundToInt (area.getX() + 4.0f), juce::roundToInt (iy + 4.0f), 34, 14),
                        juce::Justification::centred, false);
        }

        g.setColour (textoApagado);
        g.setFont (juce::Font (10.5f));
        g.drawText (ficha->nome, arredondado (area.getX() - 10.0f, iy + alturaItem + 1.0f, iw + 20.0f, 14.0f),
                    juce::Justification::centred, true);
    }

    // The half pixel of tolerance hides an arrow when what remains to scroll is too small to see.
    // With a maximum of 150, offset 0 shows the right arrow only, 80 shows both and 150 the left
    // one only.
    if (rolagem > 0.5f)
        desenharSetaRolagem (faixa, g, true);

    if (rolagem < rolagemMaxima - 0.5f)
        desenharSetaRolagem (faixa, g, false);
}
