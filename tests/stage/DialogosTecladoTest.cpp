#include "stage/AjudaPresets.h"

// Keys typed as a player types them: through the window's peer, which hands
// them to whatever has the keyboard focus and then up its parents.
namespace
{
    /** A standalone editor in a document window on the desktop. */
    struct Palco
    {
        using Janela = palco::JanelaDoEditor;

        Palco()
        {
            AmbienteTeste::bombearMensagens (100);
            janela->toFront (true);
            AmbienteTeste::esperarAte ([this] { return janela->isActiveWindow(); }, 10000);
        }

        ~Palco()
        {
            juce::Desktop::getInstance().setKioskModeComponent (nullptr);
            janela.reset();
            editor.reset();
            AmbienteTeste::bombearMensagens (50);
        }

        bool tecla (const juce::KeyPress& k)
        {
            auto* par = janela->getPeer();
            return par != nullptr && par->handleKeyPress (k);
        }

        void digitar (const juce::String& texto)
        {
            for (auto c : texto)
                tecla (juce::KeyPress ((int) c, 0, c));
        }

        /** Clicks "Salvar" on the bar and waits for the dialog to be modal. */
        juce::AlertWindow* abrirSalvar()
        {
            auto& barra = editor->barraPresets;

            for (auto* filho : barra.getChildren())
                if (auto* botao = dynamic_cast<juce::TextButton*> (filho))
                    if (botao->getButtonText() == "Salvar")
                        botao->triggerClick();

            AmbienteTeste::esperarAte ([&] { return barra.dialogo != nullptr && barra.dialogo->isCurrentlyModal (false); }, 10000);
            AmbienteTeste::bombearMensagens (50);
            return barra.dialogo.get();
        }

        /** The window's own focus going (another window, a menu) and coming
            back, as the window's peer reports them. */
        void perderFoco()  { if (auto* par = janela->getPeer()) par->handleFocusLoss(); }
        void ganharFoco()  { if (auto* par = janela->getPeer()) par->handleFocusGain(); }

        /** Opens the preset menu and picks "Salvar como..." with the arrow
            keys and Return, as a player does; the window loses its focus
            while the menu is up. Waits for the name dialog to be modal. */
        juce::AlertWindow* abrirSalvarComoPeloMenu()
        {
            auto& barra = editor->barraPresets;
            barra.mostrarMenu();
            perderFoco();

            // One preset listed, then "Board vazio" and "Salvar como...".
            for (int i = 0; i < 3; ++i)
                tecla (juce::KeyPress (juce::KeyPress::downKey));

            tecla (juce::KeyPress (juce::KeyPress::returnKey));
            AmbienteTeste::esperarAte ([&] { return barra.dialogo != nullptr && barra.dialogo->isCurrentlyModal (false); }, 10000);
            return barra.dialogo.get();
        }

        void esperarFechar()
        {
            AmbienteTeste::esperarAte ([this] { return editor->barraPresets.dialogo == nullptr; }, 10000);
            AmbienteTeste::bombearMensagens (50);
        }

        std::unique_ptr<CorvanaProcessor> processador = palco::processadorStandalone();
        std::unique_ptr<CorvanaEditor> editor = std::make_unique<CorvanaEditor> (*processador);
        std::unique_ptr<Janela> janela = std::make_unique<Janela> (*editor);
    };

    const juce::KeyPress retorno (juce::KeyPress::returnKey);
    const juce::KeyPress esc (juce::KeyPress::escapeKey);
    const juce::KeyPress f11 (juce::KeyPress::F11Key);
    const juce::KeyPress ctrlF ('f', juce::ModifierKeys::ctrlModifier, 0);
}

TEST (DialogosTeclado, NomeDoSalvarTemOFocoEODigitadoSubstituiONome)
{
    if (! palco::temTela())
        GTEST_SKIP() << "modal dialogs need a display";

    struct Caso { const char* atual; const char* digitado; };

    // Whatever the field starts with, typing replaces all of it.
    for (const auto c : { Caso { "", "Palco" }, Caso { "Ensaio", "Show de sexta" } })
    {
        SCOPED_TRACE (c.atual);
        Palco palco;
        auto& p = *palco.processador;
        p.nomePreset = c.atual;

        auto* d = palco.abrirSalvar();
        ASSERT_NE (d, nullptr);
        auto* campo = d->getTextEditor ("nome");
        ASSERT_NE (campo, nullptr);
        EXPECT_TRUE (campo->hasKeyboardFocus (false));
        EXPECT_EQ (campo->getHighlightedRegion(), juce::Range<int> (0, campo->getTotalNumChars()));

        palco.digitar (c.digitado);
        EXPECT_EQ (campo->getText(), juce::String (c.digitado));
        EXPECT_TRUE (palco.tecla (retorno));
        palco.esperarFechar();

        EXPECT_EQ (p.nomePreset, juce::String (c.digitado));
        EXPECT_TRUE (CorvanaProcessor::arquivoPreset (c.digitado).existsAsFile());
        EXPECT_FALSE (CorvanaProcessor::arquivoPreset ("Meu board").existsAsFile());
    }
}

TEST (DialogosTeclado, TelaCheiaNaoMudaSobUmDialogoModal)
{
    if (! palco::temTela())
        GTEST_SKIP() << "modal dialogs need a display";

    Palco palco;
    auto* d = palco.abrirSalvar();
    ASSERT_NE (d, nullptr);

    for (const auto& k : { f11, ctrlF })
    {
        SCOPED_TRACE (k.getTextDescription());
        palco.tecla (k);
        EXPECT_FALSE (palco.editor->estaEmTelaCheia());
        EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), nullptr);
        EXPECT_EQ (palco.editor->barraPresets.dialogo.get(), d);
    }

    // Escape still belongs to the dialog; once it is gone, F11 is the
    // editor's again.
    palco.tecla (esc);
    palco.esperarFechar();
    EXPECT_EQ (palco.editor->barraPresets.dialogo, nullptr);
    EXPECT_TRUE (CorvanaProcessor::listarPresets().isEmpty());

    EXPECT_TRUE (palco.tecla (f11));
    EXPECT_TRUE (palco.editor->estaEmTelaCheia());

    // The window's delayed refits run before the window goes.
    AmbienteTeste::bombearMensagens (500);
}

TEST (DialogosTeclado, NomeFicaNoCampoPorTodaRotaEFocoDaJanela)
{
    if (! palco::temTela())
        GTEST_SKIP() << "modal dialogs need a display";

    // perdeAntes: the window's focus goes before the dialog opens (the menu
    // takes it) and comes back once the dialog is up; oscila: it goes and
    // comes back again while the dialog is up; semEsperar: the keys come
    // before the framework has told anyone where the focus went.
    struct Caso { const char* nome; bool peloMenu, perdeAntes, oscila, semEsperar; };
    const Caso casos[] = {
        { "Salvar", false, false, false, false },
        { "Salvar, a janela perde e ganha o foco", false, false, true, false },
        { "Salvar, o foco volta depois de abrir", false, true, false, false },
        { "Salvar, o foco volta e ja digita", false, true, false, true },
        { "menu", true, true, false, false },
        { "menu, ja digita", true, true, false, true },
        { "menu, a janela perde e ganha o foco de novo", true, true, true, false },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        Palco palco;
        auto& p = *palco.processador;
        const auto antigo = presets::escrever ("Palco de sexta.corvset", "antigo");
        p.nomePreset = "Palco de sexta";

        // Where a click left the focus before the dialog: on the bar's button.
        auto& barra = palco.editor->barraPresets;
        barra.botaoSalvar.grabKeyboardFocus();
        ASSERT_TRUE (barra.botaoSalvar.hasKeyboardFocus (false));

        juce::AlertWindow* d = nullptr;

        if (c.peloMenu)
        {
            d = palco.abrirSalvarComoPeloMenu();
        }
        else
        {
            if (c.perdeAntes)
                palco.perderFoco();

            d = palco.abrirSalvar();
        }

        ASSERT_NE (d, nullptr);
        auto* campo = d->getTextEditor ("nome");
        ASSERT_NE (campo, nullptr);
        EXPECT_EQ (campo->getText(), juce::String ("Palco de sexta"));

        if (c.perdeAntes)
            palco.ganharFoco();

        if (c.oscila)
        {
            if (! c.semEsperar)
                AmbienteTeste::bombearMensagens (30);

            palco.perderFoco();
            palco.ganharFoco();
        }

        if (! c.semEsperar)
        {
            AmbienteTeste::bombearMensagens (50);
            EXPECT_TRUE (campo->hasKeyboardFocus (false));
        }

        palco.digitar ("Ensaio");
        EXPECT_EQ (campo->getText(), juce::String ("Ensaio"));
        EXPECT_TRUE (campo->hasKeyboardFocus (false));
        EXPECT_TRUE (palco.tecla (retorno));
        palco.esperarFechar();

        EXPECT_EQ (p.nomePreset, juce::String ("Ensaio"));
        EXPECT_TRUE (CorvanaProcessor::arquivoPreset ("Ensaio").existsAsFile());
        EXPECT_TRUE (antigo.loadFileAsString().contains ("marca=\"antigo\"")) << "the current preset was overwritten";

        CorvanaProcessor::pastaPresets().deleteRecursively();
    }
}
