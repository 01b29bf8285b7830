#include "stage/AjudaPalco.h"

namespace
{
    juce::Image desenharTexto (const juce::Font& fonte, const juce::String& texto)
    {
        // The final true clears the image to transparent, so alpha alone tells ink from
        // background. The measuring helpers rely on this.
        juce::Image imagem (juce::Image::ARGB, 400, 200, true);
        juce::Graphics g (imagem);
        g.setColour (juce::Colours::white);
        g.setFont (fonte);
        g.drawText (texto, imagem.getBounds(), juce::Justification::centred, false);
        return imagem;
    }

    /** Mean x of the ink in the rows [y0, y1), or -1 when there is none. */
    double xMedioDaTinta (const juce::Image& imagem, int y0, int y1)
    {
        // The mean is weighted by alpha, so antialiased edge pixels count only in part: alpha 1.0
        // at x 10 and 0.5 at x 13 give 16.5 / 1.5 = 11.
        double soma = 0.0, peso = 0.0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < imagem.getWidth(); ++x)
            {
                const auto a = imagem.getPixelAt (x, y).getFloatAlpha();
                soma += a * x;
                peso += a;
            }
        return peso > 0.0 ? soma / peso : -1.0;
    }

    // Grows a box around the pixels with alpha above 128, so a faint antialiased fringe does not
    // stretch it. The first such pixel starts the box; without one the result is empty.
    juce::Rectangle<int> limitesDaTinta (const juce::Image& imagem)
    {
        juce::Rectangle<int> r;
        for (int y = 0; y < imagem.getHeight(); ++y)
            for (int x = 0; x < imagem.getWidth(); ++x)
                if (imagem.getPixelAt (x, y).getAlpha() > 128)
                    r = r.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : r.getUnion ({ x, y, 1, 1 });
        return r;
    }

    /** How far right the top of a tall stem sits compared with its foot. */
    double inclinacao (const juce::Font& fonte)
    {
        const auto imagem = desenharTexto (fonte, "l");
        const auto tinta = limitesDaTinta (imagem);
        // The bands are the top and bottom quarters of the ink. For ink 88 rows tall starting at y
        // 56 they are rows 56 to 77 and 122 to 143. A right lean puts the top band further right,
        // so the difference is positive.
        const auto quarto = tinta.getHeight() / 4;
        return xMedioDaTinta (imagem, tinta.getY(), tinta.getY() + quarto)
             - xMedioDaTinta (imagem, tinta.getBottom() - quarto, tinta.getBottom());
    }
}

TEST (VisualStompara, ItalicoDoTituloEInclinadoDeVerdade)
{
    VisualStompara visual;
    // An ASSERT, because without the embedded typeface the slant measured below would say nothing
    // about it.
    ASSERT_NE (visual.tipoItalico, nullptr);

    // The framework's substitute for a missing "Italic" is upright DejaVu Sans:
    // the embedded face must lean clearly right, the upright one not at all.
    EXPECT_GT (inclinacao (visual.fonte ("Avenir Next", "Italic", 120.0f)), 6.0);
    EXPECT_NEAR (inclinacao (juce::Font (120.0f)), 0.0, 2.0);
}

TEST (VisualStompara, CondensadoNegritoDoTituloEEstreitoEGrosso)
{
    VisualStompara visual;
    ASSERT_NE (visual.tipoCondensadoNegrito, nullptr);

    // The three fonts share one height, so any difference in width comes from the typeface and its
    // weight, not from the size.
    const auto condensado = visual.fonte ("Avenir Next Condensed", "Bold", 25.0f);
    const auto normal = juce::Font (25.0f);
    const auto negritoNormal = juce::Font (25.0f, juce::Font::bold);

    // The limit is relative: if the normal face took 140 pixels, the condensed one would have to
    // stay under 119.
    EXPECT_LT (condensado.getStringWidthFloat ("STOMPARA"), 0.85f * normal.getStringWidthFloat ("STOMPARA"));
    EXPECT_LT (condensado.getStringWidthFloat ("STOMPARA"), 0.85f * negritoNormal.getStringWidthFloat ("STOMPARA"));

    // The whole title fits its box at the default size: "STOMPARA" from x 44
    // ends before the version at x 180.
    EXPECT_LT (44.0f + condensado.getStringWidthFloat ("STOMPARA"), 180.0f);
    // And the lead word ends before the product word starts.
    EXPECT_LT (18.0f + visual.fonte ("Avenir Next", "Italic", 15.0f).getStringWidthFloat ("a"), 44.0f);

    // Other names pass through to the framework.
    EXPECT_EQ (visual.fonte ("Nimbus Sans", "Regular", 12.0f).getTypefaceName(), "Nimbus Sans");
}

TEST (VisualStompara, CoresDoPalco)
{
    VisualStompara v;
    // Colours are written as alpha, red, green, blue and compared exactly. The text box outline is
    // expected to be fully transparent, which leaves no visible frame.
    struct Caso { int id; juce::uint32 cor; };
    for (const auto c : { Caso { juce::TextButton::textColourOffId, 0xffe9e4da }, Caso { juce::TextButton::textColourOnId, 0xffe9e4da },
                          Caso { juce::Slider::textBoxTextColourId, 0xffe9e4da }, Caso { juce::Slider::textBoxOutlineColourId, 0x00000000 },
                          Caso { juce::PopupMenu::backgroundColourId, 0xff1e1d1c },
                          Caso { juce::PopupMenu::highlightedBackgroundColourId, 0xffb86e12 },
                          Caso { juce::PopupMenu::textColourId, 0xffe9e4da } })
    {
        // All cases fail on the same line, so the trace adds the colour id to the message.
        SCOPED_TRACE (c.id);
        EXPECT_EQ (v.findColour (c.id).getARGB(), c.cor);
    }
}

TEST (VisualStompara, ContornoDoBotaoSegueOHoverEOFundoOPressionado)
{
    VisualStompara v;
    juce::TextButton botao ("x");
    botao.setSize (60, 30);

    // The four rows combine hover and press independently: contorno changes only with destacado,
    // and topo only with pressionado.
    struct Caso { bool destacado, pressionado; juce::uint32 contorno, topo; };
    for (const auto c : { Caso { false, false, 0xff4f4c48, 0xff3a3936 }, Caso { true, false, 0xffffb43c, 0xff3a3936 },
                          Caso { false, true, 0xff4f4c48, 0xff1a1918 }, Caso { true, true, 0xffffb43c, 0xff1a1918 } })
    {
        SCOPED_TRACE (juce::String ((int) c.destacado) + juce::String ((int) c.pressionado));
        juce::Image imagem (juce::Image::ARGB, 60, 30, true);
        {
            // The inner scope destroys the Graphics before any pixel is read, so drawing has
            // finished by then.
            juce::Graphics g (imagem);
            // Red is passed as the base colour while the expected fills are dark greys, so a
            // background painted from that argument would fail.
            v.drawButtonBackground (g, botao, juce::Colours::red, c.destacado, c.pressionado);
        }

        // The middle of the top edge, away from the corners. The two outlines differ by 176 in red
        // and 104 in green, so a tolerance of 40 still keeps them apart.
        const auto borda = imagem.getPixelAt (30, 0);
        EXPECT_NEAR (borda.getRed(), juce::Colour (c.contorno).getRed(), 40);
        EXPECT_NEAR (borda.getGreen(), juce::Colour (c.contorno).getGreen(), 40);

        // Two rows down, the sample reads the fill instead of the outline. The fills have red 58
        // and 26, so the accepted ranges, 50 to 66 and 18 to 34, do not overlap.
        const auto topo = imagem.getPixelAt (30, 2);
        EXPECT_NEAR (topo.getRed(), juce::Colour (c.topo).getRed(), 8);
    }
}

TEST (VisualStompara, KnobMinusculoNaoQuebra)
{
    VisualStompara v;
    juce::Slider knob;
    // There is no expectation on the pixels: the test passes when drawing returns normally, even
    // for a side of 0, where nothing is left once margins are taken off.
    for (const int lado : { 0, 3, 6, 42 })
    {
        juce::Image imagem (juce::Image::ARGB, 50, 50, true);
        juce::Graphics g (imagem);
        // The angles are 1.2 and 2.8 times pi, clockwise from the top, so the middle position 0.5
        // falls on 2 pi, straight up.
        v.drawRotarySlider (g, 0, 0, lado, lado, 0.5f, 3.7699112f, 8.7964594f, knob);
    }
}

TEST (BotaoTelaCheia, ColchetesParaForaOuParaDentro)
{
    juce::Path fora, dentro;
    BotaoTelaCheia::caminhoCantos (fora, { 10.0f, 10.0f }, +1.0f, +1.0f, 4.0f, false);
    BotaoTelaCheia::caminhoCantos (dentro, { 10.0f, 10.0f }, +1.0f, +1.0f, 4.0f, true);

    // Windowed: the corner at the point itself, arms going in. Full screen: the
    // corner moved in by the arm length, arms pointing back out.
    EXPECT_EQ (fora.getBounds(), juce::Rectangle<float> (10.0f, 10.0f, 4.0f, 4.0f));
    // Both brackets fill the same 4 by 4 square, so the bounds cannot tell them apart. The point
    // where each path ends does.
    EXPECT_EQ (dentro.getBounds(), juce::Rectangle<float> (10.0f, 10.0f, 4.0f, 4.0f));
    EXPECT_EQ (dentro.getCurrentPosition(), juce::Point<float> (14.0f, 10.0f));
    EXPECT_EQ (fora.getCurrentPosition(), juce::Point<float> (10.0f, 14.0f));
}

TEST (BotaoTelaCheia, LigadoFicaAmbarMesmoComMouseEmCima)
{
    BotaoTelaCheia botao ("tela cheia");
    botao.setSize (36, 32);

    auto corDoIcone = [&] (bool ligado, bool destacado)
    {
        // Changes the state without notifying listeners; only the painting is under test.
        botao.setToggleState (ligado, juce::dontSendNotification);
        juce::Image imagem (juce::Image::ARGB, 36, 32, true);
        juce::Graphics g (imagem);
        botao.paintButton (g, destacado, false);

        // The top-left bracket's corner region: brightest pixel there.
        juce::Colour melhor;
        // The brightest pixel is taken because antialiasing dims the edges of the thin strokes.
        // The search starts from a default colour of brightness 0, so any visible ink replaces it.
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                if (imagem.getPixelAt (x, y).getBrightness() > melhor.getBrightness())
                    melhor = imagem.getPixelAt (x, y);
        return melhor;
    };

    for (const bool destacado : { false, true })
    {
        const auto cor = corDoIcone (true, destacado);
        // A colour such as 0xffffb43c passes with red 255 and blue 60, while 0xffe9e4da fails on
        // its blue of 218.
        EXPECT_GT (cor.getRed(), 200);
        EXPECT_LT (cor.getBlue(), 120) << "toggled is amber";
    }

    const auto apagado = corDoIcone (false, false);
    EXPECT_GT (apagado.getBlue(), 120) << "windowed is the light text colour";
}

TEST (VisualStompara, ItalicoNaFamiliaPadraoOuNoObliquoEmbutido)
{
    // The default sans is the platform's pick (Verdana on Windows; on Linux
    // the first installed of Verdana, Bitstream Vera Sans, Luxi Sans,
    // Liberation Sans, DejaVu Sans); a look and feel may name another. Each
    // family below stands for a default, when this machine has it.
    const auto instaladas = juce::Font::findAllTypefaceNames();
    int comItalico = 0, semItalico = 0;

    // Open Sans (italic) and DejaVu Math TeX Gyre (upright only) come with the
    // packages the build installs; the others where the machine has them.
    for (const juce::String familia : { "", "DejaVu Sans", "Open Sans", "Nimbus Sans", "Liberation Sans",
                                        "Verdana", "DejaVu Math TeX Gyre", "Droid Sans Fallback" })
    {
        SCOPED_TRACE (familia.isEmpty() ? juce::String ("padrao da plataforma") : familia);

        if (familia.isNotEmpty() && ! instaladas.contains (familia))
            continue;

        VisualStompara visual;
        if (familia.isNotEmpty())
            visual.setDefaultSansSerifTypefaceName (familia);

        // What every upright stage text of this look and feel is drawn in.
        const auto padrao = visual.getTypefaceForFont (juce::Font (13.5f));
        ASSERT_NE (padrao, nullptr);
        const auto estilos = juce::Font::findAllTypefaceStyles (padrao->getName());
        const auto proprio = VisualStompara::estiloItalico (estilos);

        const auto italico = visual.italico (13.5f);
        EXPECT_FLOAT_EQ (italico.getHeight(), 13.5f);

        if (proprio.isNotEmpty())
        {
            ++comItalico;
            EXPECT_EQ (italico.getTypefaceName(), padrao->getName());
            EXPECT_EQ (italico.getTypefaceStyle(), proprio);
            EXPECT_EQ (visual.getTypefaceForFont (italico)->getName(), padrao->getName());
        }
        else
        {
            ++semItalico;
            EXPECT_EQ (italico.getTypefacePtr().get(), visual.tipoObliquo.get()) << estilos.joinIntoString (", ");
        }
    }

    // Both sides are seen: a family with its own italic and one without.
    EXPECT_GT (comItalico, 1);
    EXPECT_GT (semItalico, 0);
}

TEST (VisualStompara, EstiloItalicoDeUmaFamilia)
{
    struct Caso { juce::StringArray estilos; const char* esperado; };
    const Caso casos[] = {
        { { "Regular", "Bold", "Italic", "Bold Italic" }, "Italic" },
        { { "Book", "Bold", "Oblique", "Bold Oblique", "Condensed Oblique" }, "Oblique" },
        { { "Regular", "italic" }, "italic" },
        { { "Book", "Bold", "Bold Oblique", "Condensed Oblique" }, "" },
        { { "Regular", "Bold" }, "" },
        { {}, "" },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.estilos.joinIntoString (", "));
        EXPECT_EQ (VisualStompara::estiloItalico (c.estilos), juce::String (c.esperado));
    }
}
