#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/**
    The stage's look and feel: the dark warm palette with the amber accent, the
    text buttons' background and the header knobs. The editor owns one and sets
    it on itself, so every child inherits it. Message thread only.
*/
class VisualStompara : public juce::LookAndFeel_V4
{
public:
    /** The stage palette, ARGB. */
    struct Cores
    {
        static constexpr juce::uint32 fundo          = 0xff121214; ///< stage background
        static constexpr juce::uint32 texto          = 0xffe9e4da; ///< titles, button texts, icons
        static constexpr juce::uint32 textoApagado   = 0xff9a948a; ///< labels, hints, the version
        static constexpr juce::uint32 ambar          = 0xffffb43c; ///< highlights and the value arc
        static constexpr juce::uint32 contorno       = 0xff4a4744; ///< boxes, cards, separators
        static constexpr juce::uint32 contornoBotao  = 0xff4f4c48; ///< buttons not hovered
        static constexpr juce::uint32 pocoMedidor    = 0xff0b0b0b; ///< recessed wells
        static constexpr juce::uint32 pocoCaixa      = 0xff0e0e0f; ///< the preset box
        static constexpr juce::uint32 cartaoTopo     = 0xff2c2b29; ///< card gradient, top
        static constexpr juce::uint32 cartaoBase     = 0xff181817; ///< card gradient, bottom
        static constexpr juce::uint32 faixa          = 0xf0221a0e; ///< banners
        static constexpr juce::uint32 luzAcesa       = 0xffff3b2e; ///< lit lights, top of the meters
        static constexpr juce::uint32 luzApagada     = 0xff4a1612; ///< unlit lights
        static constexpr juce::uint32 fundoMenu      = 0xff1e1d1c; ///< popup menus
        static constexpr juce::uint32 destaqueMenu   = 0xffb86e12; ///< highlighted popup item
    };

    /** Sets the stage colours on top of the framework's dark scheme and loads the
        embedded title typefaces. */
    VisualStompara();

    /** A menu window still open with this look and feel (the editor closed
        while one of its menus was up) goes back to the default one. */
    ~VisualStompara() override;

    /** Text buttons: a vertical gradient body and a 1 px outline, amber on hover.
        The colour argument is ignored. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& corFundo,
                               bool destacado, bool pressionado) override;

    /** The header knobs: track, amber value arc, shaded body and pointer. Angles in
        radians, 0 pointing up and growing clockwise. */
    void drawRotarySlider (juce::Graphics&, int x, int y, int largura, int altura, float posicao,
                           float anguloInicio, float anguloFim, juce::Slider&) override;

    /** A font by family, style and height in pixels. "Avenir Next" "Italic" and
        "Avenir Next Condensed" "Bold", which Linux lacks, come from the typefaces
        embedded in the binary, so every machine draws the title alike; anything
        else is the framework's own font of that name. */
    juce::Font fonte (const juce::String& familia, const juce::String& estilo, float altura) const;

    /** The default typeface's italic at this height in pixels, as the stage's
        italic texts use it: the slanted face ("Italic" or "Oblique") of the
        family this look and feel draws plain text in, or, where that family
        has none, the embedded DejaVu Sans Oblique. */
    juce::Font italico (float altura);

    /** Among a family's styles, its plain slanted one: "Italic", or "Oblique"
        as DejaVu and Bitstream Vera call it, in any letter case; empty when
        the family has neither (a bold or condensed slant does not count). */
    static juce::String estiloItalico (const juce::StringArray& estilos);

    /** italico() of the look and feel that draws the component; the
        framework's italic when that is not a VisualStompara. */
    static juce::Font italicoPara (juce::Component&, float altura);

    /** Shows a pop-up menu asynchronously in the colours of the look and feel
        that draws the options' target component. A menu with no look and feel
        of its own and no parent component takes the framework's default, not
        the one of the component it opens from. */
    static void mostrarMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& opcoes,
                             std::function<void (int)> resposta);

    /** The embedded stand-ins (never null once constructed). */
    juce::Typeface::Ptr tipoItalico, tipoCondensadoNegrito;

    /** The default sans's slanted face, embedded (never null once constructed). */
    juce::Typeface::Ptr tipoObliquo;

private:
    /** The default family last resolved and its slanted style (empty: none),
        so painting does not search the installed styles every time. */
    juce::String familiaDoItalico, estiloDoItalico;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VisualStompara)
};
