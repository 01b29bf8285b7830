/*
 * Checks that the MIDI learn banner follows the processor's learn target: setting a target shows
 * it with a matching title, and its cancel button clears the target and hides it. A second test
 * fixes the button's layout.
 */
#include "stage/AjudaPainelMidi.h"

TEST (AvisoMidi, MostraOAlvoEOCancelarParaOAprendizado)
{
    ajudaMidi::instalar ({ "Ganho" });
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);
    EXPECT_FALSE (editor.avisoMidi.isVisible());

    struct Caso { const char* alvo; const char* titulo; };
    for (const auto c : { Caso { "tap", "APRENDENDO MIDI:  Tap tempo" },
                          Caso { "pedal:ganho", "APRENDENDO MIDI:  Ganho Limpo (liga/desliga)" },
                          Caso { "preset:=show", "APRENDENDO MIDI:  Abrir o preset “show”" } })
    {
        SCOPED_TRACE (c.alvo);
        // The target is replaced without a cancel in between, and the banner must follow at once.
        p->definirAlvoAprendizado (c.alvo);
        EXPECT_TRUE (editor.avisoMidi.isVisible());
        EXPECT_EQ (editor.avisoMidi.titulo(), juce::String::fromUTF8 (c.titulo));
    }

    palcoMidi::clicar (editor.avisoMidi.botaoCancelar);
    EXPECT_TRUE (p->alvoAprendizado.isEmpty());
    EXPECT_FALSE (p->retratoMidi.aprendendo);
    EXPECT_FALSE (editor.avisoMidi.isVisible());
}

TEST (AvisoMidi, BotaoCancelarNoCantoDireito)
{
    auto p = palco::processadorPlugin();
    AvisoMidi aviso (*p);

    struct Caso { int largura, altura; juce::Rectangle<int> botao; };
    // The button is 84 wide and ends 8 before the right edge: 127 - 8 - 84 = 35. At 60 it keeps x
    // = 8 and shrinks to 60 - 16 = 44.
    for (const auto c : { Caso { 680, 48, { 588, 6, 84, 36 } },
                          Caso { 127, 48, { 35, 6, 84, 36 } },   // no text width left, the button keeps its corner
                          Caso { 60, 48, { 8, 6, 44, 36 } },
                          Caso { 10, 8, { 8, 6, 0, 0 } } })
    {
        SCOPED_TRACE (c.largura);
        aviso.setSize (c.largura, c.altura);
        EXPECT_EQ (aviso.botaoCancelar.getBounds(), c.botao);
        palcoMidi::pixel (aviso, 0, 0);  // paints at any size
    }
}
