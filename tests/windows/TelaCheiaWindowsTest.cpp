// The standalone program's own window on Windows (the framework's standalone
// window with the board inside, as the program makes it): leaving full screen
// gives the window back as it was before, its title bar included.

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
#include <windows.h>

#include "AmbienteWindows.h"
#include "stage/CorvanaEditor.h"

namespace
{
    /** What the player sees of the window's frame. */
    struct Moldura
    {
        bool barraNativa = false;           ///< the system's title bar, not the framework's
        bool estiloComTitulo = false;       ///< the window's own style has a caption
        int botoesVisiveis = 0;             ///< minimise, maximise and close shown with a size
        bool opcoesVisivel = false;         ///< the "Options" button shown with a size
        juce::Rectangle<int> opcoes;        ///< its bounds
        juce::Rectangle<int> limites;       ///< the window's bounds

        bool operator== (const Moldura& o) const
        {
            return barraNativa == o.barraNativa && estiloComTitulo == o.estiloComTitulo && botoesVisiveis == o.botoesVisiveis
                && opcoesVisivel == o.opcoesVisivel && opcoes == o.opcoes && limites == o.limites;
        }
    };

    std::ostream& operator<< (std::ostream& s, const Moldura& m)
    {
        return s << "nativa " << m.barraNativa << ", estilo com titulo " << m.estiloComTitulo << ", botoes " << m.botoesVisiveis
                 << ", Options " << m.opcoesVisivel << " " << m.opcoes.toString() << ", janela " << m.limites.toString();
    }

    bool mostrado (juce::Component* c)
    {
        return c != nullptr && c->isVisible() && ! c->getBounds().isEmpty();
    }

    Moldura moldura (juce::StandaloneFilterWindow& janela)
    {
        Moldura m;
        m.barraNativa = janela.isUsingNativeTitleBar();
        m.limites = janela.getBounds();

        if (auto* par = janela.getPeer())
            m.estiloComTitulo = (GetWindowLongPtrW ((HWND) par->getNativeHandle(), GWL_STYLE) & WS_CAPTION) == WS_CAPTION;

        for (auto* b : { janela.getMinimiseButton(), janela.getMaximiseButton(), janela.getCloseButton() })
            m.botoesVisiveis += mostrado (b) ? 1 : 0;

        for (auto* filho : janela.getChildren())
            if (auto* botao = dynamic_cast<juce::TextButton*> (filho))
                if (botao->getButtonText() == "Options")
                {
                    m.opcoesVisivel = mostrado (botao);
                    m.opcoes = botao->getBounds();
                }

        return m;
    }
}

TEST (TelaCheiaWindows, SairDaTelaCheiaDevolveAJanelaComoEra)
{
    juce::StandaloneFilterWindow janela ("Corvana", juce::Colours::black, nullptr, false);
    janela.setVisible (true);

    auto* editor = dynamic_cast<CorvanaEditor*> (janela.getAudioProcessor()->getActiveEditor());
    ASSERT_NE (editor, nullptr);

    // The editor gives the window its three buttons once it is inside.
    ASSERT_TRUE (AmbienteWindows::esperarAte ([&] { return janela.getMaximiseButton() != nullptr; }, 30000));
    AmbienteWindows::esperarAte ([] { return false; }, 300);

    const auto antes = moldura (janela);
    ASSERT_FALSE (antes.barraNativa);
    ASSERT_EQ (antes.botoesVisiveis, 3);
    ASSERT_TRUE (antes.opcoesVisivel);

    const juce::KeyPress f11 (juce::KeyPress::F11Key), esc (juce::KeyPress::escapeKey);
    const juce::KeyPress ctrlF ('f', juce::ModifierKeys::ctrlModifier, 0);

    struct Caso { const char* nome; std::function<void()> entrar, sair; };
    const Caso casos[] = {
        { "F11, Esc", [&] { editor->keyPressed (f11); }, [&] { editor->keyPressed (esc); } },
        { "botao, botao", [&] { editor->botaoTelaCheia.triggerClick(); }, [&] { editor->botaoTelaCheia.triggerClick(); } },
        { "Ctrl+F, F11", [&] { editor->keyPressed (ctrlF); }, [&] { editor->keyPressed (f11); } },
    };

    // Under Wine on a loaded machine one turn of the message loop can take
    // seconds (a whole-display paint in software): every wait is for a state.
    const int espera = 30000;
    const auto telaInteira = [&]
    {
        const auto* tela = juce::Desktop::getInstance().getDisplays().getDisplayForRect (janela.getScreenBounds());
        return tela != nullptr && janela.getBounds() == tela->totalArea;
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        caso.entrar();
        ASSERT_TRUE (AmbienteWindows::esperarAte ([&] { return editor->estaEmTelaCheia(); }, espera));

        // After the refits: the whole display.
        EXPECT_TRUE (AmbienteWindows::esperarAte (telaInteira, espera)) << janela.getBounds().toString();
        AmbienteWindows::esperarAte ([] { return false; }, 600);

        caso.sair();
        ASSERT_TRUE (AmbienteWindows::esperarAte ([&] { return ! editor->estaEmTelaCheia(); }, espera));
        AmbienteWindows::esperarAte ([&] { return moldura (janela) == antes; }, espera);

        EXPECT_EQ (moldura (janela), antes);
        EXPECT_FALSE (editor->botaoTelaCheia.getToggleState());
    }

    // Kiosk mode ended by other means: the window comes back as it was all the same.
    editor->keyPressed (f11);
    ASSERT_TRUE (editor->estaEmTelaCheia());
    AmbienteWindows::esperarAte (telaInteira, espera);
    juce::Desktop::getInstance().setKioskModeComponent (nullptr);
    AmbienteWindows::esperarAte ([&] { return moldura (janela) == antes; }, espera);
    EXPECT_EQ (moldura (janela), antes);
    EXPECT_FALSE (editor->botaoTelaCheia.getToggleState());
}
