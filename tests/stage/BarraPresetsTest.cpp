#include "stage/AjudaPresets.h"

namespace
{
    /** The menu as lines: "id text", "[x]" when ticked, "(off)" when disabled,
        "#" before a section header, "-" for a separator. */
    juce::StringArray linhasDoMenu (const juce::PopupMenu& menu)
    {
        juce::StringArray linhas;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
                linhas.add ("-");
            else if (item.isSectionHeader)
                linhas.add ("# " + item.text);
            else
                linhas.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " [x]" : "")
                            + (item.isEnabled ? "" : " (off)"));
        }

        return linhas;
    }

    /** How many pixels of the area are close to the amber accent. */
    int pixelsAmbar (const juce::Image& imagem, juce::Rectangle<int> area)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = imagem.getPixelAt (x, y);
                n += (c.getRed() > 200 && c.getGreen() > 130 && c.getGreen() < 200 && c.getBlue() < 100) ? 1 : 0;
            }

        return n;
    }

    juce::StringArray linhasBoard()
    {
        return { "-", "1 " + juce::String::fromUTF8 ("Board vazio (começar do zero)"), "2 Salvar como...",
                 "3 Abrir a pasta dos presets" };
    }
}

TEST (BarraPresets, NomeMarcaDeModificadoEExcluir)
{
    presets::Bancada b;
    auto& p = *b.processador;
    auto& barra = *b.barra;
    barra.setSize (470, 40);

    const auto pintar = [&barra]
    {
        juce::Image imagem (juce::Image::ARGB, 470, 40, true);
        juce::Graphics g (imagem);
        barra.paint (g);
        return imagem;
    };
    const juce::Rectangle<int> linhaNome (40, 17, 240, 23);

    // Until the first refresh "Excluir" is enabled; afterwards it follows the preset.
    EXPECT_TRUE (barra.botaoExcluir.isEnabled());
    barra.atualizar();
    EXPECT_FALSE (barra.botaoExcluir.isEnabled());
    EXPECT_EQ (barra.textoNome(), "sem preset");
    EXPECT_EQ (pixelsAmbar (pintar(), linhaNome), 0);

    ASSERT_TRUE (p.salvarPreset ("Ensaio"));
    barra.atualizar();
    EXPECT_EQ (barra.textoNome(), "Ensaio");
    EXPECT_TRUE (barra.botaoExcluir.isEnabled());
    EXPECT_GT (pixelsAmbar (pintar(), linhaNome), 20);

    // The board changes: the mark shows at the next refresh, not before.
    p.adicionarPedal ("fuzz", 0);
    EXPECT_EQ (barra.textoNome(), "Ensaio");
    barra.atualizar();
    EXPECT_EQ (barra.textoNome(), "Ensaio *");

    // Saved again: the name alone.
    barra.salvar ("Ensaio");
    EXPECT_EQ (barra.textoNome(), "Ensaio");
    EXPECT_FALSE (barra.mostraModificado);

    // A mark restored from the host counts too.
    p.marcadoModificado = true;
    barra.atualizar();
    EXPECT_EQ (barra.textoNome(), "Ensaio *");
}

TEST (BarraPresets, LayoutCortaDaDireitaParaAEsquerda)
{
    presets::Bancada b;
    auto& barra = *b.barra;

    struct Caso
    {
        int largura;
        juce::Rectangle<int> excluir, salvar, anterior, proximo, caixa;
    };

    // 470: room for everything, the box takes W - 204. 150: "›" and most of
    // "‹" are gone. 30: only part of "Excluir" is left.
    for (const auto& c : { Caso { 470, { 406, 6, 64, 28 }, { 336, 6, 64, 28 }, { 0, 6, 26, 28 }, { 300, 6, 26, 28 }, { 30, 6, 266, 28 } },
                           Caso { 150, { 86, 6, 64, 28 }, { 16, 6, 64, 28 }, { 0, 6, 6, 28 }, { 6, 6, 0, 28 }, { 10, 6, 0, 28 } },
                           Caso { 30, { 0, 6, 30, 28 }, { 0, 6, 0, 28 }, { 0, 6, 0, 28 }, { 0, 6, 0, 28 }, { 4, 6, 0, 28 } } })
    {
        SCOPED_TRACE (c.largura);
        barra.setSize (c.largura, 40);
        EXPECT_EQ (barra.botaoExcluir.getBounds(), c.excluir);
        EXPECT_EQ (barra.botaoSalvar.getBounds(), c.salvar);
        EXPECT_EQ (barra.botaoAnterior.getBounds(), c.anterior);
        EXPECT_EQ (barra.botaoProximo.getBounds(), c.proximo);
        EXPECT_EQ (barra.caixaPreset, c.caixa);
    }

    EXPECT_EQ (barra.botaoAnterior.getButtonText(), juce::String::fromUTF8 ("‹"));
    EXPECT_EQ (barra.botaoProximo.getTooltip(), juce::String::fromUTF8 ("Próximo preset"));
}

TEST (BarraPresets, MenuNaOrdemDaListaComOAtualMarcado)
{
    presets::Bancada b;
    auto& p = *b.processador;
    auto& barra = *b.barra;

    // No folder yet: the disabled placeholder, then the board commands.
    auto esperado = juce::StringArray { "# Presets do stompara", "99 nenhum preset salvo ainda (off)" };
    esperado.addArray (linhasBoard());
    EXPECT_EQ (linhasDoMenu (barra.construirMenu (CorvanaProcessor::listarPresets())), esperado);

    for (const auto* nome : { "Preset 10.corvset", "Preset 2.corvset", "preset 1.corvset" })
        presets::escrever (nome);

    struct Caso { const char* atual; int marcado; };

    // The tick needs the exact name: another letter case is no match.
    for (const auto c : { Caso { "Preset 2", 101 }, Caso { "preset 2", -1 }, Caso { "", -1 } })
    {
        SCOPED_TRACE (c.atual);
        p.nomePreset = c.atual;

        esperado = { "# Presets do stompara" };
        int id = 100;
        for (const auto* nome : { "preset 1", "Preset 2", "Preset 10" })
        {
            esperado.add (juce::String (id) + " " + nome + (id == c.marcado ? " [x]" : ""));
            ++id;
        }
        esperado.addArray (linhasBoard());

        EXPECT_EQ (linhasDoMenu (barra.construirMenu (CorvanaProcessor::listarPresets())), esperado);
    }
}

TEST (BarraPresets, EscolhaDoMenuCarregaDaListaMostrada)
{
    presets::Bancada b;
    auto& p = *b.processador;

    presets::escrever ("A.corvset");
    presets::escrever ("B.corvset");
    const auto mostrada = CorvanaProcessor::listarPresets();

    // A preset that sorts first arrives while the menu is open: item 101 is
    // still B, as shown.
    presets::escrever ("0 novo.corvset");
    b.barra->respostaMenu (mostrada) (101);
    EXPECT_EQ (p.nomePreset, "B");

    // Dismissed, unknown ids and ids beyond the shown list: nothing.
    for (const int id : { 0, 4, 99, 102, -1 })
    {
        SCOPED_TRACE (id);
        b.barra->respostaMenu (mostrada) (id);
        EXPECT_EQ (p.nomePreset, "B");
    }

    // The empty board, asked for from the menu (the chain is empty: no question).
    b.barra->respostaMenu (mostrada) (1);
    EXPECT_TRUE (p.nomePreset.isEmpty());
    EXPECT_EQ (b.barra->dialogo, nullptr);

    // A result that comes after the bar is gone does nothing.
    auto resposta = b.barra->respostaMenu (mostrada);
    auto carregar = b.barra->acaoCarregarPreset (mostrada[0]);
    b.barra.reset();
    resposta (100);
    carregar();
    EXPECT_TRUE (p.nomePreset.isEmpty());
}

TEST (BarraPresets, SetasDaoAVoltaNaOrdemNatural)
{
    presets::Bancada b;
    auto& p = *b.processador;
    auto& barra = *b.barra;

    // Empty folder: the arrows do nothing.
    p.nomePreset = "Solto";
    barra.botaoProximo.onClick();
    barra.botaoAnterior.onClick();
    EXPECT_EQ (p.nomePreset, "Solto");

    for (const auto* nome : { "Preset 10.corvset", "Preset 2.corvset", "preset 1.corvset" })
        presets::escrever (nome);

    struct Caso { const char* atual; int direcao; const char* esperado; };

    for (const auto c : { Caso { "preset 1", +1, "Preset 2" },
                          Caso { "Preset 2", +1, "Preset 10" },
                          Caso { "Preset 10", +1, "preset 1" },   // wraps at the end
                          Caso { "preset 1", -1, "Preset 10" },   // and at the start
                          Caso { "", +1, "preset 1" },
                          Caso { "", -1, "Preset 10" },
                          Caso { "Apagado", +1, "preset 1" },     // current file gone
                          Caso { "PRESET 2", -1, "Preset 10" } }) // case differs: not found
    {
        SCOPED_TRACE (juce::String (c.atual) + " " + juce::String (c.direcao));
        p.nomePreset = c.atual;
        (c.direcao > 0 ? barra.botaoProximo : barra.botaoAnterior).onClick();
        EXPECT_EQ (p.nomePreset, c.esperado);
        EXPECT_EQ (barra.dialogo, nullptr);
    }

    // A single preset: both arrows reload it.
    for (const auto* nome : { "Preset 10.corvset", "Preset 2.corvset" })
        CorvanaProcessor::pastaPresets().getChildFile (nome).deleteFile();

    for (auto* seta : { &barra.botaoProximo, &barra.botaoAnterior })
    {
        p.nomePreset = "preset 1";
        p.marcadoModificado = true;
        seta->onClick();
        EXPECT_EQ (p.nomePreset, "preset 1");
        EXPECT_FALSE (p.marcadoModificado);
    }
}

TEST (BarraPresets, SoOCliqueDentroDaCaixaAbreOMenu)
{
    if (! palco::temTela())
        GTEST_SKIP() << "pop-up menus need a display";

    presets::Bancada b (true);
    auto& barra = *b.barra;
    presets::escrever ("A.corvset");

    const auto clicar = [&barra] (float x, float y)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 0.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &barra, &barra, juce::Time::getCurrentTime(), { x, y },
                                  juce::Time::getCurrentTime(), 1, false);
        barra.mouseDown (e);
        // Checked at once: on a bare X server the menu may lose the focus
        // and close by itself a moment later.
        const auto abriu = juce::PopupMenu::dismissAllActiveMenus();
        AmbienteTeste::bombearMensagens (50);
        return abriu;
    };

    // The box is (30, 6, 266, 28): its left and top edges count, the right
    // and bottom ones do not; above it, within its width, is no click on it.
    struct Caso { float x, y; bool abre; };
    for (const auto c : { Caso { 30.0f, 6.0f, true }, Caso { 150.0f, 20.0f, true }, Caso { 296.0f, 20.0f, false },
                          Caso { 150.0f, 34.0f, false }, Caso { 150.0f, 2.0f, false } })
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        EXPECT_EQ (clicar (c.x, c.y), c.abre);
    }

    // Dismissed: nothing was loaded.
    EXPECT_TRUE (b.processador->nomePreset.isEmpty());
}
