#include "stage/AjudaPalco.h"
#include "stage/AjudaPainelMidi.h"
#include "stage/MenuAmp.h"
#include "stage/VisualStompara.h"

// What a shown menu paints, read from its window: a menu takes the colours of
// the component it opens from only if it is given them.
namespace
{
    /** The menu windows on the desktop. */
    std::vector<juce::Component*> janelasDeMenu()
    {
        std::vector<juce::Component*> janelas;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
                janelas.push_back (c);

        return janelas;
    }

    /** How many pixels of the window's painting are exactly this colour. */
    int pixelsDaCor (juce::Component& janela, juce::uint32 cor)
    {
        const auto imagem = janela.createComponentSnapshot (janela.getLocalBounds(), true, 1.0f);
        const juce::Image::BitmapData dados (imagem, juce::Image::BitmapData::readOnly);
        int n = 0;

        for (int y = 0; y < dados.height; ++y)
            for (int x = 0; x < dados.width; ++x)
                if (dados.getPixelColour (x, y).getARGB() == cor)
                    ++n;

        return n;
    }
}

TEST (CoresDosMenus, CadaMenuDoPalcoPintaAsCoresDoPalco)
{
    if (! palco::temTela())
        GTEST_SKIP() << "pop-up menus need a display";

    using Cores = VisualStompara::Cores;

    struct Rota { const char* nome; std::function<void (CorvanaEditor&)> abrir; };
    const Rota rotas[] = {
        { "presets", [] (CorvanaEditor& e) { e.barraPresets.mostrarMenu(); } },
        { "canais", [] (CorvanaEditor& e) { e.mostrarMenuCanais(); } },
        { "interfaces do aviso", [] (CorvanaEditor& e)
          {
              e.avisoEntrada.mostrar ({}, { "Interface A", "Interface B" }, false);
              e.avisoEntrada.botaoPrincipal.onClick();
          } },
        { "pedal", [] (CorvanaEditor& e) { e.boardView.mostrarMenuPedal (0); } },
        { "amplificador", [] (CorvanaEditor& e) { mostrarMenuAmp (e.processador, 0, &e.cadeiaStrip, {}, {}); } },
        { "tap", [] (CorvanaEditor& e)
          {
              e.botaoTap.mouseDown (palcoMidi::pressao (e.botaoTap, { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier));
          } },
    };

    auto p = palco::processadorPlugin();
    p->cadeia.push_back (palco::vaga ("ganho", true));
    p->amps[0] = palco::vaga ("amp", true);
    p->avisarBoardMudou();

    auto editor = std::make_unique<CorvanaEditor> (*p);
    editor->setSize (1280, 800);
    editor->addToDesktop (0);
    editor->setVisible (true);
    AmbienteTeste::bombearMensagens (50);

    for (const auto& rota : rotas)
    {
        SCOPED_TRACE (rota.nome);
        juce::PopupMenu::dismissAllActiveMenus();
        AmbienteTeste::bombearMensagens (30);

        rota.abrir (*editor);
        const auto janelas = janelasDeMenu();
        ASSERT_EQ (janelas.size(), 1u);
        auto& janela = *janelas.front();

        // Checked at once: on a bare X server a menu may close by itself a
        // moment later. The down arrow lights the first item that can be chosen.
        const auto area = janela.getWidth() * janela.getHeight();
        EXPECT_GT (pixelsDaCor (janela, Cores::fundoMenu), area / 3);
        EXPECT_EQ (pixelsDaCor (janela, Cores::destaqueMenu), 0);

        ASSERT_NE (editor->getPeer(), nullptr);
        editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        EXPECT_GT (pixelsDaCor (janela, Cores::destaqueMenu), janela.getWidth() * 10);

        // Nothing of the framework's own menu colours is left.
        for (const auto padrao : { 0xff323e44u, 0xff181f22u })
            EXPECT_EQ (pixelsDaCor (janela, padrao), 0) << juce::String::toHexString ((int) padrao);
    }

    juce::PopupMenu::dismissAllActiveMenus();
    AmbienteTeste::bombearMensagens (100);
    editor.reset();
    AmbienteTeste::bombearMensagens (50);
}
