/*
 * Checks the page that shows one slot: where its card, switch, back button and hosted editor go,
 * what a press does in each area, which text replaces a missing editor, and how the title and
 * description share a row. Each test creates the slot before the page, because the page holds a
 * raw pointer to it and must be destroyed first. Layout and presses take effect without pumping
 * messages. Expected positions are in the page's own coordinates, so the 116 px offset given to
 * setBounds does not enter them.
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
        // Leaving the plug-in null is a different state from a plug-in without an editor: the page
        // shows another text for each.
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

    // The card is the editor plus 24 px across and 72 px down, at least 504 wide, centred and
    // limited to the page. For 600 x 400 that gives 624 x 472 at ((1280 - 624) / 2, (684 - 472) /
    // 2) = (328, 106). The editor is centred across the card, 48 px below its top: the 300 px one
    // starts at 388 + (504 - 300) / 2 = 490, the 900 px one at (700 - 900) / 2 = -100. Without an
    // editor the card is 504 x 244.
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
        // PluginDeTeste offers no editor for a width of 0, and the page must then hold a null
        // pointer rather than an empty component.
        ASSERT_EQ (pagina.editorPlugin != nullptr, c.w > 0);
        pagina.setBounds (0, 116, c.W, c.H);

        const auto cartao = pagina.retanguloCartao();
        EXPECT_EQ (cartao, c.cartao);
        // Both controls follow the card as it was really placed, the switch from its right edge
        // and the button from its left. A card cut to 700 px therefore has its switch at x = 700 -
        // 150 = 550.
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
        if (c.W > 0 && c.H > 0)
            pagina.createComponentSnapshot (pagina.getLocalBounds());
        // The sheet is declared after the page and so destroyed before it; the page must let go of
        // the pointer first.
        pagina.ficha = nullptr;
    }
}

TEST (PedalAberto, EditorQueMudaDeTamanhoLevaOCartaoJunto)
{
    auto vaga = vagaCom (600, 400);
    PedalAberto pagina (vaga.get(), nullptr);
    pagina.setBounds (0, 116, 1280, 684);
    ASSERT_EQ (pagina.retanguloCartao(), juce::Rectangle<int> (328, 106, 624, 472));

    // The resize comes from the hosted editor, as when a plug-in changes its own size, and the
    // page must lay itself out again within this call. The new card starts at ((1280 - 824) / 2,
    // (684 - 572) / 2) = (228, 56), which puts the back button at (228 + 10, 56 + 9).
    pagina.editorPlugin->setSize (800, 500);

    // B = 840, F = 824, A = 572: the card and the editor follow at once.
    EXPECT_EQ (pagina.retanguloCartao(), juce::Rectangle<int> (228, 56, 824, 572));
    EXPECT_EQ (pagina.editorPlugin->getBounds(), juce::Rectangle<int> (240, 104, 800, 500));
    EXPECT_EQ (pagina.botaoVoltar.getPosition(), juce::Point<int> (238, 65));
}

TEST (PedalAberto, CliqueNoInterruptorNoCartaoENoVeu)
{
    // With no plug-in the card has its fixed 504 x 244 size, so the press points below can be
    // written as constants.
    auto vaga = vagaCom (0, 0, true);
    PedalAberto pagina (vaga.get(), nullptr);
    pagina.setBounds (0, 116, 1280, 684);

    int voltas = 0, alternadas = 0;
    pagina.onVoltar = [&] { ++voltas; };
    pagina.onAlternar = [&] { ++alternadas; };

    // Card (388, 220, 504, 244); switch (742, 228, 136, 32).
    struct Caso { const char* nome; juce::Point<int> p; bool alterna; bool volta; };
    // Right and bottom edges are exclusive. The switch covers x 742 to 877 and y 228 to 259, so
    // 878 and 260 already belong to the card; the card ends at (891, 463), so x = 892 is veil.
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
        // The state carries over from case to case, so each press is compared with the value just
        // before it, not with a fixed one.
        const auto antes = vaga->ligado.load();
        voltas = alternadas = 0;

        // This calls the page's own mouseDown directly, with no hit test, so a child such as the
        // back button never receives the press.
        palco::pressionar (pagina, c.p);

        EXPECT_EQ (vaga->ligado.load(), c.alterna ? ! antes : antes);
        EXPECT_EQ (alternadas, c.alterna ? 1 : 0);
        EXPECT_EQ (voltas, c.volta ? 1 : 0);
    }

    // The back button asks to leave the same way.
    voltas = 0;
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
    // A missing plug-in gives the "not installed" text even with an empty error. A plug-in without
    // an editor shows the slot's error, which may be empty, and a hosted editor leaves no text at
    // all.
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
            // The page lives in an inner scope so that it is gone, with the slot still alive, when
            // the plug-in's active editor is checked afterwards.
            PedalAberto pagina (vaga.get(), nullptr);
            EXPECT_EQ (pagina.editorPlugin != nullptr, c.temEditor);
            EXPECT_EQ (pagina.textoSemEditor(), c.texto);

            if (c.temEditor)
            {
                EXPECT_EQ (pagina.editorPlugin->getParentComponent(), &pagina);
                EXPECT_TRUE (pagina.editorPlugin->isVisible());
                // The plug-in must know this editor as its active one, which JUCE records when the
                // editor is made through createEditorIfNeeded but not through a bare createEditor.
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

TEST (PedalAberto, TituloEDescricaoEntreOBotaoEOInterruptor)
{
    // The title and the description line share their row with the back button
    // and the switch: they stay centred over the card while they clear both,
    // else they are centred in the space between them, and cut there.
    const char* titulos[] = { "Eco", "Ganho Limpo", "Atraso de Fita", "Amplificador Direito",
                              "Amplificador Direito de Válvulas", "Pré-amplificador Valvulado de Três Canais com Equalizador" };
    const char* descricoes[] = { "Ganho", "Ganho estéreo limpo, sem cor.", "Atraso puro de 9000 amostras, sem realimentação.",
                                 "Pré-amplificador valvulado com equalização de três bandas, saída balanceada e simulador de caixa." };

    struct Pagina { int W, H, w; };     // page, hosted editor's width (0: none)
    // The two narrow pages squeeze the row. At 420 px the button ends at 170 and the switch starts
    // at 270, leaving 100 px; at 380 px only 60 px remain.
    const Pagina paginas[] = { { 1280, 700, 0 }, { 1280, 700, 600 }, { 1280, 700, 900 }, { 420, 400, 0 }, { 380, 400, 0 } };

    const auto pintar = [] (PedalAberto& p)
    {
        // Calling paint directly draws the page without its children, so neither the button nor
        // the hosted editor can cover text that runs beneath them.
        juce::Image imagem (juce::Image::ARGB, p.getWidth(), p.getHeight(), true);
        juce::Graphics g (imagem);
        p.paint (g);
        return imagem;
    };

    // Where two paintings differ, as a rectangle of pixels.
    const auto diferenca = [] (const juce::Image& a, const juce::Image& b)
    {
        // Stays empty while no pixel differs, which the caller treats as nothing drawn.
        juce::Rectangle<int> caixa;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    caixa = caixa.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : caixa.getUnion ({ x, y, 1, 1 });

        return caixa;
    };

    for (const auto& pg : paginas)
    {
        for (size_t i = 0; i < std::size (titulos); ++i)
        {
            const juce::String titulo = juce::String::fromUTF8 (titulos[i]);
            const juce::String descricao = juce::String::fromUTF8 (descricoes[i % std::size (descricoes)]);
            SCOPED_TRACE (juce::String (pg.W) + " px page, editor " + juce::String (pg.w) + ": \"" + titulo + "\"");

            auto vaga = vagaCom (pg.w, 300, pg.w <= 0);
            PedalAberto pagina (vaga.get(), nullptr);
            pagina.setBounds (0, 116, pg.W, pg.H);
            const auto cartao = pagina.retanguloCartao();
            const auto botao = pagina.botaoVoltar.getBounds();
            const auto interruptor = pagina.retanguloInterruptor();

            FichaPedal ficha;
            ficha.descricao = descricao;
            ficha.versao = "1.2";

            struct Linha
            {
                const char* nome;
                juce::String texto;
                juce::Font fonte;
                std::function<void (bool)> mostrar;
            };

            // Each entry can switch one line of text off and on: an empty name removes the title,
            // a null sheet the description. The fonts and the version suffix must match what the
            // page paints, since the expected widths are measured from them.
            const Linha linhas[] = {
                { "title", titulo, juce::Font (19.0f, juce::Font::bold), [&] (bool sim) { vaga->nome = sim ? titulo : juce::String(); } },
                { "description", descricao + juce::String::fromUTF8 ("  •  v1.2"), juce::Font (11.0f),
                  [&] (bool sim) { pagina.ficha = sim ? &ficha : nullptr; } },
            };

            for (const auto& linha : linhas)
            {
                SCOPED_TRACE (linha.nome);
                // Both lines are restored before one is hidden, so the two paintings differ only
                // by the line under test.
                vaga->nome = titulo;
                pagina.ficha = &ficha;
                linha.mostrar (false);
                const auto sem = pintar (pagina);
                linha.mostrar (true);
                const auto texto = diferenca (sem, pintar (pagina));

                ASSERT_FALSE (texto.isEmpty()) << "nothing drawn";
                // The 4 px limits are looser than the 8 px gaps used to choose the layout below,
                // which leaves room for glyph edges that stray outside the measured width.
                EXPECT_GE (texto.getX(), botao.getRight() + 4) << texto.toString() << " under the button " << botao.toString();
                EXPECT_LE (texto.getRight(), interruptor.getX() - 4) << texto.toString() << " under the switch " << interruptor.toString();

                const float largura = linha.fonte.getStringWidthFloat (linha.texto);
                const float centro = (float) cartao.getCentreX();
                const float livre = (float) (interruptor.getX() - botao.getRight());

                // The choice depends on the text width. With the 504 px card the button ends at
                // 558, the switch starts at 742 and the card's centre is 640. Text up to 2 * (640
                // - 566) = 148 px stays centred on the card; up to 184 - 16 = 168 px it moves to
                // the middle of the gap, 650; anything longer is cut.
                if (centro - largura / 2.0f >= (float) botao.getRight() + 8.0f && centro + largura / 2.0f <= (float) interruptor.getX() - 8.0f)
                {
                    // It fits where it always went: centred over the card, whole.
                    EXPECT_NEAR (texto.toFloat().getCentreX(), centro, 2.0f) << texto.toString();
                    // The painted pixels are compared with the font's advance width, which
                    // includes the space beside the outer letters, so the two match only within a
                    // few pixels.
                    EXPECT_NEAR ((float) texto.getWidth(), largura, 4.0f) << texto.toString();
                }
                else if (largura <= livre - 16.0f)
                {
                    // Whole, centred between the button and the switch.
                    EXPECT_NEAR (texto.toFloat().getCentreX(), (float) (botao.getRight() + interruptor.getX()) / 2.0f, 2.0f) << texto.toString();
                    // The full width shows that the line was moved and not shortened.
                    EXPECT_NEAR ((float) texto.getWidth(), largura, 4.0f) << texto.toString();
                }
                else if (livre > 40.0f)
                {
                    // Cut there, using the space but for less than a letter.
                    EXPECT_GT ((float) texto.getWidth(), livre - 16.0f - linha.fonte.getHeight()) << texto.toString();
                }
            }
        }
    }
}
