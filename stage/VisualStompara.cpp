#include "VisualStompara.h"
#include "FontesCorvana.h"

VisualStompara::VisualStompara()
{
    setColour (juce::TextButton::textColourOffId, juce::Colour (Cores::texto));
    setColour (juce::TextButton::textColourOnId, juce::Colour (Cores::texto));
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (Cores::texto));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (Cores::fundoMenu));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (Cores::destaqueMenu));
    setColour (juce::PopupMenu::textColourId, juce::Colour (Cores::texto));

    // Open Sans Italic is a true italic (DejaVu only has an oblique, and a name
    // that is not installed silently falls back to upright DejaVu Sans).
    tipoItalico = juce::Typeface::createSystemTypefaceFor (FontesCorvana::OpenSansItalic_ttf,
                                                           (size_t) FontesCorvana::OpenSansItalic_ttfSize);
    tipoCondensadoNegrito = juce::Typeface::createSystemTypefaceFor (FontesCorvana::OpenSansCondBold_ttf,
                                                                     (size_t) FontesCorvana::OpenSansCondBold_ttfSize);

    // The default sans on Linux, DejaVu Sans, calls its slanted face "Oblique";
    // the framework asks for "Italic" and draws the upright face instead.
    tipoObliquo = juce::Typeface::createSystemTypefaceFor (FontesCorvana::DejaVuSansOblique_ttf,
                                                           (size_t) FontesCorvana::DejaVuSansOblique_ttfSize);
}

VisualStompara::~VisualStompara()
{
    // The menus shown by mostrarMenu hold this look and feel, and one can
    // outlive the editor by a few messages: the framework asserts on a look
    // and feel destroyed while still in use.
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* janela = desktop.getComponent (i); janela != nullptr && &janela->getLookAndFeel() == this)
            janela->setLookAndFeel (nullptr);
}

// Two exact pairs of family and style are served from the embedded typefaces; any other pair, such
// as "Avenir Next" with "Bold", goes to the system's font lookup. The same happens to the two
// pairs if their typeface is null.
juce::Font VisualStompara::fonte (const juce::String& familia, const juce::String& estilo, float altura) const
{
    if (familia == "Avenir Next" && estilo == "Italic" && tipoItalico != nullptr)
        return juce::Font (tipoItalico).withHeight (altura);

    if (familia == "Avenir Next Condensed" && estilo == "Bold" && tipoCondensadoNegrito != nullptr)
        return juce::Font (tipoCondensadoNegrito).withHeight (altura);

    return juce::Font (familia, estilo, altura);
}

juce::Font VisualStompara::italico (float altura)
{
    // The default sans is the platform's pick (Verdana on Windows; on Linux
    // the first installed of Verdana, Bitstream Vera Sans, Luxi Sans,
    // Liberation Sans, DejaVu Sans): its own slanted face keeps the italic
    // lines in the family of every other stage text.
    if (const auto padrao = getTypefaceForFont (juce::Font (altura)))
    {
        const auto familia = padrao->getName();

        if (familia != familiaDoItalico)
        {
            familiaDoItalico = familia;
            estiloDoItalico = estiloItalico (juce::Font::findAllTypefaceStyles (familia));
        }

        if (estiloDoItalico.isNotEmpty())
            return juce::Font (familiaDoItalico, estiloDoItalico, altura);
    }

    // DejaVu Sans without its extra faces has no slanted one, and asking for
    // "Italic" draws the upright face: the embedded oblique stands in.
    if (tipoObliquo != nullptr)
        return juce::Font (tipoObliquo).withHeight (altura);

    return juce::Font (altura, juce::Font::italic);
}

juce::String VisualStompara::estiloItalico (const juce::StringArray& estilos)
{
    for (const auto* procurado : { "Italic", "Oblique" })
        for (const auto& estilo : estilos)
            if (estilo.equalsIgnoreCase (procurado))
                return estilo;

    return {};
}

juce::Font VisualStompara::italicoPara (juce::Component& componente, float altura)
{
    if (auto* visual = dynamic_cast<VisualStompara*> (&componente.getLookAndFeel()))
        return visual->italico (altura);

    return juce::Font (altura, juce::Font::italic);
}

void VisualStompara::mostrarMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& opcoes,
                                  std::function<void (int)> resposta)
{
    // Held weakly by the menu: a look and feel that goes first leaves the
    // menu on the default one, never dangling. Submenus take their parent
    // window's.
    if (auto* alvo = opcoes.getTargetComponent())
        menu.setLookAndFeel (&alvo->getLookAndFeel());

    menu.showMenuAsync (opcoes, std::move (resposta));
}

void VisualStompara::drawButtonBackground (juce::Graphics& g, juce::Button& botao, const juce::Colour&,
                                           bool destacado, bool pressionado)
{
    const auto W = (float) botao.getWidth();
    const auto H = (float) botao.getHeight();
    // The half-pixel inset puts the 1 px outline on whole pixels: a 100 x 30 button gives a 99 x
    // 29 rectangle at 0.5, 0.5.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, W - 1.0f), juce::jmax (0.0f, H - 1.0f));

    // Pressed, the top is darker than the bottom instead of lighter, which makes the button look
    // sunken.
    const juce::Colour topo (pressionado ? 0xff1a1918 : 0xff3a3936);
    g.setGradientFill (juce::ColourGradient (topo, 0.0f, 0.5f, juce::Colour (0xff1f1e1d), 0.0f, H - 0.5f, false));
    g.fillRoundedRectangle (r, 5.0f);

    g.setColour (juce::Colour (destacado ? Cores::ambar : Cores::contornoBotao));
    g.drawRoundedRectangle (r, 5.0f, 1.0f);
}

void VisualStompara::drawRotarySlider (juce::Graphics& g, int x, int y, int largura, int altura, float posicao,
                                       float anguloInicio, float anguloFim, juce::Slider&)
{
    // The arcs are stroked 3 px wide around their radius, so they reach 1.5 px outwards and stay
    // inside this margin.
    auto b = juce::Rectangle<float> ((float) x, (float) y, (float) largura, (float) altura).reduced (3.0f);
    b.setSize (juce::jmax (0.0f, b.getWidth()), juce::jmax (0.0f, b.getHeight()));

    const auto d = juce::jmin (b.getWidth(), b.getHeight());
    const auto R = d / 2.0f;
    const auto c = b.getCentre();
    // Interpolates between the end angles: from -2 to 2 radians, a position of 0.75 gives 1.
    const auto angulo = anguloInicio + posicao * (anguloFim - anguloInicio);
    const juce::PathStrokeType traco (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path trilha;
    trilha.addCentredArc (c.x, c.y, R, R, 0.0f, anguloInicio, anguloFim, true);
    g.setColour (juce::Colour (0xff2b2a28));
    g.strokePath (trilha, traco);

    juce::Path valor;
    valor.addCentredArc (c.x, c.y, R, R, 0.0f, anguloInicio, angulo, true);
    g.setColour (juce::Colour (Cores::ambar));
    g.strokePath (valor, traco);

    // The knob takes 68% of the diameter with 16% left on each side, so it shares the arcs'
    // centre. For d = 50 it is 34 wide and starts 17 px left of the centre.
    const auto s = 0.68f * d;
    const auto kx = c.x - R + 0.16f * d;
    const auto ky = c.y - R + 0.16f * d;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    // The shadow is drawn first and 2 px lower, so only its lower edge shows under the knob.
    g.fillEllipse (kx, ky + 2.0f, s, s);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6d6b68), kx, ky,
                                             juce::Colour (0xff1c1b1a), kx + s, ky + s, false));
    g.fillEllipse (kx, ky, s, s);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x26));
    g.drawEllipse (kx + 1.0f, ky + 1.0f, juce::jmax (0.0f, s - 2.0f), juce::jmax (0.0f, s - 2.0f), 1.0f);

    const auto cx = kx + s / 2.0f;
    const auto cy = ky + s / 2.0f;
    const auto raio = s / 2.0f;
    // Angles run clockwise from the top, as in addCentredArc, and y grows downwards: 0 gives (0,
    // -1), straight up, and a quarter turn gives (1, 0), to the right. The pointer therefore aims
    // at the end of the amber arc.
    const auto dx = std::sin (angulo);
    const auto dy = -std::cos (angulo);
    g.setColour (juce::Colour (Cores::texto));
    g.drawLine (cx + dx * raio * 0.25f, cy + dy * raio * 0.25f,
                cx + dx * raio * 0.85f, cy + dy * raio * 0.85f, 2.0f);
}
