/*
 * Paints the full-screen button: a rounded body with four corner brackets gathered into one path
 * and stroked once. The toggle state picks both the brackets' direction and their colour.
 */
#include "BotaoTelaCheia.h"
#include "VisualStompara.h"

void BotaoTelaCheia::caminhoCantos (juce::Path& caminho, juce::Point<float> canto, float dx, float dy,
                                    float braco, bool ligado)
{
    if (ligado)
    {
        // Moves the corner inward to the arms' far ends, then reverses the arms. With canto (10,
        // 10), directions +1 and an arm of 4, the bend lands on (14, 14) and the arms reach back
        // to (10, 14) and (14, 10).
        canto = { canto.x + braco * dx, canto.y + braco * dy };
        dx = -dx;
        dy = -dy;
    }

    caminho.startNewSubPath (canto.x + braco * dx, canto.y);
    caminho.lineTo (canto);
    caminho.lineTo (canto.x, canto.y + braco * dy);
}

void BotaoTelaCheia::paintButton (juce::Graphics& g, bool destacado, bool pressionado)
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    const juce::Rectangle<float> r (1.0f, 1.0f, juce::jmax (0.0f, W - 2.0f), juce::jmax (0.0f, H - 2.0f));

    const juce::Colour corpo (0xff1c1b1a);
    g.setColour (destacado ? corpo.brighter (0.12f) : corpo);
    g.fillRoundedRectangle (r, 5.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    auto icone = r.reduced (0.27f * r.getWidth());
    // The inset comes from the width but is taken off the height too, so a wide, low button would
    // otherwise get a negative icon height.
    icone.setSize (juce::jmax (0.0f, icone.getWidth()), juce::jmax (0.0f, icone.getHeight()));
    if (pressionado)
        icone.translate (0.0f, 1.0f);

    // Two arms cover 72 % of a side, leaving a gap between brackets.
    const auto L = 0.36f * icone.getWidth();
    const bool ligado = getToggleState();

    juce::Path caminho;
    caminhoCantos (caminho, icone.getTopLeft(), +1.0f, +1.0f, L, ligado);
    caminhoCantos (caminho, icone.getTopRight(), -1.0f, +1.0f, L, ligado);
    caminhoCantos (caminho, icone.getBottomLeft(), +1.0f, -1.0f, L, ligado);
    caminhoCantos (caminho, icone.getBottomRight(), -1.0f, -1.0f, L, ligado);

    if (ligado)
        g.setColour (juce::Colour (VisualStompara::Cores::ambar));
    else
        g.setColour (juce::Colour (VisualStompara::Cores::texto).withAlpha (destacado ? 1.0f : 0.8f));

    g.strokePath (caminho, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
