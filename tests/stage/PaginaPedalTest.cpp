/*
 * Opens the page of a pedal with a real hosted plug-in and checks who owns the plug-in's editor
 * from opening to closing. A plug-in has at most one active editor, so the page must release its
 * own on closing and leave alone one that another owner created. The tests also cover removing the
 * pedal under an open page, the placing of the editor in the card and the switch. All of them need
 * a display.
 */
#include "stage/AjudaPalco.h"
#include "stage/PluginDeTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    /** A board with the real "Ganho" fixture pedal and the stage open on it. */
    struct PalcoComPedal
    {
        PalcoComPedal()
        {
            // Installed before the processor is built, so that its scan finds the pedal. The
            // result is asserted in each test.
            instalado = FixturesPedais::instalarFixture ("Ganho").isDirectory();
            processador = palco::processadorPlugin();
            // Added before the editor exists, so the stage opens with the pedal already in slot 0.
            processador->adicionarPedal ("ganho", 0);
            editor = std::make_unique<CorvanaEditor> (*processador);
        }

        ~PalcoComPedal()
        {
            // The editor works on the processor and therefore goes first.
            editor.reset();
            processador.reset();
        }

        bool instalado = false;
        std::unique_ptr<CorvanaProcessor> processador;
        std::unique_ptr<CorvanaEditor> editor;
    };
}

TEST (PaginaPedal, RemoverOPedalFechaAPaginaAntesDeOSlotIr)
{
    if (! palco::temTela())
        GTEST_SKIP() << "a hosted plug-in's editor needs a display";

    PalcoComPedal b;
    ASSERT_TRUE (b.instalado);
    ASSERT_EQ (b.processador->cadeia.size(), 1u);
    auto* vaga = b.processador->cadeia[0].get();
    // If the plug-in did not load, the slot's own error text explains why.
    ASSERT_NE (vaga->plugin, nullptr) << vaga->erro;

    b.editor->abrirPedal (vaga);
    ASSERT_NE (b.editor->pedalAberto, nullptr);
    EXPECT_NE (b.editor->pedalAberto->editorPlugin, nullptr);
    EXPECT_EQ (vaga->plugin->getActiveEditor(), b.editor->pedalAberto->editorPlugin.get());
    EXPECT_FALSE (b.editor->boardView.palcoLivre);

    // The page holds an editor of the plug-in in this slot, so it must be closed before the slot
    // goes. The pointer vaga is not used after this call.
    b.processador->removerPedal (0);
    EXPECT_EQ (b.editor->pedalAberto, nullptr);
    EXPECT_TRUE (b.processador->cadeia.empty());
    // Whatever size the page needed, the window is back at its normal size.
    EXPECT_EQ (b.editor->getWidth(), 1280);
    EXPECT_EQ (b.editor->getHeight(), 800);
}

TEST (PaginaPedal, EditorDoPluginAbertoPorOutroDonoFicaComEle)
{
    if (! palco::temTela())
        GTEST_SKIP() << "a hosted plug-in's editor needs a display";

    PalcoComPedal b;
    ASSERT_TRUE (b.instalado);
    auto* vaga = b.processador->cadeia[0].get();
    ASSERT_NE (vaga->plugin, nullptr) << vaga->erro;

    // Someone else holds the plug-in's editor: the page opens without one and
    // never deletes it.
    std::unique_ptr<juce::AudioProcessorEditor> deOutro (vaga->plugin->createEditorIfNeeded());
    ASSERT_NE (deOutro, nullptr);

    b.editor->abrirPedal (vaga);
    ASSERT_NE (b.editor->pedalAberto, nullptr);
    EXPECT_EQ (b.editor->pedalAberto->editorPlugin, nullptr);

    // Without a plug-in editor the page needs 540 x 396: no growth.
    EXPECT_TRUE (b.editor->limitesAntes.isEmpty());

    b.editor->fecharPedalAberto();
    // Closing the page leaves the other owner's editor registered and alive.
    EXPECT_EQ (vaga->plugin->getActiveEditor(), deOutro.get());

    // The plug-in has to forget the editor before it is deleted, as JUCE expects from whoever owns
    // it.
    vaga->plugin->editorBeingDeleted (deOutro.get());
    deOutro.reset();
}

TEST (PaginaPedal, EditorDoPedalHospedadoNoCartaoEInterruptorNaVaga)
{
    if (! palco::temTela())
        GTEST_SKIP() << "a hosted plug-in's editor needs a display";

    PalcoComPedal b;
    ASSERT_TRUE (b.instalado);
    auto* vaga = b.processador->cadeia[0].get();
    ASSERT_NE (vaga->plugin, nullptr) << vaga->erro;

    b.editor->abrirPedal (vaga);
    auto* pagina = b.editor->pedalAberto.get();
    ASSERT_NE (pagina, nullptr);
    ASSERT_NE (pagina->editorPlugin, nullptr);
    EXPECT_NE (pagina->ficha, nullptr);   // the catalogue's sheet for "ganho"

    // The plug-in's own editor sits in the card, which fits inside the page.
    auto* ed = pagina->editorPlugin.get();
    const auto cartao = pagina->retanguloCartao();
    EXPECT_EQ (ed->getParentComponent(), pagina);
    EXPECT_TRUE (ed->isVisible());
    // Centred across the card and 48 below its top.
    EXPECT_EQ (ed->getPosition(), juce::Point<int> (cartao.getX() + cartao.getWidth() / 2 - ed->getWidth() / 2, cartao.getY() + 48));
    // An editor up to 480 wide gives the smallest card, 520 - 16 = 504. One of 600 gives 640 - 16
    // = 624.
    EXPECT_EQ (cartao.getWidth(), juce::jmax (520, ed->getWidth() + 40) - 16);
    // The 72 are the 48 above the editor and 24 below it.
    EXPECT_EQ (cartao.getHeight(), ed->getHeight() + 72);
    EXPECT_TRUE (pagina->getLocalBounds().contains (cartao));

    // The switch on the page flips the slot the audio thread reads.
    ASSERT_TRUE (vaga->ligado.load());
    const auto centro = pagina->retanguloInterruptor().getCentre();
    // Pressed twice, so the switch is seen to work in both directions and not only to turn the
    // pedal off.
    palco::pressionar (*pagina, centro);
    EXPECT_FALSE (vaga->ligado.load());
    palco::pressionar (*pagina, centro);
    EXPECT_TRUE (vaga->ligado.load());

    b.editor->fecharPedalAberto();
    // The page's editor was released, so the plug-in can create a new one the next time.
    EXPECT_EQ (vaga->plugin->getActiveEditor(), nullptr);
}
