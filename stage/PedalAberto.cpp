/*
 * Lays out, paints and handles clicks for the page of one open pedal. Nothing about the card is
 * stored: retanguloCartao works it out from the page's size and the hosted editor's size, and
 * layout, painting and hit tests all start from it, so they agree. A change of either size
 * therefore only needs resized and a repaint. Clicks flip the slot's flag directly, while leaving
 * the page is only requested through onVoltar.
 */
#include "PedalAberto.h"
#include "DesenhoComum.h"
#include "VisualStompara.h"
#include "engine/FichaPedal.h"
#include "engine/Slot.h"

namespace
{
    /** Room kept between a line of the top row and the button or the switch. */
    constexpr int folgaDaLinha = 8;

    /** Where a line of the card's top row goes: linha (centred over the card)
        while the text clears esquerda and direita there; otherwise the space
        between them, where it is centred and, when still too long, cut with an
        ellipsis. */
    juce::Rectangle<int> lugarDaLinha (juce::Rectangle<int> linha, int esquerda, int direita, const juce::Font& fonte,
                                       const juce::String& texto)
    {
        // In a 504 px card at x = 0 the free space runs from 178 to 346 and the centre is 252. The
        // left side is the tighter one, 74 px, so a text up to 148 px wide stays centred on the
        // card; up to 168 px it is centred in the free space, and beyond that it is cut.
        const float meiaLargura = fonte.getStringWidthFloat (texto) / 2.0f;
        const float centro = (float) linha.getCentreX();

        if (centro - meiaLargura >= (float) esquerda && centro + meiaLargura <= (float) direita)
            return linha;

        // When direita lies left of esquerda, jmax gives an empty area at esquerda instead of one
        // that slips under the button.
        return linha.withLeft (esquerda).withRight (juce::jmax (esquerda, direita));
    }
}

PedalAberto::PedalAberto (Slot* v, const FichaPedal* f)
    : vaga (v),
      ficha (f),
      botaoVoltar (juce::String::fromUTF8 ("◀  Voltar ao palco"))
{
    addAndMakeVisible (botaoVoltar);
    botaoVoltar.onClick = [this]
    {
        // Set only after construction, and calling an empty std::function throws.
        if (onVoltar)
            onVoltar();
    };

    if (vaga != nullptr && vaga->plugin != nullptr)
    {
        // Created before the resized below, because the card's size depends on the editor's.
        editorPlugin = criarEditorAtivo (*vaga->plugin);

        if (editorPlugin != nullptr)
            addAndMakeVisible (*editorPlugin);
    }

    resized();
}

PedalAberto::~PedalAberto()
{
    if (editorPlugin != nullptr)
    {
        removeChildComponent (editorPlugin.get());
        editorPlugin.reset();
    }
}

juce::Rectangle<int> PedalAberto::retanguloCartao() const
{
    const auto W = getWidth(), H = getHeight();

    int B = 520, A = 244;
    if (editorPlugin != nullptr)
    {
        // A 700 x 400 editor gives a 724 x 472 card: 12 px at each side, 48 above for the top row
        // and 24 below. In a 1000 x 600 page that card sits at (138, 64).
        B = juce::jmax (520, editorPlugin->getWidth() + 40);
        A = editorPlugin->getHeight() + 72;
    }

    const auto F = B - 16;
    // When the page is smaller than the card the upper limit becomes 0, which pins the card to the
    // left or top edge; the size is then cut to the page.
    const auto x = juce::jlimit (0, juce::jmax (0, W - F), W / 2 - F / 2);
    const auto y = juce::jlimit (0, juce::jmax (0, H - A), H / 2 - A / 2);

    return { x, y, juce::jmin (W, F), juce::jmin (H, A) };
}

juce::Rectangle<int> PedalAberto::retanguloInterruptor() const
{
    const auto cartao = retanguloCartao();
    // Ends 14 px before the card's right edge and, at 8 + 32 px, stays inside the 48 px top row.
    return { cartao.getRight() - 150, cartao.getY() + 8, 136, 32 };
}

juce::String PedalAberto::textoSemEditor() const
{
    if (editorPlugin != nullptr || vaga == nullptr)
        return {};

    if (vaga->plugin == nullptr)
        return juce::String::fromUTF8 ("Este pedal não está instalado neste computador.\n"
                                       "Os ajustes ficam guardados na sessão.");

    // A plug-in that loaded well but offers no editor also ends here; its empty text leaves the
    // card blank below the top row.
    return vaga->erro;
}

void PedalAberto::resized()
{
    const auto cartao = retanguloCartao();
    botaoVoltar.setBounds (cartao.getX() + 10, cartao.getY() + 9, 160, 30);

    if (editorPlugin != nullptr)
    {
        const auto w = editorPlugin->getWidth();
        // Only the position is set, as the size belongs to the plug-in. An editor wider than a
        // card cut to the page sticks out equally on both sides.
        editorPlugin->setTopLeftPosition (cartao.getX() + cartao.getWidth() / 2 - w / 2, cartao.getY() + 48);
    }
}

void PedalAberto::childBoundsChanged (juce::Component*)
{
    // Moving the editor here calls back once more with nothing left to move.
    resized();
    repaint();
}

void PedalAberto::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    // Tested before the card, which contains the switch and would swallow the click.
    if (retanguloInterruptor().contains (p))
    {
        // Only the message thread writes the flag; the audio thread reads it
        // and crossfades the change.
        vaga->ligado.exchange (! vaga->ligado.load());
        repaint();

        if (onAlternar)
            onAlternar();

        return;
    }

    // A click elsewhere on the card does nothing; only the veil around it leaves the page.
    if (retanguloCartao().contains (p))
        return;

    if (onVoltar)
        onVoltar();
}

void PedalAberto::paint (juce::Graphics& g)
{
    const auto cartao = retanguloCartao();
    const auto interruptor = retanguloInterruptor();
    const auto c = cartao.toFloat();
    // Read once, so the lamp and the word agree within one painting even if the flag changes
    // meanwhile.
    const auto ligado = vaga->ligado.load();

    g.fillAll (juce::Colour (0xb8000000));

    juce::DropShadow (juce::Colour (0xff000000), 40, { 0, 14 }).drawForRectangle (g, cartao);

    g.setGradientFill (juce::ColourGradient (juce::Colour (VisualStompara::Cores::cartaoTopo), 0.0f, c.getY(),
                                             juce::Colour (VisualStompara::Cores::cartaoBase), 0.0f, c.getBottom(), false));
    g.fillRoundedRectangle (c, 10.0f);

    g.setColour (juce::Colour (VisualStompara::Cores::contorno));
    g.drawRoundedRectangle (c, 10.0f, 1.0f);

    // The title and the description share their row with the back button and
    // the switch, which would hide whatever runs under them.
    const int esquerda = botaoVoltar.getRight() + folgaDaLinha;
    // Taken from the real bounds of the button and the switch, so the texts follow when either is
    // moved or resized.
    const int direita = interruptor.getX() - folgaDaLinha;

    const juce::Font fonteTitulo (19.0f, juce::Font::bold);
    g.setColour (juce::Colour (VisualStompara::Cores::texto));
    g.setFont (fonteTitulo);
    g.drawText (vaga->nome, lugarDaLinha (cartao.withHeight (48), esquerda, direita, fonteTitulo, vaga->nome),
                juce::Justification::centred, true);

    // Without a sheet only the name is drawn. With one, the version follows the description, as in
    // "Overdrive  •  v1.2".
    if (ficha != nullptr)
    {
        const juce::Font fonteDescricao (11.0f);
        const auto descricao = ficha->descricao + juce::String::fromUTF8 ("  •  v") + ficha->versao;
        g.setColour (juce::Colour (VisualStompara::Cores::textoApagado));
        g.setFont (fonteDescricao);
        g.drawText (descricao,
                    lugarDaLinha ({ cartao.getX(), cartao.getY() + 30, cartao.getWidth(), 18 }, esquerda, direita,
                                  fonteDescricao, descricao),
                    juce::Justification::centredTop, true);
    }

    // The point is 120 px into the switch, at half its 32 px height. The word is right-aligned to
    // 92 px, so both words end at the same place, 28 px before that point.
    desenharPisante (g, { (float) interruptor.getX() + 120.0f, (float) interruptor.getY() + 16.0f }, 11.0f, ligado);

    g.setColour (juce::Colour (ligado ? VisualStompara::Cores::texto : VisualStompara::Cores::textoApagado));
    g.setFont (juce::Font (12.5f, juce::Font::bold));
    g.drawText (ligado ? "LIGADO" : "DESLIGADO", interruptor.withWidth (92), juce::Justification::centredRight, false);

    if (editorPlugin == nullptr)
    {
        const auto texto = textoSemEditor();

        if (texto.isNotEmpty())
        {
            g.setColour (juce::Colour (VisualStompara::Cores::textoApagado));
            g.setFont (juce::Font (14.0f));
            // In the 244 px card the text box is 156 px high and ends 20 px above the card's
            // bottom. The jmax calls keep the box from going negative when a small page cuts the
            // card.
            g.drawFittedText (texto,
                              { cartao.getX() + 20, cartao.getY() + 68, juce::jmax (0, cartao.getWidth() - 40),
                                juce::jmax (0, juce::jmax (0, cartao.getHeight() - 48) - 40) },
                              juce::Justification::centred, 3);
        }
    }
}
