/*
 * Renders the pedal board into an image and checks single pixels or strips of it against the
 * colours the board should paint there. Each test builds a fixture with the pedals to install and
 * the chain to load, changes the board's or the processor's state directly where it needs to, and
 * draws again. Sample points come from the rectangles the board itself laid out, so they follow
 * the layout instead of fixed coordinates. Several tests keep an image from before the change as
 * the baseline for the one after it.
 */
#include "fixtures/FotoPedal.h"
#include "stage/AjudaMouseBoard.h"

using palco::CanvasTeste;
using palco::corProxima;
using palco::desenhar;
using palco::pixel;

namespace
{
    /** Left and right ends of the pixels brighter than limite (red channel) in
        the rows [topo, fim) inside the columns [x0, x1); -1, -1 when none. */
    std::pair<int, int> extensaoClara (const juce::Image& imagem, int topo, int fim, int x0, int x1, int limite)
    {
        // -1 means no hit yet. The left end needs the explicit test below, because jmin with -1
        // would stay at -1; the right end does not, as any column beats -1 in jmax.
        int esquerda = -1, direita = -1;

        for (int y = topo; y < fim; ++y)
            for (int x = x0; x < x1; ++x)
                if (imagem.getPixelAt (x, y).getRed() > limite)
                {
                    // Each row starts again at x0, so a later row can hold a bright pixel further
                    // left than the first hit; jmin is needed although x rises within a row.
                    esquerda = esquerda < 0 ? x : juce::jmin (esquerda, x);
                    direita = juce::jmax (direita, x);
                }

        return { esquerda, direita };
    }

    // Expected colour of a linear gradient at t, where 0 gives a and 1 gives b. From 0xff3a3b3e to
    // 0xff1b1c1e at t = 0.4, red goes from 58 towards 27 and lands near 46.
    juce::uint32 misturar (juce::uint32 a, juce::uint32 b, float t)
    {
        return juce::Colour (a).interpolatedWith (juce::Colour (b), t).getARGB();
    }
}

TEST (BoardViewPintura, QuadroVazioMostraMolduraJaquesETexto)
{
    struct Caso { const char* nome; bool comPedais; const char* titulo; const char* outro; };
    const Caso casos[] = {
        { "sem fichas de pedal", false, "Nenhum pedal instalado", "Monte o seu stompara" },
        { "com fichas de pedal", true, "Monte o seu stompara", "Nenhum pedal instalado" },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        // Must run before the fixture is built: pedals left in the user folder by an earlier case
        // or test would turn the "no sheets" case into the other one.
        AmbienteTeste::pastaPedaisUsuario().deleteRecursively();
        // Named lists, because a braced list cannot be an operand of the conditional operator, and
        // the array behind ganho must outlive the fixture's constructor call.
        std::initializer_list<const char*> nenhuma {}, ganho { "Ganho" };
        CanvasTeste t (caso.comPedais ? ganho : nenhuma, {});
        ASSERT_TRUE (t.instalados);
        auto& c = *t.canvas;
        const auto img = desenhar (c);
        const auto p = c.areaPedais;

        // The plate's gradient at its left border, the inner bed between the
        // first two rails, and the socket of each frame jack.
        const float yPlaca = p.getY() + 0.4f * p.getHeight();
        // A pixel is compared with the gradient at its centre, so the row is floored and half a
        // pixel added before it is turned into a fraction of the plate's height.
        EXPECT_TRUE (corProxima (pixel (img, p.getX() + 15, yPlaca),
                                 misturar (0xff3a3b3e, 0xff1b1c1e, (std::floor (yPlaca) + 0.5f - p.getY()) / p.getHeight())));
        EXPECT_TRUE (corProxima (pixel (img, p.getX() + 33, p.getY() + 12 + 28), 0xff070707, 1));
        EXPECT_TRUE (corProxima (pixel (img, c.jaqueEntrada.getCentreX(), c.jaqueEntrada.getCentreY()), 0xff101010, 1));
        EXPECT_TRUE (corProxima (pixel (img, c.jaqueSaida.getCentreX(), c.jaqueSaida.getCentreY()), 0xff101010, 1));

        // The title sits at the bottom of the upper half, as wide as its own text.
        const int meio = juce::roundToInt (p.getY() + p.getHeight() / 2);
        const auto [esquerda, direita] = extensaoClara (img, meio - 24, meio, (int) p.getX(), (int) p.getRight(), 0x90);
        ASSERT_GE (esquerda, 0) << "no title";
        const juce::Font fonte (18.0f, juce::Font::bold);
        // Both ends are inclusive, hence the + 1: columns 100 to 199 make 100 px.
        const float largura = (float) (direita - esquerda + 1);
        // The font's width is the text's advance, which includes the blank margins around the
        // glyphs, so the painted extent may differ by a few pixels.
        const float desvio = std::abs (largura - fonte.getStringWidthFloat (caso.titulo));
        EXPECT_LT (desvio, 5.0f);
        // The measured width must be nearer to the expected title than to the other by more than 5
        // px. This tells the two texts apart without reading any glyphs.
        EXPECT_LT (desvio + 5.0f, std::abs (largura - fonte.getStringWidthFloat (caso.outro))) << "the other title";
        EXPECT_NEAR ((esquerda + direita) / 2.0f, p.getCentreX(), 2.0f);

        // The help line is there, under the middle.
        const auto ajuda = extensaoClara (img, meio + 8, meio + 28, (int) p.getX() + 20, (int) p.getRight() - 20, 0x70);
        EXPECT_GE (ajuda.first, 0) << "no help line";
    }
}

TEST (BoardViewPintura, CartaoDesligadoEscurece)
{
    CanvasTeste t ({ "Ganho", "Inversor" }, { "ganho", "inversor" });
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    const auto r = c.cartoes[0].atual;
    const float px = r.getX() + 0.25f * r.getWidth(), py = r.getY() + 0.6f * r.getHeight();

    const auto ligado = pixel (desenhar (c), px, py);
    // The dimming is checked as a ratio with a tolerance of 2, so a dark point would pass even
    // undimmed. At 61, the lowest value allowed here, the expected drop is about 20.
    ASSERT_GT (juce::jmax (ligado.getRed(), ligado.getGreen(), ligado.getBlue()), 60) << "pick a point on the photo";
    EXPECT_TRUE (c.cartoes[0].fotoEmCache.isValid()) << "the photo is cached at the card's size";
    EXPECT_EQ (c.cartoes[0].fotoEmCache.getWidth(), juce::roundToInt (r.getWidth()));

    t.processador->cadeia[0]->ligado = false;
    const auto desligado = pixel (desenhar (c), px, py);
    // What remains of a channel under a black veil of alpha 82: about 0.678, so 200 becomes about
    // 136. The same factor holds for red, green and blue.
    const float k = 1.0f - 82.0f / 255.0f;
    EXPECT_NEAR (desligado.getRed(), ligado.getRed() * k, 2.0f);
    EXPECT_NEAR (desligado.getGreen(), ligado.getGreen() * k, 2.0f);
    EXPECT_NEAR (desligado.getBlue(), ligado.getBlue() * k, 2.0f);

    // The card being dragged is never dimmed, off or on.
    c.arrastando = true;
    c.indiceArrastado = 0;
    c.pega = {};
    c.pontoArrasto = { 400.0f, 60.0f };
    c.posicionarCartoes (false);
    const auto d = c.retanguloArrastado();
    const float dx = d.getX() + 0.25f * d.getWidth(), dy = d.getY() + 0.6f * d.getHeight();
    const auto arrastadoDesligado = pixel (desenhar (c), dx, dy);
    // Only the on/off flag changes between the two drawings, so exact equality is required at the
    // same point.
    t.processador->cadeia[0]->ligado = true;
    EXPECT_EQ (arrastadoDesligado, pixel (desenhar (c), dx, dy));
}

TEST (BoardViewPintura, VagaSemPluginEhCartaoCinza)
{
    // The grey card with the name and "não instalado": a slot without a
    // plug-in instance although its sheet has a photo, and an installed pedal
    // whose sheet has no valid photo.
    struct Caso { const char* nome; bool tiraPlugin; bool tiraFoto; };
    const Caso casos[] = {
        { "vaga sem plugin", true, false },
        { "ficha sem foto", false, true },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        CanvasTeste t ({ "Ganho", "Inversor" }, { "ganho", "inversor" });
        ASSERT_TRUE (t.instalados);
        auto& c = *t.canvas;
        const auto comFoto = desenhar (c);
        // Remembered because a refresh may lay the cards out again; the pixel comparison at the
        // end of the loop only holds if this card stayed in place.
        const auto outroAntes = c.cartoes[1].atual;
        ASSERT_TRUE (c.cartoes[0].foto.isValid());

        if (caso.tiraPlugin)
            t.processador->cadeia[0]->plugin.reset();

        if (caso.tiraFoto)
        {
            // The photo is cleared in the catalogue, and the card shows the change only after the
            // refresh. The animation then has to finish, so that the rectangle read below is the
            // final one.
            for (auto& ficha : t.processador->catalogo.pedais)
                if (ficha.id == "ganho")
                    ficha.foto = {};

            c.atualizar();
            t.animarAteParar();
            ASSERT_FALSE (c.cartoes[0].foto.isValid());
            // The plug-in is still there, so in this case the grey card can come only from the
            // missing photo.
            ASSERT_NE (c.cartoes[0].vaga->plugin, nullptr);
        }

        const auto img = desenhar (c);
        const auto r = c.cartoes[0].atual;

        const float fracao = 0.95f;
        const float py = r.getY() + fracao * r.getHeight();
        // Fraction of the gradient at the pixel's centre. For a card with its top at 100 and a
        // height of 200, py is 290 and the fraction is 190.5 / 200 = 0.9525.
        const float t95 = (std::floor (py) + 0.5f - r.getY()) / r.getHeight();
        EXPECT_TRUE (corProxima (pixel (img, r.getX() + 4, py), misturar (0xff4a4a4c, 0xff262628, t95)));
        // Control on the baseline: the photo is not already grey at this point, otherwise the
        // check above would prove nothing.
        EXPECT_FALSE (corProxima (pixel (comFoto, r.getX() + 4, py), misturar (0xff4a4a4c, 0xff262628, t95), 10));

        // "não instalado" in amber below the name; the other card keeps its photo.
        auto amber = [&img] (juce::Rectangle<float> area)
        {
            for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
                for (int x = (int) area.getX(); x < (int) area.getRight(); ++x)
                    if (const auto p = img.getPixelAt (x, y); p.getRed() > 170 && p.getGreen() > 110 && p.getBlue() < 100)
                        return true;
            return false;
        };

        // Looks at the bottom 38 % of the card, and the next check at its upper half. The 12 %
        // between them is left unchecked.
        EXPECT_TRUE (amber (r.withTrimmedTop (0.62f * r.getHeight())));
        EXPECT_FALSE (amber (r.withTrimmedBottom (0.5f * r.getHeight())));
        const auto outro = c.cartoes[1].atual;

        if (outro == outroAntes)
        {
            EXPECT_EQ (pixel (img, outro.getX() + 4, outro.getY() + 0.95f * outro.getHeight()),
                       pixel (comFoto, outro.getX() + 4, outro.getY() + 0.95f * outro.getHeight()));
        }
        else
        {
            EXPECT_TRUE (c.cartoes[1].foto.isValid());
        }
    }
}

TEST (BoardViewPintura, SeloDeCaminhoSoEntreDivisaoEJuncao)
{
    // The badge "A" or "B" under a card, only for an ordinary pedal after a
    // split with no merge between them, also when no merge follows.
    struct Caso
    {
        const char* nome;
        std::initializer_list<const char*> pedais;
        int caminhoB;                   // card set to path B, -1 for none
        std::vector<juce::uint32> selo; // the badge colour under each card, 0 for none
    };

    const juce::uint32 A = 0xffd2892e, B = 0xff2aa6b8;
    // In the last case the first pedal comes before the split and the splitter itself has no
    // badge, while the pedal after it gets A although no merge follows.
    const Caso casos[] = {
        { "entre divisao e juncao", { "divisor", "ganho", "juncao", "mono" }, -1, { 0, A, 0, 0 } },
        { "caminho B", { "divisor", "ganho", "juncao" }, 1, { 0, B, 0 } },
        { "sem juncao depois", { "divisor", "ganho" }, -1, { 0, A } },
        { "antes da divisao", { "ganho", "divisor", "mono" }, -1, { 0, 0, A } },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        CanvasTeste t ({ "Ganho", "Mono", "Divisor", "Juncao" }, caso.pedais);
        ASSERT_TRUE (t.instalados);
        auto& c = *t.canvas;
        ASSERT_EQ (c.cartoes.size(), caso.selo.size());

        // The path is set on the loaded chain before drawing. Cases with -1 leave it alone and so
        // cover the path a pedal has by default, A.
        if (caso.caminhoB >= 0)
            t.processador->definirCaminho (caso.caminhoB, 1);

        const auto img = desenhar (c);

        for (size_t i = 0; i < caso.selo.size(); ++i)
        {
            SCOPED_TRACE ((int) i);
            const auto r = c.cartoes[i].atual;
            // The light's area is taken to start 27 px left of the centre, and the badge is
            // sampled 40 px from the left edge. A 140 px card leaves 70 - 27 = 43 px and passes;
            // 134 px or less stops the test.
            ASSERT_GT (r.getWidth() / 2.0f - 27.0f, 40.0f) << "the footswitch's light must not reach the badge";
            const auto cor = pixel (img, r.getX() + 40.0f, r.getBottom() + 17.0f);

            // The tolerance is tight where a badge is expected and wide where none is, so that
            // even a faint or blended badge counts as present and fails the second check.
            if (caso.selo[i] != 0)
                EXPECT_TRUE (corProxima (cor, caso.selo[i], 12));
            else
                EXPECT_FALSE (corProxima (cor, A, 60) || corProxima (cor, B, 60)) << cor.toDisplayString (true);
        }
    }
}

TEST (BoardViewPintura, CartaoSobOMouseTemContornoECantoDeRemover)
{
    CanvasTeste t ({ "Ganho", "Inversor" }, { "ganho", "inversor" });
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    const auto semMouse = desenhar (c);
    c.cartaoSobMouse = 1;
    const auto img = desenhar (c);

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        const auto r = c.cartoes[(size_t) i].atual;
        const auto topo = pixel (img, r.getCentreX(), r.getY());
        const auto cruz = pixel (img, r.getRight() - 14, r.getY() + 14);

        if (i == c.cartaoSobMouse)
        {
            EXPECT_TRUE (corProxima (topo, 0xffffb43c, 40));
            // Taking the smallest channel demands a light, nearly neutral colour. The outline's
            // amber has a blue of only 60 and cannot pass for the cross.
            EXPECT_GT (juce::jmin (cruz.getRed(), cruz.getGreen(), cruz.getBlue()), 170) << "the white cross";
            EXPECT_NE (cruz, pixel (semMouse, r.getRight() - 14, r.getY() + 14));
        }
        else
        {
            EXPECT_LT (topo.getRed(), 90) << "a dark outline";
            EXPECT_EQ (cruz, pixel (semMouse, r.getRight() - 14, r.getY() + 14)) << "no remove corner";
        }
    }
}

TEST (BoardViewPintura, DicaDeSolturaSoParaCartaoSobreAGavetaEAmp)
{
    CanvasTeste t ({ "Ganho", "Mono", "AmpEsquerdo" }, { "ganho" });
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    const auto* pedal = t.processador->catalogo.encontrar ("mono");
    const auto* amp = t.processador->catalogo.encontrar ("amp-esquerdo");
    ASSERT_NE (pedal, nullptr);
    ASSERT_NE (amp, nullptr);

    struct Caso { const char* nome; bool cartao; const FichaPedal* ficha; bool sobreGaveta; int ampSoltura; bool dica; };
    // The order matters: the cases that drag the chain's card come first, because the first
    // library case empties the chain for the rest of the loop.
    const Caso casos[] = {
        { "cartao sobre o board", true, nullptr, false, -1, false },
        { "cartao sobre a gaveta", true, nullptr, true, -1, true },
        { "pedal da biblioteca", false, pedal, false, -1, false },
        { "pedal da biblioteca sobre a gaveta", false, pedal, true, -1, false },
        { "amp longe das vagas", false, amp, false, -1, true },
        { "amp sobre a vaga R", false, amp, false, 1, true },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);

        // The only chain card is the one dragged, or the chain is empty for a
        // library sheet: nothing else is drawn near the hint's line.
        if (! caso.cartao && ! t.processador->cadeia.empty())
        {
            t.processador->removerPedal (0);
            c.atualizar();
        }

        c.arrastando = true;
        // Index 0 drags the chain's card. A library sheet is dragged with index -1 and the sheet
        // pointer set instead.
        c.indiceArrastado = caso.cartao ? 0 : -1;
        c.fichaArrastada = caso.ficha;
        c.imagemArrastada = caso.ficha != nullptr ? caso.ficha->foto : juce::Image();
        c.aspectoArrastado = 0.6f;
        c.sobreBiblioteca = caso.sobreGaveta;
        c.ampSoltura = caso.ampSoltura;
        c.pega = {};
        c.pontoArrasto = { 300, 150 };

        const auto img = desenhar (c);
        const auto r = c.retanguloArrastado();
        int ambar = 0;

        // A strip of 20 rows just above the dragged rectangle, 60 px wider on each side because
        // the hint may be wider than the card.
        for (int y = juce::roundToInt (r.getY() - 22); y < juce::roundToInt (r.getY() - 2); ++y)
            for (int x = juce::roundToInt (r.getX() - 60); x < juce::roundToInt (r.getRight() + 60); ++x)
                if (const auto p = img.getPixelAt (x, y); p.getRed() > 200 && p.getGreen() > 130 && p.getBlue() < 100)
                    ++ambar;

        // Compares two booleans, so it fails both when a due hint is missing and when an undue one
        // shows. Up to 20 stray amber pixels count as no hint.
        EXPECT_EQ (ambar > 20, caso.dica) << ambar << " amber pixels";

        // The dragged card carries no control band: no footswitch under it.
        const auto pisante = pixel (img, r.getCentreX() + 2, r.getBottom() + 18);
        EXPECT_LT (pisante.getRed(), 0x80) << "no footswitch under the dragged card";
    }
}

TEST (BoardViewPintura, LuzDoPisanteFicaForaDoSeloEmCartaoEstreito)
{
    // A player must see whether a narrow pedal inside a split is on: its
    // footswitch light and the path badge are both drawn, neither over the other.
    const juce::uint32 A = 0xffd2892e;
    CanvasTeste t ({ "Ganho", "Divisor", "Juncao" }, { "divisor", "ganho", "juncao" });
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;

    for (float largura : { 90.0f, 96.0f, 104.0f, 118.0f, 130.0f, 145.0f, 160.0f })
    {
        SCOPED_TRACE (juce::String (largura) + " px");
        // Index 1 is the pedal between split and merge, the one card in this chain that carries a
        // badge.
        auto& cartao = c.cartoes[1];
        const juce::Rectangle<float> r (300.0f, 120.0f, largura, 1.5f * largura);
        // The width is forced on the card and the card is painted alone, without a layout pass
        // that could replace the rectangle.
        cartao.atual = cartao.alvo = r;
        cartao.vaga->ligado = true;

        juce::Image imagem (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        {
            juce::Graphics g (imagem);
            c.desenharCartao (g, cartao, r, false, false);
        }

        // The light sits 18.5 px left of the drawn footswitch's centre.
        const juce::Point<float> luz (r.getCentreX() + 2.0f - 9.5f - 9.0f, r.getBottom() + 18.0f);
        const auto corLuz = pixel (imagem, luz.x + 1.5f, luz.y + 1.5f);
        EXPECT_TRUE (corLuz.getRed() > 200 && corLuz.getGreen() < 110 && corLuz.getBlue() < 110)
            << "light " << corLuz.toDisplayString (true);

        const auto selo = BoardView::retanguloSeloCaminho (r);
        // The badge is grown by 3.25 px on every side, so the light's centre must keep at least
        // that distance, not merely lie outside the badge.
        EXPECT_FALSE (selo.expanded (3.25f).contains (luz));
        EXPECT_TRUE (corProxima (pixel (imagem, selo.getCentreX() - 7.0f, selo.getCentreY()), A, 12))
            << "badge " << pixel (imagem, selo.getCentreX() - 7.0f, selo.getCentreY()).toDisplayString (true);
    }
}

TEST (BoardViewPintura, CartaoMostraAFotoNovaDepoisDeAtualizarABiblioteca)
{
    // The maker ships a new photo of the same size; "↻ atualizar" reads it and
    // the card on the board must show it, not the photo it had rescaled before.
    palco::MouseTeste t ({ "Ganho" }, { "ganho" });
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    // Copying a juce::Image shares its reference-counted pixels, so the old photo stays readable
    // after the catalogue has loaded the new one.
    const auto velha = t.processador->catalogo.encontrar ("ganho")->foto;

    const auto pintarCartao = [&c]
    {
        juce::Image imagem (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (imagem);
        c.desenharCartao (g, c.cartoes[0], c.cartoes[0].atual, false, false);
        return imagem;
    };

    // Drawn only for its side effect: it fills the card's cache with the rescaled old photo, which
    // the later drawing must not reuse.
    pintarCartao();
    ASSERT_TRUE (c.cartoes[0].fotoEmCache.isValid());

    const auto arquivo = AmbienteTeste::pastaPedaisUsuario().getChildFile ("Ganho.vst3/Contents/Resources/stompara/foto.png");
    ASSERT_TRUE (arquivo.existsAsFile());
    // The new photo takes the old one's exact size, so a cache checked by size alone would still
    // look valid. The green body makes the two easy to tell apart.
    ASSERT_TRUE (FotoPedal::salvarPng (FotoPedal::desenharPedal ("Ganho Limpo", juce::Colour (0xff20c040),
                                                                 velha.getWidth(), velha.getHeight()), arquivo));
    t.processador->reescanearPedais();
    // The rescan alone is not enough: the photos have to be waited for before the sheet's image is
    // read.
    ASSERT_TRUE (t.processador->catalogo.esperarFotos());

    // Looked up again, since a pointer from before the rescan may no longer refer to a sheet in
    // the catalogue.
    const auto nova = t.processador->catalogo.encontrar ("ganho")->foto;
    ASSERT_EQ (nova.getBounds(), velha.getBounds());
    // Image equality compares the shared pixel data's identity, not its colours: the card must
    // hold the catalogue's own new image, and the test makes no refresh call of its own to get it
    // there.
    ASSERT_EQ (c.cartoes[0].foto, nova);

    const auto imagem = pintarCartao();
    const auto r = c.cartoes[0].atual;
    // Two limits with a gap between them: the card must be close to the new photo and clearly far
    // from the old one, so a picture about equally near to both fails.
    EXPECT_LT (palco::distanciaDaFoto (imagem, r, nova), 30.0) << "the new photo is on the card";
    EXPECT_GT (palco::distanciaDaFoto (imagem, r, velha), 60.0) << "and not the old one";
}
