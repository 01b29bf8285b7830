#include "stage/AjudaMouseBoard.h"

using palco::MouseTeste;
using R = juce::Rectangle<float>;
using P = juce::Point<float>;

namespace
{
    const std::initializer_list<const char*> variasFixtures { "Ganho", "Inversor", "Mono", "Divisor", "Juncao",
                                                              "AmpEsquerdo", "AmpDireito" };

    juce::MouseWheelDetails roda (float x, float y)
    {
        juce::MouseWheelDetails d;
        d.deltaX = x;
        d.deltaY = y;
        d.isReversed = false;
        d.isSmooth = false;
        d.isInertial = false;
        return d;
    }

    /** The row's width beyond the band, as the drawer must compute it: items
        78 px high, as wide as their photo's aspect (0.8 without one), 18 px apart. */
    float rolagemMaximaEsperada (const BoardView& c)
    {
        float soma = 0.0f;

        for (auto& item : c.itensBiblioteca)
        {
            const auto& foto = item.ficha->foto;
            soma += 78.0f * (foto.isValid() ? (float) foto.getWidth() / (float) foto.getHeight() : 0.8f) + 18.0f;
        }

        return juce::jmax (soma - 18.0f - (c.areaBiblioteca.getWidth() - 28.0f), 0.0f);
    }
}

TEST (BoardViewBiblioteca, AlturaETextoDaGaveta)
{
    struct Caso
    {
        const char* nome;
        std::initializer_list<const char*> fixtures;
        std::initializer_list<const char*> pedais;
        float alturaAberta;
        const char* texto;
    };

    const Caso casos[] = {
        { "com itens", { "Ganho", "Inversor", "AmpEsquerdo" }, { "ganho" }, 138.0f,
          "2 de 3 instalados fora do board  •  arraste para o board ou dê dois cliques" },
        { "nada instalado", {}, {}, 46.0f, "nenhum pedal instalado neste computador" },
        { "tudo no board", { "Ganho", "Inversor" }, { "ganho", "inversor" }, 46.0f,
          "todos os seus 2 itens instalados já estão no board" },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        AmbienteTeste::pastaPedaisUsuario().deleteRecursively();   // only this case's bundles
        MouseTeste t (caso.fixtures, caso.pedais);
        ASSERT_TRUE (t.instalados);
        auto& c = *t.canvas;

        EXPECT_EQ (c.textoContagemBiblioteca(), juce::String::fromUTF8 (caso.texto));
        EXPECT_EQ (c.areaBiblioteca, R (0.0f, 600.0f - caso.alturaAberta, 1280.0f, caso.alturaAberta));

        // The drawer button closes it to its 30 px bar and opens it again.
        const float palcoAberto = c.areaPalco.getHeight();
        t.clicar (c.botaoBiblioteca.getCentre());
        EXPECT_FALSE (c.bibliotecaAberta);
        EXPECT_EQ (c.areaBiblioteca, R (0.0f, 570.0f, 1280.0f, 30.0f));
        EXPECT_FLOAT_EQ (c.areaPalco.getHeight(), palcoAberto + caso.alturaAberta - 30.0f);
        EXPECT_EQ (c.botaoBiblioteca, R (1148.0f, 574.0f, 120.0f, 22.0f));

        for (auto& cartao : c.cartoes)
            EXPECT_EQ (cartao.atual, cartao.alvo) << "the cards jump to their places";

        t.clicar (c.botaoBiblioteca.getCentre());
        EXPECT_TRUE (c.bibliotecaAberta);
        EXPECT_FLOAT_EQ (c.areaBiblioteca.getHeight(), caso.alturaAberta);
        EXPECT_EQ (t.atualizacoes, 0);

        t.clicar (c.botaoAtualizar.getCentre());
        EXPECT_EQ (t.atualizacoes, 1);
        EXPECT_TRUE (c.bibliotecaAberta);
    }
}

TEST (BoardViewBiblioteca, ItensEmFilaComRolagemLimitada)
{
    MouseTeste t (variasFixtures, {}, 500, 600);
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    ASSERT_EQ (c.itensBiblioteca.size(), 7u);

    const float maxima = rolagemMaximaEsperada (c);
    ASSERT_GT (maxima, 100.0f);
    EXPECT_NEAR (c.rolagemMaxima, maxima, 1.0e-3f);

    // The row: 78 px high items, 18 px apart, starting at the band's left edge
    // moved by the scroll offset.
    const auto conferirFila = [&c]
    {
        float x = c.areaBiblioteca.getX() + 14.0f - c.rolagem;

        for (auto& item : c.itensBiblioteca)
        {
            EXPECT_NEAR (item.area.getX(), x, 1.0e-3f);
            EXPECT_FLOAT_EQ (item.area.getY(), c.areaBiblioteca.getY() + 38.0f);
            EXPECT_FLOAT_EQ (item.area.getHeight(), 78.0f);
            x = item.area.getRight() + 18.0f;
        }
    };

    conferirFila();

    struct Caso
    {
        float inicio;
        float dx, dy;
        float esperado;
    };

    const Caso casos[] = {
        { 0.0f, 0.0f, -0.1f, 40.0f },        // 400 px per wheel unit
        { 40.0f, 0.0f, 0.05f, 20.0f },
        { 0.0f, -0.2f, 0.1f, 80.0f },        // the larger amount wins: horizontal
        { 0.0f, 0.0f, -5.0f, maxima },       // never past the end
        { maxima, 0.0f, 5.0f, 0.0f },        // nor before the start
    };

    const auto dentro = c.areaBiblioteca.getCentre();

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (juce::String (caso.inicio) + " " + juce::String (caso.dx) + " " + juce::String (caso.dy));
        c.rolagem = caso.inicio;
        c.mouseWheelMove (t.evento (dentro, dentro), roda (caso.dx, caso.dy));
        EXPECT_NEAR (c.rolagem, caso.esperado, 1.0e-3f);
    }

    t.pintarGaveta();
    conferirFila();

    // Outside the drawer, or with the drawer closed, the wheel does nothing.
    c.rolagem = 10.0f;
    c.mouseWheelMove (t.evento ({ 100.0f, 100.0f }, { 100.0f, 100.0f }), roda (0.0f, -1.0f));
    EXPECT_FLOAT_EQ (c.rolagem, 10.0f);
    c.definirBibliotecaAberta (false);
    const auto barra = c.areaBiblioteca.getCentre();
    c.mouseWheelMove (t.evento (barra, barra), roda (0.0f, -1.0f));
    EXPECT_FLOAT_EQ (c.rolagem, 10.0f);
    c.definirBibliotecaAberta (true);
    t.pintarGaveta();

    // Fewer items: the next paint brings the offset back within the new range.
    c.rolagem = maxima;
    for (auto* id : { "ganho", "inversor", "mono", "divisor" })
        t.processador->adicionarPedal (id, 0);

    ASSERT_EQ (c.itensBiblioteca.size(), 3u);
    EXPECT_NEAR (c.rolagem, rolagemMaximaEsperada (c), 1.0e-3f);
    EXPECT_LT (c.rolagem, maxima);

    c.rolagem = -25.0f;
    t.pintarGaveta();
    EXPECT_FLOAT_EQ (c.rolagem, 0.0f);
}

TEST (BoardViewBiblioteca, TudoCabeSemRolagem)
{
    MouseTeste t (variasFixtures, {});
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    EXPECT_FLOAT_EQ (c.rolagemMaxima, 0.0f);

    const auto dentro = c.areaBiblioteca.getCentre();
    c.mouseWheelMove (t.evento (dentro, dentro), roda (0.0f, -1.0f));
    EXPECT_FLOAT_EQ (c.rolagem, 0.0f);
}

TEST (BoardViewBiblioteca, PinturaDosItens)
{
    MouseTeste t (variasFixtures, { "ganho" });
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    const auto mono = c.itensBiblioteca[(size_t) t.itemDe ("mono")].area;
    const auto amp = c.itensBiblioteca[(size_t) t.itemDe ("amp-esquerdo")].area;

    // Beyond the last item the drawer's background shows; its gradient runs
    // top to bottom, so one row has one colour.
    const auto fundo = [&c] (const juce::Image& img, float y) { return img.getPixelAt (c.getWidth() - 40, (int) y); };

    auto imagem = t.pintarGaveta();
    EXPECT_NE (imagem.getPixelAt ((int) mono.getCentreX(), (int) mono.getCentreY()), fundo (imagem, mono.getCentreY()));

    // Only the amplifier carries the amber "AMP" badge.
    const P marca (4.0f + 3.0f, 4.0f + 7.0f);
    EXPECT_EQ (imagem.getPixelAt ((int) (amp.getX() + marca.x), (int) (amp.getY() + marca.y)), juce::Colour (0xffffb43c));
    EXPECT_NE (imagem.getPixelAt ((int) (mono.getX() + marca.x), (int) (mono.getY() + marca.y)), juce::Colour (0xffffb43c));

    // The item being dragged out leaves its place empty.
    c.arrastando = true;
    c.fichaArrastada = c.itensBiblioteca[(size_t) t.itemDe ("mono")].ficha;
    imagem = t.pintarGaveta();
    EXPECT_EQ (imagem.getPixelAt ((int) mono.getCentreX(), (int) mono.getCentreY()), fundo (imagem, mono.getCentreY()));
    c.arrastando = false;
    c.fichaArrastada = nullptr;

    // A chain card over the drawer tints it amber.
    const float y = c.areaBiblioteca.getY() + 33.0f;   // under the buttons, above the items
    const auto antes = fundo (t.pintarGaveta(), y);
    c.sobreBiblioteca = true;
    c.indiceArrastado = 0;
    const auto tingido = fundo (t.pintarGaveta(), y);
    EXPECT_GT (tingido.getRed() - tingido.getBlue(), antes.getRed() - antes.getBlue() + 10) << tingido.toDisplayString (true);
}
