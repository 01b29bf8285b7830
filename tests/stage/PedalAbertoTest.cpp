/*
 * Checks the geometry and clicks of the page that opens one pedal slot, mostly against exact
 * pixels worked out by hand. A test builds a slot, gives it an in-process plug-in or none, hands
 * the raw pointer to a page and sets the page's bounds, which triggers the layout. Expected
 * rectangles are then compared in page coordinates. The slot is declared before the page, so it
 * outlives the page and the editor hosted there. Presses go straight to the mouse handler and
 * callbacks run at once, so no message loop is needed.
 */
#include "stage/AjudaPalco.h"
#include "stage/PedalAberto.h"
#include "stage/PluginDeTeste.h"
#include "engine/FichaPedal.h"

namespace
{
    /** A slot with an in-process plug-in whose editor is w x h (w <= 0: none,
        semPlugin: no plug-in at all). */
    std::unique_ptr<Slot> vagaCom (int w, int h, bool semPlugin = false)
    {
        auto vaga = palco::vaga ("pedal", true);
        vaga->nome = "Pedal Grande";
        // A width of 0 still creates a plug-in, one that offers no editor. That differs from
        // having no plug-in: the page shows another text for it, as the last test checks.
        if (! semPlugin)
            vaga->plugin = std::make_unique<PluginDeTeste> (w, h);
        return vaga;
    }
}

TEST (PedalAberto, CartaoInterruptorBotaoEEditorPeloTamanho)
{
    struct Caso
    {
        const char* nome;
        int W, H;            // page
        int w, h;            // hosted editor; w = 0: none
        juce::Rectangle<int> cartao;
        juce::Point<int> posicaoEditor;
    };

    // With an editor the card is w + 24 wide, at least 504, and h + 72 high, centred and cut to
    // the page. For 600 x 400 that gives 624 x 472 at ((1280 - 624) / 2, (684 - 472) / 2) = (328,
    // 106). The editor is centred across the card, 48 below its top: a 300 wide one in the 504
    // card sits at 388 + 102 = 490. Without an editor the height is 244.
    const Caso casos[] = {
        { "sem editor", 1280, 684, 0, 0, { 388, 220, 504, 244 }, {} },
        { "editor 600 x 400", 1280, 684, 600, 400, { 328, 106, 624, 472 }, { 340, 154 } },
        { "editor estreito fica no minimo de 504", 1280, 684, 300, 100, { 388, 256, 504, 172 }, { 490, 304 } },
        { "metades inteiras em tamanhos impares", 1001, 501, 601, 401, { 188, 14, 625, 473 }, { 200, 62 } },
        { "pagina menor que o cartao: preso no canto", 300, 200, 0, 0, { 0, 0, 300, 200 }, {} },
        { "editor maior que a pagina: centrado no cartao cortado", 700, 300, 900, 500, { 0, 0, 700, 300 }, { -100, 48 } },
        { "pagina vazia", 0, 0, 0, 0, { 0, 0, 0, 0 }, {} },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        auto vaga = vagaCom (c.w, c.h);
        PedalAberto pagina (vaga.get(), nullptr);
        // Fatal on purpose: the branch below reads the editor, so its presence has to match the
        // case first.
        ASSERT_EQ (pagina.editorPlugin != nullptr, c.w > 0);
        // The page's own offset of 116 must not show up in the results: the card is measured from
        // the page's corner, not the parent's.
        pagina.setBounds (0, 116, c.W, c.H);

        const auto cartao = pagina.retanguloCartao();
        EXPECT_EQ (cartao, c.cartao);
        EXPECT_EQ (pagina.retanguloInterruptor(), juce::Rectangle<int> (cartao.getRight() - 150, cartao.getY() + 8, 136, 32));
        EXPECT_EQ (pagina.botaoVoltar.getBounds(), juce::Rectangle<int> (cartao.getX() + 10, cartao.getY() + 9, 160, 30));

        if (pagina.editorPlugin != nullptr)
        {
            EXPECT_EQ (pagina.editorPlugin->getPosition(), c.posicaoEditor);
            EXPECT_EQ (pagina.editorPlugin->getWidth(), c.w);   // keeps its own size
            EXPECT_EQ (pagina.editorPlugin->getHeight(), c.h);
        }

        // Every size paints, with and without a sheet.
        FichaPedal ficha;
        ficha.descricao = "Ganho limpo";
        ficha.versao = "1.2";
        pagina.ficha = &ficha;
        // An empty page has no pixels to snapshot, so that case checks the layout alone.
        if (c.W > 0 && c.H > 0)
            pagina.createComponentSnapshot (pagina.getLocalBounds());
        // The sheet is declared after the page and dies before it, so the pointer is cleared while
        // both still exist.
        pagina.ficha = nullptr;
    }
}

TEST (PedalAberto, EditorQueMudaDeTamanhoLevaOCartaoJunto)
{
    auto vaga = vagaCom (600, 400);
    PedalAberto pagina (vaga.get(), nullptr);
    pagina.setBounds (0, 116, 1280, 684);
    ASSERT_EQ (pagina.retanguloCartao(), juce::Rectangle<int> (328, 106, 624, 472));

    // Resized from the plug-in's side, with no setBounds on the page and no messages pumped, so
    // the page has to react inside this call. The card lands at ((1280 - 824) / 2, (684 - 572) /
    // 2) = (228, 56), and the editor 12 right of and 48 below that corner.
    pagina.editorPlugin->setSize (800, 500);

    // B = 840, F = 824, A = 572: the card and the editor follow at once.
    EXPECT_EQ (pagina.retanguloCartao(), juce::Rectangle<int> (228, 56, 824, 572));
    EXPECT_EQ (pagina.editorPlugin->getBounds(), juce::Rectangle<int> (240, 104, 800, 500));
    EXPECT_EQ (pagina.botaoVoltar.getPosition(), juce::Point<int> (238, 65));
}

TEST (PedalAberto, CliqueNoInterruptorNoCartaoENoVeu)
{
    auto vaga = vagaCom (0, 0, true);
    PedalAberto pagina (vaga.get(), nullptr);
    pagina.setBounds (0, 116, 1280, 684);

    int voltas = 0, alternadas = 0;
    pagina.onVoltar = [&] { ++voltas; };
    pagina.onAlternar = [&] { ++alternadas; };

    // Card (388, 220, 504, 244); switch (742, 228, 136, 32).
    struct Caso { const char* nome; juce::Point<int> p; bool alterna; bool volta; };
    // Right and bottom edges are exclusive. The switch covers x 742 to 877 and y 228 to 259, so
    // (877, 259) toggles while (878, 240) belongs to the card, which swallows the press. The card
    // ends the same way at (891, 463), and x = 892 is already the veil, which asks to leave.
    const Caso casos[] = {
        { "canto de cima a esquerda do interruptor", { 742, 228 }, true, false },
        { "ultimo pixel do interruptor", { 877, 259 }, true, false },
        { "logo a direita do interruptor: cartao", { 878, 240 }, false, false },
        { "logo abaixo do interruptor: cartao", { 800, 260 }, false, false },
        { "meio do cartao", { 640, 342 }, false, false },
        { "ultimo pixel do cartao", { 891, 463 }, false, false },
        { "veu logo a direita do cartao", { 892, 300 }, false, true },
        { "veu acima do cartao", { 640, 219 }, false, true },
        { "veu no canto", { 2, 2 }, false, true },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        // The slot is shared by the cases and a toggle carries over into the next one, so the
        // expected state is relative to the one just before the press.
        const auto antes = vaga->ligado.load();
        voltas = alternadas = 0;

        palco::pressionar (pagina, c.p);

        EXPECT_EQ (vaga->ligado.load(), c.alterna ? ! antes : antes);
        EXPECT_EQ (alternadas, c.alterna ? 1 : 0);
        EXPECT_EQ (voltas, c.volta ? 1 : 0);
    }

    // The back button asks to leave the same way.
    voltas = 0;
    // Calls the handler directly, which also proves that one is set: an empty std::function would
    // throw here.
    pagina.botaoVoltar.onClick();
    EXPECT_EQ (voltas, 1);
    EXPECT_EQ (pagina.botaoVoltar.getButtonText(), juce::String::fromUTF8 ("◀  Voltar ao palco"));
    EXPECT_EQ (pagina.botaoVoltar.getName(), pagina.botaoVoltar.getButtonText());

    // Without callbacks nothing breaks.
    pagina.onVoltar = nullptr;
    pagina.onAlternar = nullptr;
    palco::pressionar (pagina, { 2, 2 });
    palco::pressionar (pagina, { 742, 228 });
    pagina.botaoVoltar.onClick();
}

TEST (PedalAberto, SemEditorOCartaoMostraOEstadoDaVaga)
{
    const auto naoInstalado = juce::String::fromUTF8 ("Este pedal não está instalado neste computador.\n"
                                                      "Os ajustes ficam guardados na sessão.");

    struct Caso { const char* nome; bool semPlugin; int w; const char* erro; bool temEditor; juce::String texto; };
    // The fixed text needs a missing plug-in. With a plug-in but no editor, the slot's error is
    // shown as it is, and an empty error gives an empty text.
    const Caso casos[] = {
        { "nao instalado", true, 0, "", false, naoInstalado },
        { "plugin sem editor, com erro", false, 0, "sem interface", false, "sem interface" },
        { "plugin sem editor, carregado bem", false, 0, "", false, {} },
        { "plugin com editor", false, 300, "", true, {} },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        auto vaga = vagaCom (c.w, 200, c.semPlugin);
        vaga->erro = c.erro;

        {
            // The inner block destroys the page before the slot is looked at again. With the page
            // still alive, the plug-in would rightly report an active editor below.
            PedalAberto pagina (vaga.get(), nullptr);
            EXPECT_EQ (pagina.editorPlugin != nullptr, c.temEditor);
            EXPECT_EQ (pagina.textoSemEditor(), c.texto);

            if (c.temEditor)
            {
                EXPECT_EQ (pagina.editorPlugin->getParentComponent(), &pagina);
                EXPECT_TRUE (pagina.editorPlugin->isVisible());
                // The plug-in has to know the very editor that the page owns, not a second one.
                EXPECT_EQ (vaga->plugin->getActiveEditor(), pagina.editorPlugin.get());
            }
        }

        // The page took its editor with it and released the plug-in's link.
        if (vaga->plugin != nullptr)
        {
            EXPECT_EQ (vaga->plugin->getActiveEditor(), nullptr);
        }
    }
}
