/*
 * Shows the signal chain as a row of boxes, from input through pedals and amplifiers to output,
 * and lets the mouse switch, open and reorder them. calcularCaixas turns the processor's chain
 * into rectangles that both painting and hit tests use. A press records the slot's address along
 * with its index; dragging updates the drop position, and the release either moves the pedal or
 * opens it. Chain changes can arrive between press and release, so the press is checked by address
 * before anything is done with it.
 */
#include "CadeiaStrip.h"
#include "DesenhoComum.h"
#include "MenuAmp.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    constexpr float margem = 14.0f;         // left and right margin of the row
    constexpr float espacoPedais = 12.0f;   // between two pedal boxes
    constexpr float larguraMaximaPedal = 128.0f;
    constexpr float canto = 6.0f;

    const juce::Colour ambar (0xffffb43c);
    const juce::Colour textoApagado (0xff9a948a);

    /** The box reduced by half a pixel on each side, so a 1 px outline is crisp. */
    juce::Rectangle<float> contornoDe (juce::Rectangle<float> r)
    {
        return { r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                 juce::jmax (r.getHeight() - 1.0f, 0.0f) };
    }

    /** The name line of a slot box: above the box's lower 35 %. */
    juce::Rectangle<int> areaNome (juce::Rectangle<float> r)
    {
        const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        // With a 100 px box at 0 the name occupies 4 to 61 and the description below 66 to 96, so
        // the two lines never share pixels.
        return juce::Rectangle<float> (x + 6.0f, y + 4.0f, juce::jmax (w - 12.0f, 0.0f),
                                       juce::jmax (juce::jmax (h - 8.0f, 0.0f) - 0.35f * h, 0.0f)).toNearestInt();
    }

    /** The description line of a slot box: from 62 % of its height down. */
    juce::Rectangle<int> areaSubtitulo (juce::Rectangle<float> r)
    {
        const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
        return juce::Rectangle<float> (x + 6.0f, y + 4.0f + 0.62f * h, juce::jmax (w - 12.0f, 0.0f),
                                       juce::jmax (juce::jmax (h - 8.0f, 0.0f) - 0.62f * h, 0.0f)).toNearestInt();
    }

    /** Perceived brightness of a colour, 0 to 1. */
    float brilhoPercebido (juce::Colour c)
    {
        const auto r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
        // The three weights add up to 1, so black gives 0 and white gives 1. Green counts the
        // most, as it does to the eye.
        return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    }

    void inverterLigado (Slot& vaga)
    {
        // The audio thread reads the flag: one atomic write, never a lock.
        vaga.ligado.exchange (! vaga.ligado.load());
    }
}

CadeiaStrip::CadeiaStrip (CorvanaProcessor& p) : processador (p) {}
CadeiaStrip::~CadeiaStrip() = default;

// Forgets a press on a slot that is leaving. Only the address is compared and the slot is never
// read. A null or unrelated slot changes nothing, so a drag of another pedal carries on.
void CadeiaStrip::vagaRemovida (Slot* vaga)
{
    if (vaga != nullptr && vaga == vagaPressionada)
    {
        vagaPressionada = nullptr;
        pedalPressionado = -1;
        arrastando = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    if (vaga != nullptr && vaga == ampPressionadoVaga)
    {
        ampPressionadoVaga = nullptr;
        ampPressionado = -1;
    }
}

//==============================================================================
void CadeiaStrip::calcularCaixas()
{
    // Hands out the width in order of importance: input, output, amplifiers, then whatever is left
    // to the pedals. Each box takes at most what remains in r, so a narrow strip shrinks the later
    // boxes to nothing instead of overlapping them.
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto y = 9.0f;
    const auto bh = juce::jmax (H - 18.0f, 0.0f);
    const auto util = juce::jmax (W - 2.0f * margem, 0.0f);

    const auto we = juce::jmin (util, 86.0f);
    caixaEntrada = { margem, y, we, bh };

    auto r = util - we;
    const auto ws = juce::jmin (r, 70.0f);
    // Placed from the right: at a width of 800 it starts at 716 and ends at 786, 14 px from the
    // edge.
    caixaSaida = { margem + we + r - ws, y, ws, bh };

    r = r - ws - juce::jmin (r - ws, 16.0f);
    // A second amplifier widens the box from 104 to 176 px, at the expense of the pedals' room.
    const auto wa = juce::jmin (r, processador.amps[1] != nullptr ? 176.0f : 104.0f);
    caixaAmp = { margem + we + r - wa, y, wa, bh };

    r -= wa;
    r -= juce::jmin (r, 16.0f);

    caixas.clear();
    const auto n = (int) processador.cadeia.size();

    // An empty chain cannot hold the pressed pedal, so the press is dropped here, before the
    // division by n.
    if (n == 0)
    {
        vagaRemovida (vagaPressionada);
        return;
    }

    const auto g = juce::jmin (r, 16.0f);
    // Too many pedals for the room left give empty boxes, never negative ones.
    const auto wp = juce::jlimit (0.0f, larguraMaximaPedal, (r - g - (float) (n - 1) * espacoPedais) / (float) n);

    caixas.reserve ((size_t) n);

    for (int i = 0; i < n; ++i)
        caixas.push_back ({ margem + we + g + (float) i * (wp + espacoPedais), y, wp, bh });

    // The chain may have changed during a press, so the index is found again from the slot's
    // address. The drop position is clamped to the new length; n is at least 1 here, which keeps
    // the range valid.
    if (vagaPressionada != nullptr)
    {
        pedalPressionado = processador.indiceDe (vagaPressionada);
        indiceSoltura = juce::jlimit (0, n - 1, indiceSoltura);

        // The pressed slot is no longer in the chain, so the drag ends with it.
        if (pedalPressionado < 0)
            vagaRemovida (vagaPressionada);
    }
}

void CadeiaStrip::resized()
{
    calcularCaixas();
}

// Returns the index of the box under the point, or -1 in the gaps and outside the row.
int CadeiaStrip::pedalNoPonto (juce::Point<float> p) const
{
    for (size_t i = 0; i < caixas.size(); ++i)
        if (caixas[i].contains (p))
            return (int) i;

    return -1;
}

// Returns 0 or 1, or -1 for neither. With a single amplifier the second rectangle is empty and
// contains no point, so 1 is not returned.
int CadeiaStrip::ampNoPonto (juce::Point<float> p) const
{
    for (int s = 0; s < 2; ++s)
        if (retanguloAmp (s).contains (p))
            return s;

    return -1;
}

juce::Rectangle<float> CadeiaStrip::retanguloAmp (int vaga) const
{
    const auto& a = caixaAmp;

    if (processador.amps[1] != nullptr)
    {
        // Two halves with 6 px between them: a 176 px box gives 85 px each, the second starting 91
        // px in. The split depends on the second slot alone, so an empty first slot still keeps
        // its half.
        const auto metade = juce::jmax ((a.getWidth() - 6.0f) / 2.0f, 0.0f);

        if (vaga == 0)
            return { a.getX(), a.getY(), metade, a.getHeight() };

        if (vaga == 1)
            return { a.getRight() - metade, a.getY(), metade, a.getHeight() };

        return {};
    }

    return vaga == 0 ? a : juce::Rectangle<float>();
}

// The clickable corner around the light. Its 21 px square is larger than the 15 px glow that
// desenharCaixaVaga draws there, which makes the light easier to hit.
juce::Rectangle<float> CadeiaStrip::cantoLed (juce::Rectangle<float> caixa)
{
    return { caixa.getRight() - 22.0f, caixa.getY() + 1.0f, 21.0f, 21.0f };
}

//==============================================================================
void CadeiaStrip::desenharCaixaTerminal (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& titulo,
                                         const juce::String& subtitulo, bool tracejada)
{
    g.setColour (juce::Colour (0xff1b1b1d));
    g.fillRoundedRectangle (r, canto);

    const auto contorno = contornoDe (r);

    if (tracejada)
    {
        juce::Path caminho, tracos;
        caminho.addRoundedRectangle (contorno, canto);
        // Dashes of 4 px with gaps of 3 px.
        const float padrao[] = { 4.0f, 3.0f };
        juce::PathStrokeType (1.2f).createDashedStroke (tracos, caminho, padrao, 2);
        g.setColour (ambar.withAlpha (0.55f));
        g.fillPath (tracos);
        // Each branch ends by setting the title's colour, which the text drawing below relies on.
        g.setColour (ambar.withAlpha (0.8f));
    }
    else
    {
        g.setColour (juce::Colour (0xff4a4844));
        g.drawRoundedRectangle (contorno, canto, 1.0f);
        g.setColour (juce::Colour (0xffe9e4da));
    }

    const auto h = r.getHeight();
    g.setFont (juce::Font (12.5f, juce::Font::bold));
    // The title sits on the bottom of the upper 58 % and the subtitle hangs from that same line,
    // so the pair stays centred at any height.
    g.drawText (titulo, juce::Rectangle<float> (r.getX(), r.getY(), r.getWidth(), juce::jmax (h - 0.42f * h, 0.0f)).toNearestInt(),
                juce::Justification::centredBottom, true);

    g.setColour (textoApagado);
    g.setFont (juce::Font (10.5f));
    g.drawText (subtitulo, juce::Rectangle<float> (r.getX(), r.getY() + 0.58f * h, r.getWidth(), juce::jmax (0.42f * h, 0.0f)).toNearestInt(),
                juce::Justification::centredTop, true);
}

// Draws the body, outline and light shared by pedals and amplifiers. It returns the body colour
// after any dimming, so the caller can choose text that stands out against it.
juce::Colour CadeiaStrip::desenharCaixaVaga (juce::Graphics& g, const Slot& vaga, juce::Rectangle<float> r, bool destacada) const
{
    const auto* ficha = processador.catalogo.encontrar (vaga.id);
    // A slot whose id is not in the catalogue still gets a box, in neutral grey.
    auto c = ficha != nullptr ? ficha->cor : juce::Colour (0xff505050);
    const bool ligado = vaga.ligado.load();

    if (! ligado)
        c = c.withMultipliedSaturation (0.45f).withMultipliedBrightness (0.55f);

    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    g.setGradientFill (juce::ColourGradient (c.brighter (0.25f), x, y, c.darker (0.5f), x, y + h, false));
    g.fillRoundedRectangle (r, canto);

    if (destacada)
    {
        g.setColour (ambar);
        g.drawRoundedRectangle (contornoDe (r), canto, 1.6f);
    }
    else
    {
        g.setColour (juce::Colour (0xb2000000));
        g.drawRoundedRectangle (contornoDe (r), canto, 1.0f);
    }

    if (ligado)
    {
        g.setColour (juce::Colour (0x59ff3b2e));
        g.fillEllipse (x + w - 19.0f, y + 4.0f, 15.0f, 15.0f);
    }

    g.setColour (juce::Colour (ligado ? 0xffff3b2e : 0xff3a1210));
    g.fillEllipse (x + w - 16.0f, y + 7.0f, 9.0f, 9.0f);
    return c;
}

juce::String CadeiaStrip::subtituloDe (const Slot& vaga) const
{
    // Tested before the catalogue, so a missing plugin is reported even when its description is
    // known.
    if (vaga.plugin == nullptr)
        return juce::String::fromUTF8 ("não instalado");

    const auto* ficha = processador.catalogo.encontrar (vaga.id);
    return ficha != nullptr ? ficha->descricao : juce::String();
}

void CadeiaStrip::desenharAmp (juce::Graphics& g, int s)
{
    const auto r = retanguloAmp (s);

    // Covers the second slot when there is one amplifier, and a strip too narrow to leave it any
    // room.
    if (r.isEmpty())
        return;

    const bool dois = processador.amps[1] != nullptr;
    const juce::String titulo = dois ? (s == 0 ? "AMP L" : "AMP R") : "AMP";
    const auto* v = processador.amps[s].get();

    // An empty slot is drawn as a dashed box, with wording that tells an empty catalogue from an
    // amplifier not yet chosen.
    if (v == nullptr)
    {
        desenharCaixaTerminal (g, r, titulo,
                               processador.catalogo.amps.isEmpty() ? "nenhum instalado" : "sem amplificador", true);
        return;
    }

    // sobMouse holds both kinds of box: 0 and up for pedals, -1 for nothing, -2 and -3 for
    // amplifiers 0 and 1.
    desenharCaixaVaga (g, *v, r, sobMouse == -2 - s);

    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    g.setColour (juce::Colour (0xe6ffb43c));
    g.setFont (juce::Font (9.0f, juce::Font::bold));
    g.drawText (titulo, juce::Rectangle<float> (x + 7.0f, y + 5.0f, juce::jmax (w - 14.0f, 0.0f), juce::jmax (h - 10.0f, 0.0f)).toNearestInt(),
                juce::Justification::topLeft, true);

    g.setColour (juce::Colour (v->ligado.load() ? 0xf2ffffff : 0x99ffffff));
    g.setFont (juce::Font (juce::jmin (0.14f * w, 13.0f), juce::Font::bold));
    g.drawFittedText (v->nome, areaNome (r), juce::Justification::centredBottom, 1);

    g.setColour (juce::Colour (0x8cffffff));
    g.setFont (juce::Font (10.0f));
    g.drawFittedText (subtituloDe (*v), areaSubtitulo (r), juce::Justification::centredTop, 1);
}

void CadeiaStrip::desenharPedal (juce::Graphics& g, int i, juce::Rectangle<float> r)
{
    const auto& vaga = *processador.cadeia[(size_t) i];
    const auto c = desenharCaixaVaga (g, vaga, r, sobMouse == i);
    const bool ligado = vaga.ligado.load();
    // Judged on the dimmed colour: a white pedal gets dark text while on, but when off its
    // brightness falls to about 0.55 and the text turns light.
    const bool claro = brilhoPercebido (c) > 0.6f;

    g.setColour (claro ? juce::Colour (0xff1a1a1a) : juce::Colour (ligado ? 0xf2ffffff : 0x99ffffff));
    g.setFont (juce::Font (juce::jmin (0.16f * r.getWidth(), 14.0f), juce::Font::bold));
    g.drawFittedText (vaga.nome, areaNome (r), juce::Justification::centredBottom, 1);

    g.setColour (claro ? juce::Colour (0xff3a3a3a) : juce::Colour (0x8cffffff));
    g.setFont (juce::Font (10.0f));
    g.drawFittedText (subtituloDe (vaga), areaSubtitulo (r), juce::Justification::centredTop, 1);

    if (const auto caminho = processador.caminhoDe (i); caminho >= 0)
        desenharSeloCaminho (g, { r.getX() + 4.0f, r.getY() + 4.0f, 16.0f, 16.0f }, caminho, false);
}

// Draws the lifted box centred on the mouse, 2 px above the row and with a shadow. It reads the
// box at pedalPressionado unchecked, so the caller must have verified that index, as paint does.
void CadeiaStrip::desenharArrastado (juce::Graphics& g)
{
    const auto b = caixas[(size_t) pedalPressionado];
    const auto x = xArrasto - b.getWidth() / 2.0f, y = b.getY() - 2.0f;

    g.setColour (juce::Colour (0x80000000));
    g.fillRoundedRectangle (x + 2.0f, y + 4.0f, b.getWidth(), b.getHeight(), canto);
    g.setColour (juce::Colour (0xe6ffb43c));
    g.fillRoundedRectangle (x, y, b.getWidth(), b.getHeight(), canto);

    if ((size_t) pedalPressionado < processador.cadeia.size())
    {
        g.setColour (juce::Colour (0xff1a1a1a));
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawFittedText (processador.cadeia[(size_t) pedalPressionado]->nome,
                          juce::Rectangle<float> (x + 6.0f, y + 6.0f, juce::jmax (b.getWidth() - 12.0f, 0.0f),
                                                  juce::jmax (b.getHeight() - 12.0f, 0.0f)).toNearestInt(),
                          juce::Justification::centred, 1);
    }
}

void CadeiaStrip::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff232325), 0.0f, 0.0f, juce::Colour (0xff141416), 0.0f, H, false));
    g.fillRect (0.0f, 0.0f, W, H);
    g.setColour (juce::Colours::black);
    g.fillRect (0.0f, H - juce::jmin (H, 1.0f), W, juce::jmin (H, 1.0f));
    g.setColour (juce::Colour (0x0dffffff));
    g.fillRect (0.0f, 0.0f, W, 1.0f);

    // A board change not yet laid out must not draw boxes of slots that are gone.
    if (caixas.size() != processador.cadeia.size())
        calcularCaixas();

    // The signal line runs between the centres of the end boxes and is drawn first, so the boxes
    // cover it and it shows only in the gaps.
    g.setColour (juce::Colour (0xff3b3a38));
    g.fillRect (caixaEntrada.getCentreX(), caixaEntrada.getCentreY() - 1.5f,
                caixaSaida.getCentreX() - caixaEntrada.getCentreX(), 3.0f);

    desenharCaixaTerminal (g, caixaEntrada, "ENTRADA", "baixo", false);
    desenharAmp (g, 0);
    desenharAmp (g, 1);
    desenharCaixaTerminal (g, caixaSaida, juce::String::fromUTF8 ("SAÍDA"), "DAW", false);

    if (caixas.empty())
    {
        g.setColour (textoApagado);
        g.setFont (juce::Font (13.0f));
        g.drawText ("nenhum pedal no board",
                    juce::Rectangle<float> (caixaEntrada.getRight(), 0.0f, caixaAmp.getX() - caixaEntrada.getRight(), H).toNearestInt(),
                    juce::Justification::centred, true);
        return;
    }

    const bool comArrastado = arrastando && pedalPressionado >= 0 && (size_t) pedalPressionado < caixas.size();
    const int a = pedalPressionado, d = indiceSoltura;

    for (int i = 0; i < (int) caixas.size(); ++i)
    {
        if ((size_t) i >= processador.cadeia.size() || processador.cadeia[(size_t) i] == nullptr)
            continue;

        auto r = caixas[(size_t) i];

        if (arrastando)
        {
            // The row opens a gap where the dragged box will land.
            if (i == a)
                continue;

            // Dragging box 1 to place 3 moves boxes 2 and 3 one step left; dragging 3 to 1 moves
            // boxes 1 and 2 one step right. The others stay, and the gap appears at the drop
            // position.
            if (a < d && i > a && i <= d)
                r = r.translated (-(r.getWidth() + espacoPedais), 0.0f);
            else if (a > d && i >= d && i < a)
                r = r.translated (r.getWidth() + espacoPedais, 0.0f);
        }

        desenharPedal (g, i, r);
    }

    // Drawn last so that it passes over the other boxes.
    if (comArrastado)
        desenharArrastado (g);
}

//==============================================================================
void CadeiaStrip::mouseMove (const juce::MouseEvent& e)
{
    const int s = ampNoPonto (e.position);
    const int novo = s >= 0 ? -2 - s : pedalNoPonto (e.position);

    // Repaints only when the mouse enters another box, not on every movement inside one.
    if (novo != sobMouse)
    {
        sobMouse = novo;
        repaint();
    }

    setMouseCursor (sobMouse != -1 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void CadeiaStrip::mouseExit (const juce::MouseEvent&)
{
    sobMouse = -1;
    repaint();
}

void CadeiaStrip::mouseDown (const juce::MouseEvent& e)
{
    // Clears what an earlier press may have left before recording the new one. Amplifiers are
    // tested first; anything that is not on one is treated as a pedal or empty space.
    ampPressionado = -1;
    ampPressionadoVaga = nullptr;
    const int s = ampNoPonto (e.position);

    if (s < 0)
    {
        const int i = pedalNoPonto (e.position);
        pedalPressionado = i;
        // The address is kept beside the index because the index goes stale if the chain changes
        // before the release.
        vagaPressionada = juce::isPositiveAndBelow (i, (int) processador.cadeia.size()) ? processador.cadeia[(size_t) i].get()
                                                                                         : nullptr;
        arrastando = false;
        indiceSoltura = i;

        if (i < 0 || ! cantoLed (caixas[(size_t) i]).contains (e.position))
            return;

        if ((size_t) i < processador.cadeia.size() && processador.cadeia[(size_t) i] != nullptr)
            inverterLigado (*processador.cadeia[(size_t) i]);

        // The click has been used up by the switch. Forgetting the press stops mouseUp from
        // opening the pedal as well.
        pedalPressionado = -1;
        vagaPressionada = nullptr;
        repaint();

        if (onMudou)
            onMudou();

        return;
    }

    pedalPressionado = -1;
    vagaPressionada = nullptr;
    auto* v = processador.amps[s].get();

    // An empty slot has nothing to switch or open, so any button brings up the menu there.
    if (e.mods.isRightButtonDown() || v == nullptr)
    {
        mostrarMenuAmp (processador, s, this, onAbrirPedal, onMudou);
        return;
    }

    if (cantoLed (retanguloAmp (s)).contains (e.position))
    {
        inverterLigado (*v);
        repaint();

        if (onMudou)
            onMudou();

        return;
    }

    // Nothing opens yet; mouseUp does that if the release is still on this amplifier.
    ampPressionado = s;
    ampPressionadoVaga = v;
}

void CadeiaStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (pedalPressionado < 0)
        return;

    // Small shakes below 5 px still count as a click. Once a drag has started the test no longer
    // applies, so returning to the starting point does not turn it back into a click.
    if (! arrastando && e.getDistanceFromDragStart() < 5)
        return;

    arrastando = true;
    xArrasto = e.position.x;

    // The target is the last box whose centre lies left of the mouse, or 0 when there is none.
    // With centres at 180, 320 and 460, a mouse at 350 gives 1.
    int destino = 0;

    for (int i = 0; i < (int) caixas.size(); ++i)
        if (xArrasto > caixas[(size_t) i].getCentreX())
            destino = i;

    indiceSoltura = destino;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    repaint();
}

void CadeiaStrip::mouseUp (const juce::MouseEvent& e)
{
    if (ampPressionado >= 0)
    {
        // Copied and cleared first, because the callback may reach the strip again and should find
        // no press pending.
        const int s = ampPressionado;
        auto* pressionada = ampPressionadoVaga;
        ampPressionado = -1;
        ampPressionadoVaga = nullptr;

        // Only the amplifier that was pressed: another may have taken the slot.
        if (auto* v = processador.amps[s].get(); v != nullptr && v == pressionada
                                                 && retanguloAmp (s).contains (e.position) && onAbrirPedal)
            onAbrirPedal (v);

        return;
    }

    if (pedalPressionado < 0 || vagaPressionada == nullptr)
        return;

    // Left idle before acting: the processor's notification and the page that
    // opens both reach the strip again. The pressed pedal is looked up where it
    // is now; the chain may have changed since the press.
    auto* vaga = vagaPressionada;
    const int pressionado = processador.indiceDe (vaga);
    const bool moveu = arrastando;
    pedalPressionado = -1;
    vagaPressionada = nullptr;
    arrastando = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();

    // The pedal left the chain while pressed, so there is nothing to move or open.
    if (pressionado < 0)
        return;

    // A drag moves the pedal to the drop position last set by mouseDrag; a plain click opens it.
    if (moveu)
        processador.moverPedal (pressionado, indiceSoltura);
    else if (onAbrirPedal)
        onAbrirPedal (vaga);
}
