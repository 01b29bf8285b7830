/*
 * Computes the stage's geometry from the editor's size alone. Heights are dealt out from the top,
 * while the header's controls take their slots from the right end of a shrinking band, so the
 * order of those calls is the order on screen, from right to left. The preset bar gets its width
 * from whatever remains.
 */
#include "LayoutPalco.h"

namespace
{
    /** The header band; slots are taken from its right end. */
    struct Faixa
    {
        int x, y, largura, altura;

        juce::Rectangle<int> tirarDaDireita (int pedido)
        {
            // A request is cut to what is left: asking for 150 with 100 remaining gives 100, and
            // later requests get width 0, never a negative one.
            const auto w = juce::jmin (pedido, largura);
            largura -= w;
            return { x + largura, y, w, altura };
        }
    };

    juce::Rectangle<int> centrarNoEspaco (juce::Rectangle<int> espaco, int bw, int bh, int hb)
    {
        return { espaco.getX() + (espaco.getWidth() - bw) / 2, 6 + (hb - bh) / 2, bw, bh };
    }

    void secaoMedidor (juce::Rectangle<int> espaco, int hb, juce::Rectangle<int>& knob, juce::Rectangle<int>& barra)
    {
        const auto x0 = espaco.getX();
        const auto ws = espaco.getWidth();
        // The knob is served first, then the gap, then the bar: a 150 px slot gives 42 + 6 + 102,
        // a 45 px slot gives 42 + 3 + 0.
        const auto kw = juce::jmin (ws, 42);
        const auto g = juce::jmin (ws - kw, 6);

        knob = { x0, 6, kw, hb };
        barra = { x0 + kw + g, 28, ws - kw - g, 8 };
    }
}

LayoutPalco calcularLayoutPalco (int W, int H, bool comTelaCheia)
{
    W = juce::jmax (0, W);
    H = juce::jmax (0, H);

    LayoutPalco l;
    const auto h = juce::jmin (H, 54);
    // Header, strip and board always add up to H: 600 gives 54 + 62 + 484, and 80 gives 54 + 26 +
    // 0. The fixed 116 used for the page is the full header plus the full strip, so keep them in
    // step.
    const auto s = juce::jmin (H - h, 62);
    l.alturaCabecalho = h;

    l.cadeiaStrip = { 0, h, W, s };
    l.boardView = { 0, h + s, W, H - h - s };
    l.pagina = { 0, 116, W, juce::jmax (0, H - 116) };

    // A window narrower than the banners' margins gets empty banners, not
    // negative ones.
    const auto wMidi = juce::jmax (0, juce::jmin (W - 40, 680));
    l.avisoMidi = { W / 2 - wMidi / 2, 61, wMidi, 48 };
    const auto wEntrada = juce::jmax (0, juce::jmin (W - 40, 900));
    l.avisoEntrada = { W / 2 - wEntrada / 2, 61, wEntrada, 48 };

    const auto hb = juce::jmax (0, h - 12);
    Faixa faixa { 14, 6, juce::jmax (0, W - 28), hb };

    secaoMedidor (faixa.tirarDaDireita (150), hb, l.knobSaida, l.medidorSaida);
    faixa.tirarDaDireita (10);
    secaoMedidor (faixa.tirarDaDireita (150), hb, l.knobEntrada, l.medidorEntrada);
    faixa.tirarDaDireita (8);
    l.botaoCanais = centrarNoEspaco (faixa.tirarDaDireita (74), 74, 32, hb);
    faixa.tirarDaDireita (10);
    l.botaoMidi = centrarNoEspaco (faixa.tirarDaDireita (58), 58, 32, hb);
    faixa.tirarDaDireita (6);
    l.botaoTap = centrarNoEspaco (faixa.tirarDaDireita (84), 84, 36, hb);

    if (comTelaCheia)
    {
        faixa.tirarDaDireita (6);
        l.botaoTelaCheia = centrarNoEspaco (faixa.tirarDaDireita (36), 36, 32, hb);
    }

    faixa.tirarDaDireita (16);

    // For W = 1200 without the full-screen button, 606 px remain here; 196 stay free on the left,
    // and the bar starts at 210 with a width of 410. The button's slot and gap would take 42 px of
    // that.
    const auto r = faixa.largura;
    const auto t = juce::jmin (r, 196);
    l.barraPresets = { 14 + t, 6, juce::jmin (r - t, 470), hb };
    return l;
}

juce::Rectangle<int> caixaLeituraMedidor (juce::Rectangle<int> medidor)
{
    // For a bar at y = 28 the box covers 10 to 24, leaving a 4 px gap.
    return { medidor.getX(), medidor.getY() - 18, medidor.getWidth(), 14 };
}

juce::Rectangle<int> regiaoMedidores (juce::Rectangle<int> medidorEntrada, juce::Rectangle<int> medidorSaida)
{
    // The gain readout is painted above the bar; repainting the bar alone left
    // it stale after the knob moved or the host automated the gain.
    auto com = [] (juce::Rectangle<int> m) { return m.getUnion (caixaLeituraMedidor (m)); };

    juce::Rectangle<int> regiao;
    if (! medidorEntrada.isEmpty())
        regiao = com (medidorEntrada);
    if (! medidorSaida.isEmpty())
        regiao = regiao.isEmpty() ? com (medidorSaida) : regiao.getUnion (com (medidorSaida));

    // An empty region is returned as it is, since expanding it would produce a 4 x 4 px area to
    // repaint.
    return regiao.isEmpty() ? regiao : regiao.expanded (2);
}
