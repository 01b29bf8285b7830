/*
 * Compares calcularLayoutPalco, which turns a window size and a full-screen-button flag into
 * rectangles, with a table worked out by hand, then checks that CorvanaEditor places its children
 * and meters on those same rectangles. The calculation is tested without an editor, so a failure
 * there points at the arithmetic, while a failure in the last test alone points at how the editor
 * applies it. One further test opens a real window to see which area a timer tick repaints.
 */
#include "stage/AjudaPalco.h"
#include "stage/LayoutPalco.h"

namespace
{
    using R = juce::Rectangle<int>;

    // The flag telaCheia says whether the header has a full-screen button, not whether the window
    // fills the screen. At 1280 with the button, the preset bar runs from 210 to 674 - 16 = 658,
    // so it is 448 wide. Without it, 716 - 16 - 210 = 490 is available and the cap of 470 applies.
    struct CasoLayout
    {
        const char* nome;
        int W, H;
        bool telaCheia;
        // The rows fill these by position, so a new field must be added at the same place in each
        // row. Buttons are centred in the header: 32 high gives y = (54 - 32) / 2 = 11, or 4 when
        // the header is only 40 high.
        R strip, board, canais, midi, tap, botaoTela, presets, knobEntrada, medEntrada, knobSaida, medSaida;
    };

    // Worked out by hand from the header's slot rules (right to left: output
    // 150, gap 10, input 150, gap 8, channels 74, gap 10, MIDI 58, gap 6, tap 84,
    // [gap 6, full screen 36], gap 16; title 196; preset bar up to 470).
    const CasoLayout casos[] = {
        { "standalone_1280x800", 1280, 800, true,
          { 0, 54, 1280, 62 }, { 0, 116, 1280, 684 },
          { 874, 11, 74, 32 }, { 806, 11, 58, 32 }, { 716, 9, 84, 36 }, { 674, 11, 36, 32 },
          { 210, 6, 448, 42 }, { 956, 6, 42, 42 }, { 1004, 28, 102, 8 }, { 1116, 6, 42, 42 }, { 1164, 28, 102, 8 } },
        { "plugin_1280x800", 1280, 800, false,
          { 0, 54, 1280, 62 }, { 0, 116, 1280, 684 },
          { 874, 11, 74, 32 }, { 806, 11, 58, 32 }, { 716, 9, 84, 36 }, {},
          { 210, 6, 470, 42 }, { 956, 6, 42, 42 }, { 1004, 28, 102, 8 }, { 1116, 6, 42, 42 }, { 1164, 28, 102, 8 } },
        { "standalone_minimo_1060x660", 1060, 660, true,
          { 0, 54, 1060, 62 }, { 0, 116, 1060, 544 },
          { 654, 11, 74, 32 }, { 586, 11, 58, 32 }, { 496, 9, 84, 36 }, { 454, 11, 36, 32 },
          { 210, 6, 228, 42 }, { 736, 6, 42, 42 }, { 784, 28, 102, 8 }, { 896, 6, 42, 42 }, { 944, 28, 102, 8 } },
        { "plugin_minimo_1060x660", 1060, 660, false,
          { 0, 54, 1060, 62 }, { 0, 116, 1060, 544 },
          { 654, 11, 74, 32 }, { 586, 11, 58, 32 }, { 496, 9, 84, 36 }, {},
          { 210, 6, 270, 42 }, { 736, 6, 42, 42 }, { 784, 28, 102, 8 }, { 896, 6, 42, 42 }, { 944, 28, 102, 8 } },
        // Lower than the header: the header takes the whole height, the strip
        // and the canvas get none, the band is 40 - 12 = 28 high.
        { "altura_minuscula_1280x40", 1280, 40, false,
          { 0, 40, 1280, 0 }, { 0, 40, 1280, 0 },
          { 874, 4, 74, 32 }, { 806, 4, 58, 32 }, { 716, 2, 84, 36 }, {},
          { 210, 6, 470, 28 }, { 956, 6, 42, 28 }, { 1004, 28, 102, 8 }, { 1116, 6, 42, 28 }, { 1164, 28, 102, 8 } },
    };

    // Uses EXPECT throughout so that one run reports each rectangle that is off, under the case
    // name traced by the caller.
    void conferir (const LayoutPalco& l, const CasoLayout& c)
    {
        EXPECT_EQ (l.cadeiaStrip, c.strip);
        EXPECT_EQ (l.boardView, c.board);
        EXPECT_EQ (l.botaoCanais, c.canais);
        EXPECT_EQ (l.botaoMidi, c.midi);
        EXPECT_EQ (l.botaoTap, c.tap);
        EXPECT_EQ (l.botaoTelaCheia, c.botaoTela);
        EXPECT_EQ (l.barraPresets, c.presets);
        EXPECT_EQ (l.knobEntrada, c.knobEntrada);
        EXPECT_EQ (l.medidorEntrada, c.medEntrada);
        EXPECT_EQ (l.knobSaida, c.knobSaida);
        EXPECT_EQ (l.medidorSaida, c.medSaida);
    }
}

TEST (LayoutPalco, CabecalhoStripEBoardNosTamanhosDados)
{
    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        conferir (calcularLayoutPalco (c.W, c.H, c.telaCheia), c);
    }
}

TEST (LayoutPalco, NadaComTamanhoNegativoEmJanelasMinusculas)
{
    // The heights sit on the edges: 54 is the header alone and 116 is header plus strip, with
    // nothing left for the board. The widths are too small for the header's fixed slots.
    for (const auto& [W, H] : { std::pair { 0, 0 }, { 10, 5 }, { 30, 54 }, { 200, 60 }, { 600, 116 } })
    {
        SCOPED_TRACE (juce::String (W) + "x" + juce::String (H));
        const auto l = calcularLayoutPalco (W, H, true);

        for (const auto& r : { l.cadeiaStrip, l.boardView, l.pagina, l.avisoMidi, l.avisoEntrada, l.knobEntrada,
                               l.knobSaida, l.medidorEntrada, l.medidorSaida, l.botaoCanais, l.botaoMidi,
                               l.botaoTap, l.botaoTelaCheia, l.barraPresets })
        {
            EXPECT_GE (r.getWidth(), 0) << r.toString();
            EXPECT_GE (r.getHeight(), 0) << r.toString();
        }

        // Strip and board must use up the height with no gap or overlap: 116 + 684 at 800, and
        // still the exact height when the board gets nothing.
        EXPECT_EQ (l.cadeiaStrip.getBottom() + l.boardView.getHeight(), H);
    }
}

TEST (LayoutPalco, PaginasEAvisosCobremOBoardSobOCabecalhoEAStrip)
{
    const auto l = calcularLayoutPalco (1280, 800, true);
    EXPECT_EQ (l.pagina, R (0, 116, 1280, 684));
    // Both notices are centred across the window (300 + 680 + 300 = 1280) and on the strip, with 7
    // pixels free above and below between y = 54 and y = 116.
    EXPECT_EQ (l.avisoMidi, R (300, 61, 680, 48));
    EXPECT_EQ (l.avisoEntrada, R (190, 61, 900, 48));
}

TEST (LayoutPalco, LeituraDoGanhoEntraNaAreaRepintadaPeloTimer)
{
    if (! palco::temTela()) GTEST_SKIP() << "the repaint needs a window on screen";

    /** The editor, noting the area of every paint that reaches the screen. */
    struct EditorVigiado : CorvanaEditor
    {
        using CorvanaEditor::CorvanaEditor;
        // Records the clip before handing over to the real paint. The union is one bounding
        // rectangle that keeps growing until the test clears it.
        void paint (juce::Graphics& g) override { pintado = pintado.getUnion (g.getClipBounds()); CorvanaEditor::paint (g); }
        juce::Rectangle<int> pintado;
    };

    auto p = palco::processadorPlugin();
    EditorVigiado editor (*p);
    // With the timer stopped, the direct call below is the only tick, so what is painted after it
    // can be put down to that call.
    editor.stopTimer();
    editor.addToDesktop (0);
    editor.setVisible (true);
    AmbienteTeste::bombearMensagens (300);

    // The host moves both gains: the knobs follow, repainting themselves.
    ajuda::definir (*p, "entrada", -12.5f);
    ajuda::definir (*p, "saida", 3.0f);
    // The knobs' own repaints are flushed here, before pintado is cleared, so they can't be
    // mistaken for the tick's.
    AmbienteTeste::bombearMensagens (150);
    ASSERT_DOUBLE_EQ (editor.knobEntrada.getValue(), -12.5);

    // The "x.x dB" readout is painted above each bar: one tick must repaint it,
    // or the header shows a stale gain.
    editor.pintado = {};
    editor.timerCallback();
    // A repaint request only marks an area; the paint itself arrives through the message loop, so
    // the pump has to come before the checks.
    AmbienteTeste::bombearMensagens (150);

    for (const auto& m : { editor.medidorEntrada, editor.medidorSaida })
    {
        SCOPED_TRACE (m.toString());
        EXPECT_TRUE (editor.pintado.contains (m)) << editor.pintado.toString();
        // The readout is a band 14 high that starts 18 above the bar: for a bar at y = 28 it
        // covers y = 10 to 24.
        EXPECT_TRUE (editor.pintado.contains (juce::Rectangle<int> (m.getX(), m.getY() - 18, m.getWidth(), 14))) << editor.pintado.toString();
    }

    // Two empty meters must give an empty region, with no readout band left over on its own.
    EXPECT_TRUE (regiaoMedidores ({}, {}).isEmpty());
    editor.removeFromDesktop();
}

TEST (LayoutPalco, OEditorPoeOsFilhosNosLimitesDoLayout)
{
    for (const bool standalone : { false, true })
    {
        SCOPED_TRACE (standalone ? "standalone" : "plugin");
        auto p = standalone ? palco::processadorStandalone() : palco::processadorPlugin();
        CorvanaEditor editor (*p);

        for (const auto& [W, H] : { std::pair { 1280, 800 }, { 1060, 660 }, { 2000, 1400 } })
        {
            // The first size equals the one the editor starts with, so that round checks the
            // constructor's layout; the other two check the layout after a resize. The resize is
            // handled synchronously, so no pump is needed.
            editor.setSize (W, H);
            const auto l = calcularLayoutPalco (W, H, standalone);

            EXPECT_EQ (editor.cadeiaStrip.getBounds(), l.cadeiaStrip);
            EXPECT_EQ (editor.boardView.getBounds(), l.boardView);
            EXPECT_EQ (editor.barraPresets.getBounds(), l.barraPresets);
            EXPECT_EQ (editor.botaoTap.getBounds(), l.botaoTap);
            EXPECT_EQ (editor.botaoMidi.getBounds(), l.botaoMidi);
            EXPECT_EQ (editor.botaoCanais.getBounds(), l.botaoCanais);
            EXPECT_EQ (editor.knobEntrada.getBounds(), l.knobEntrada);
            EXPECT_EQ (editor.knobSaida.getBounds(), l.knobSaida);
            // The meters are rectangles kept by the editor, not child components, so they are
            // compared directly.
            EXPECT_EQ (editor.medidorEntrada, l.medidorEntrada);
            EXPECT_EQ (editor.medidorSaida, l.medidorSaida);
            EXPECT_EQ (editor.avisoMidi.getBounds(), l.avisoMidi);
            EXPECT_EQ (editor.botaoTelaCheia.isVisible(), standalone);
            // In a plug-in the button is not even a child, which is why its bounds are compared
            // only for standalone.
            EXPECT_EQ (editor.botaoTelaCheia.getParentComponent() == &editor, standalone);
            if (standalone)
            {
                EXPECT_EQ (editor.botaoTelaCheia.getBounds(), l.botaoTelaCheia);
            }
        }
    }
}
