#include "stage/AjudaPresets.h"

namespace
{
    /** Weighted slope dx/dy of the ink in area: a face that leans right puts
        the top of each glyph further right, so its slope is lower than the
        same text upright by about the tangent of its slant. */
    double inclinacaoDaTinta (const juce::Image& imagem, juce::Rectangle<int> area, float fundo)
    {
        double p = 0.0, sx = 0.0, sy = 0.0, sxy = 0.0, syy = 0.0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = imagem.getPixelAt (x, y);
                const auto peso = (double) juce::jmax (0.0f, c.getBrightness() * c.getFloatAlpha() - fundo);
                p += peso;
                sx += peso * x;
                sy += peso * y;
                sxy += peso * x * y;
                syy += peso * y * y;
            }

        if (p <= 0.0)
            return 0.0;

        const auto varY = syy / p - (sy / p) * (sy / p);
        return varY > 0.0 ? (sxy / p - (sx / p) * (sy / p)) / varY : 0.0;
    }

    /** Text drawn white on transparent, scaled as a snapshot would draw it. */
    juce::Image textoDeReferencia (const juce::Font& fonte, const juce::String& texto, juce::Rectangle<int> caixa, float escala)
    {
        juce::Image imagem (juce::Image::ARGB, juce::roundToInt ((float) caixa.getRight() * escala) + 8,
                            juce::roundToInt ((float) caixa.getBottom() * escala) + 8, true);
        juce::Graphics g (imagem);
        g.addTransform (juce::AffineTransform::scale (escala));
        g.setColour (juce::Colours::white);
        g.setFont (fonte);
        g.drawFittedText (texto, caixa, juce::Justification::centredLeft, 1);
        return imagem;
    }

    /** The bar, counting the paints that reach the screen. */
    struct BarraContada : BarraPresets
    {
        using BarraPresets::BarraPresets;
        void paint (juce::Graphics& g) override { ++pinturas; BarraPresets::paint (g); }
        int pinturas = 0;
    };

    /** The colour of the box outline's top edge, halfway along. */
    juce::Colour corDoContorno (BarraPresets& barra)
    {
        const auto imagem = barra.createComponentSnapshot (barra.getLocalBounds(), false);
        const auto caixa = barra.caixaPreset;
        return imagem.getPixelAt (caixa.getCentreX(), caixa.getY());
    }
}

TEST (TextosDoPalco, ContornoDaCaixaApagaQuandoOPonteiroSai)
{
    if (! palco::temTela()) GTEST_SKIP() << "the pointer needs a display";

    auto p = palco::processadorPlugin();
    juce::Component janela;
    BarraContada barra (*p);
    janela.setSize (900, 300);
    janela.addAndMakeVisible (barra);
    barra.setBounds (20, 20, 470, 40);
    janela.addToDesktop (0);
    janela.setVisible (true);
    janela.setTopLeftPosition (50, 50);
    AmbienteTeste::bombearMensagens (100);

    const auto ambar = juce::Colour (VisualStompara::Cores::ambar);
    const auto contorno = juce::Colour (VisualStompara::Cores::contorno);
    auto& desktop = juce::Desktop::getInstance();

    struct Passo { const char* onde; juce::Point<int> ponto; juce::Colour cor; };
    const auto noCentro = barra.localPointToGlobal (barra.caixaPreset.getCentre());

    for (const auto& passo : { Passo { "over the box", noCentro, ambar },
                               Passo { "off the bar", janela.localPointToGlobal (juce::Point<int> (600, 200)), contorno },
                               Passo { "back over", noCentro + juce::Point<int> (5, 0), ambar },
                               Passo { "out of the window", { 1500, 900 }, contorno } })
    {
        SCOPED_TRACE (passo.onde);
        const auto antes = barra.pinturas;
        // The pointer moves, and the window hears of it as from the X server.
        desktop.setMousePosition (passo.ponto);
        if (auto* par = janela.getPeer())
            par->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                   (passo.ponto - janela.getScreenPosition()).toFloat(), {},
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   juce::Time::currentTimeMillis());

        // What the screen shows is what the last paint drew: the bar must be
        // painted again after the pointer moved, and show the right outline.
        EXPECT_TRUE (AmbienteTeste::esperarAte ([&] { return barra.pinturas > antes; }, 1000));
        AmbienteTeste::bombearMensagens (30);
        EXPECT_EQ (corDoContorno (barra), passo.cor) << corDoContorno (barra).toDisplayString (true);
    }
}

TEST (TextosDoPalco, SemPresetEmItalicoDeVerdadeNaMesmaAltura)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);
    auto& barra = editor.barraPresets;
    ASSERT_TRUE (p->nomePreset.isEmpty());
    ASSERT_EQ (barra.textoNome(), "sem preset");

    constexpr float escala = 4.0f;
    const auto caixa = barra.caixaPreset;
    const juce::Rectangle<int> linha (caixa.getX() + 10, caixa.getY() + 11, juce::jmax (0, caixa.getWidth() - 34), caixa.getHeight() - 11);
    // The ink of the name alone: the box's bottom edge stays out.
    const auto tinta = linha.withTrimmedBottom (3);
    const auto emEscala = (tinta.toFloat() * escala).toNearestInt();

    const auto pintado = barra.createComponentSnapshot (barra.getLocalBounds(), true, escala);
    const auto fundo = juce::Colour (VisualStompara::Cores::pocoCaixa).getBrightness() + 0.02f;
    const auto inclinacao = inclinacaoDaTinta (pintado, emEscala, fundo);

    const auto reto = juce::Font (13.5f);
    const auto inclinacaoReta = inclinacaoDaTinta (textoDeReferencia (reto, "sem preset", linha, escala), emEscala, 0.0f);

    // Upright text on both sides would give the same slope; the face must
    // lean by about its design angle (some 11 degrees: a tangent near 0.2).
    EXPECT_LT (inclinacao, inclinacaoReta - 0.1) << inclinacao << " vs " << inclinacaoReta;

    // The same height as the upright text: ascent and descent alike.
    const auto italico = VisualStompara::italicoPara (barra, 13.5f);
    EXPECT_NEAR (italico.getAscent(), reto.getAscent(), 0.25f);
    EXPECT_NEAR (italico.getDescent(), reto.getDescent(), 0.25f);
    EXPECT_TRUE (italico.getTypefaceStyle().containsIgnoreCase ("oblique")
                 || italico.getTypefaceStyle().containsIgnoreCase ("italic")) << italico.getTypefaceStyle();
}
