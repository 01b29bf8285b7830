// The stage under Wine, where no vertical blank ever comes (its DXGI wait is a
// stub): what a click changes still reaches the screen.

#include <algorithm>
#include <functional>
#include <vector>
#include <gtest/gtest.h>
#include <windows.h>

#include "AmbienteWindows.h"
#include "fixtures/Fixtures.h"
#include "stage/CorvanaEditor.h"

namespace
{
    /** The pixels on the screen where the component is, as a screenshot gives
        them (0x00RRGGBB, rows from the top). */
    std::vector<juce::uint32> fotografar (juce::Component& c)
    {
        const auto area = c.getScreenBounds();
        std::vector<juce::uint32> pixels ((size_t) area.getWidth() * (size_t) area.getHeight());

        const auto tela = GetDC (nullptr);
        const auto memoria = CreateCompatibleDC (tela);
        const auto imagem = CreateCompatibleBitmap (tela, area.getWidth(), area.getHeight());
        const auto antiga = SelectObject (memoria, imagem);
        BitBlt (memoria, 0, 0, area.getWidth(), area.getHeight(), tela, area.getX(), area.getY(), SRCCOPY);
        // GetDIBits needs a bitmap that is not selected into any device context, and DeleteObject
        // fails on one that still is, so the old bitmap goes back first.
        SelectObject (memoria, antiga);

        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof (info.bmiHeader);
        info.bmiHeader.biWidth = area.getWidth();
        // A negative height asks for rows from the top; a positive one would give them from the
        // bottom. At 32 bits a pixel the rows have no padding, so they fill the vector exactly.
        info.bmiHeader.biHeight = -area.getHeight();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        GetDIBits (memoria, imagem, 0, (UINT) area.getHeight(), pixels.data(), &info, DIB_RGB_COLORS);

        DeleteObject (imagem);
        DeleteDC (memoria);
        ReleaseDC (nullptr, tela);

        // The top byte of a BI_RGB pixel has no defined value; left in, it could make equal
        // colours count as different.
        for (auto& p : pixels)
            p &= 0xffffff;

        return pixels;
    }

    /** The share of pixels that differ, 0 to 1. */
    double diferenca (const std::vector<juce::uint32>& a, const std::vector<juce::uint32>& b)
    {
        // Captures that cannot be compared pixel by pixel, such as after the editor changed size,
        // count as wholly different.
        if (a.size() != b.size() || a.empty())
            return 1.0;

        size_t diferentes = 0;

        for (size_t i = 0; i < a.size(); ++i)
            diferentes += a[i] != b[i] ? 1 : 0;

        return (double) diferentes / (double) a.size();
    }
}

TEST (RepinturaWindows, CliqueQueMudaOPalcoApareceNaTela)
{
    // Installed before the processor is made, as the test asks for no scan of its own later.
    ASSERT_NE (Fixtures::instalar ("Ganho", AmbienteWindows::pastaPedaisUsuario()), juce::File());

    // The constructor reads this static setting, so it is put back at once for processors made
    // later.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processador = std::make_unique<CorvanaProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_TRUE (processador->catalogo.esperarFotos());
    processador->adicionarPedal ("ganho", 0);
    ASSERT_EQ (processador->cadeia.size(), 1u);

    auto editor = std::make_unique<CorvanaEditor> (*processador);
    juce::DocumentWindow janela ("Corvana", juce::Colours::black, juce::DocumentWindow::allButtons, true);
    janela.setContentNonOwned (editor.get(), true);
    janela.setTopLeftPosition (40, 40);
    janela.setVisible (true);
    janela.toFront (true);

    // The first frame, painted when the window appeared: a stage, not an
    // empty screen.
    AmbienteWindows::esperarAte ([] { return false; }, 3000);
    // Sorting puts equal colours side by side, which std::unique needs to leave one of each: the
    // frame must hold over 100 distinct colours.
    auto primeiro = fotografar (*editor);
    std::sort (primeiro.begin(), primeiro.end());
    ASSERT_GT (std::unique (primeiro.begin(), primeiro.end()) - primeiro.begin(), 100);

    struct Caso { const char* nome; std::function<void()> clicar; };
    // The order matters: each action toggles the state the one before left, so the second undoes
    // the first and the fourth closes the panel.
    const Caso casos[] = {
        { "pedal desligado", [&] { processador->cadeia[0]->ligado = ! processador->cadeia[0]->ligado.load(); } },
        { "pedal ligado", [&] { processador->cadeia[0]->ligado = ! processador->cadeia[0]->ligado.load(); } },
        { "painel MIDI aberto", [&] { editor->botaoMidi.triggerClick(); } },
        { "painel MIDI fechado", [&] { editor->botaoMidi.triggerClick(); } },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        const auto antes = fotografar (*editor);
        caso.clicar();

        // What the screen shows a moment later.
        std::vector<juce::uint32> depois;
        // The click and the repaint are handled while this wait runs the message loop. Each poll
        // takes a new capture, and the last one stays in depois for the check below.
        AmbienteWindows::esperarAte ([&]
        {
            depois = fotografar (*editor);
            // In an editor of 1000 by 600, 600000 pixels, more than 300 must differ.
            return diferenca (antes, depois) > 0.0005;
        }, 10000);

        EXPECT_GT (diferenca (antes, depois), 0.0005);
    }

    // The window does not own the editor, so it lets go of it before either is destroyed.
    janela.clearContentComponent();
}
