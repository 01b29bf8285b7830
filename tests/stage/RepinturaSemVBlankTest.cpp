// Where no vertical blank reaches the window (Windows under Wine, a display
// DXGI does not list), the editor's timer paints what is pending itself; while
// vertical blanks come it leaves painting to them.

#include "stage/AjudaPalco.h"
#include "support/VigiaRepintura.h"

TEST (RepinturaSemVBlank, OTimerSoPintaQuandoNenhumVBlankVem)
{
    if (! palco::temTela())
        GTEST_SKIP() << "a window needs a display";

    auto p = palco::processadorStandalone();
    auto editor = std::make_unique<CorvanaEditor> (*p);
    palco::JanelaDoEditor janela (*editor);

    // Ticks only where the test calls them: the meters repaint at every tick,
    // and a paint still on its way to the X server holds the next one back.
    editor->stopTimer();
    AmbienteTeste::bombearMensagens (300);

    auto contagem = VigiaRepintura::vigiar (editor->botaoMidi);

    // Here the vertical blanks always come (the framework makes them with a
    // timer on Linux): the last one is set back as if none had come since.
    struct Caso { const char* nome; juce::uint32 msSemVBlank; bool pintaNoTimer; };
    const Caso casos[] = {
        { "vblanks chegando", 0, false },
        { "nenhum vblank ha um tempo", CorvanaEditor::esperaSemVBlankMs + 100, true },
        { "vblanks de volta", 0, false },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        bool pintouNoTimer = false;

        // The framework paints nothing while the window's last paint is still on
        // its way to the X server; on a loaded machine a tick can find one there,
        // so a tick that should paint gets a few tries. A timer that never paints
        // fails them all.
        for (int tentativa = 0; tentativa < (caso.pintaNoTimer ? 5 : 1) && ! pintouNoTimer; ++tentativa)
        {
            editor->ultimoVBlank = juce::Time::getMillisecondCounter() - caso.msSemVBlank;
            contagem->zerar();
            editor->botaoMidi.repaint();
            editor->timerCallback();
            pintouNoTimer = contagem->pinturas > 0;

            // Painted in any case a moment later, and the vertical blanks resume.
            EXPECT_TRUE (AmbienteTeste::esperarAte ([&] { return contagem->pinturas > 0; }, 2000));
            AmbienteTeste::bombearMensagens (200);
        }

        EXPECT_EQ (pintouNoTimer, caso.pintaNoTimer);
    }

    VigiaRepintura::largar (editor->botaoMidi);
}
