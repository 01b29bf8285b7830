/*
 * Paints BoardView canvases into memory images and compares the results pixel by pixel. Every test
 * follows one order: paint first, so that the canvas has something to keep, then change the state,
 * paint again and compare. The first test compares with a second canvas built after the change on
 * the same processor. The other two record the area the canvas asks to repaint, paint that area
 * over the earlier frame and compare the result with a full frame. Each case builds its own board,
 * so no case inherits another's cards or catalogue.
 */
#include <functional>

#include "fixtures/FotoPedal.h"
#include "stage/AjudaMouseBoard.h"
#include "support/EsperaMensagens.h"
#include "support/VigiaRepintura.h"

// The canvas keeps what it painted between frames. These cases check that a
// frame after a change looks exactly like the first frame of a canvas that
// never saw the state before it, and that the areas a glide asks to repaint
// hold every pixel that moved.

using palco::CanvasTeste;

namespace
{
    // Atraso64 is installed but is not among the pedals placed below, so a case can change its
    // photo as a drawer item.
    const std::initializer_list<const char*> fixturesQuadro { "Divisor", "Ganho", "Inversor", "Juncao", "Atraso64",
                                                              "AmpEsquerdo", "AmpDireito" };
    // The order matters: the cases address cards by index, so 1 is "ganho" and 2 is "inversor",
    // the two between the splitter and the merger.
    const std::initializer_list<const char*> pedaisQuadro { "divisor", "ganho", "inversor", "juncao" };

    /** The canvas painted at pixel scale escala into an image of its size
        times escala; with area, only that part of base is painted anew. */
    juce::Image pintarEm (BoardView& c, float escala, const juce::Image& base = {}, juce::Rectangle<int> area = {})
    {
        // These sizes serve a fresh image; a base keeps its own, so it must have been painted at
        // the same escala.
        const int w = juce::roundToInt ((float) c.getWidth() * escala), h = juce::roundToInt ((float) c.getHeight() * escala);
        // An Image is a shared handle, so without createCopy the painting would also alter the
        // caller's earlier frame, which is compared again later.
        juce::Image imagem = base.isValid() ? base.createCopy()
                                            : juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g (imagem);
        g.addTransform (juce::AffineTransform::scale (escala));

        // As the window does it: what lies behind the canvas (here nothing) is
        // painted first in the area, then the canvas over it.
        if (! area.isEmpty())
        {
            // clear() works in image pixels and ignores the transform of g, so the area is scaled
            // by hand and rounded outwards: x from 3 to 8 at 1.5x is 4.5 to 12, cleared from 4 to
            // 12.
            imagem.clear ((area.toFloat() * escala).getSmallestIntegerContainer());
            // The clip is given in canvas units because the scale is already on g. With an empty
            // area there is no clip, and the whole canvas is painted.
            g.reduceClipRegion (area);
        }

        c.paint (g);
        return imagem;
    }

    /** Pixels whose channels differ by more than 2 between the images, and the
        first of them. */
    int pixelsDiferentes (const juce::Image& a, const juce::Image& b, juce::String* primeiro = nullptr,
                          juce::Rectangle<int> fora = {})
    {
        // The loops walk the bounds of a, so both images are expected to have the same size.
        int n = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                // fora is in image pixels; the default empty rectangle contains no point, so
                // nothing is skipped.
                if (fora.contains (x, y))
                    continue;

                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

                // The channels are promoted to int, so a difference may go negative before abs:
                // 100 against 102 passes, 100 against 103 counts.
                if (std::abs (p.getRed() - q.getRed()) > 2 || std::abs (p.getGreen() - q.getGreen()) > 2
                    || std::abs (p.getBlue() - q.getBlue()) > 2 || std::abs (p.getAlpha() - q.getAlpha()) > 2)
                {
                    // The increment comes first in the condition so that it runs for every
                    // differing pixel, even when the caller wants no text.
                    if (n++ == 0 && primeiro != nullptr)
                        *primeiro = juce::Point<int> (x, y).toString() + ": " + p.toDisplayString (true) + " vs "
                                  + q.toDisplayString (true);
                }
            }

        return n;
    }

    /** A board with a split/merge pair, an amplifier and drawer items. */
    struct QuadroTeste : CanvasTeste
    {
        QuadroTeste() : CanvasTeste (fixturesQuadro, pedaisQuadro)
        {
            processador->definirAmp (0, "amp-esquerdo");
            // The amplifier is set after the base has built the canvas, so the canvas is brought
            // up to date and its cards placed before the first paint.
            canvas->atualizar();
            canvas->posicionarCartoes (false);
        }

        /** A canvas that never painted, on the same processor, with the cards
            where the tested canvas has them now. */
        std::unique_ptr<BoardView> canvasNovo (const std::function<void (BoardView&)>& ajustar = {}) const
        {
            auto novo = std::make_unique<BoardView> (*processador);
            novo->setSize (canvas->getWidth(), canvas->getHeight());
            novo->posicionarCartoes (false);

            // Runs before the positions are copied: a card moved by ajustar still ends exactly
            // where the tested canvas has it, while a photo or hover state set here stays.
            if (ajustar)
                ajustar (*novo);

            for (size_t i = 0; i < novo->cartoes.size() && i < canvas->cartoes.size(); ++i)
            {
                novo->cartoes[i].atual = canvas->cartoes[i].atual;
                novo->cartoes[i].alvo = canvas->cartoes[i].alvo;
            }

            return novo;
        }
    };

    // Keeps the size of the old photo, so that only the content tells them apart; the minimum of 1
    // covers a photo with no pixels.
    juce::Image fotoDeOutraCor (const juce::Image& velha, juce::Colour cor)
    {
        return FotoPedal::desenharPedal ("Outra", cor, juce::jmax (1, velha.getWidth()), juce::jmax (1, velha.getHeight()));
    }

    // Looks among the pedals, then the amplifiers, and returns the catalogue's own entry, so a
    // caller can replace its photo in place; nullptr when the id is in neither.
    FichaPedal* fichaDoCatalogo (CorvanaProcessor& p, const juce::String& id)
    {
        for (auto& f : p.catalogo.pedais)
            if (f.id == id)
                return &f;

        for (auto& f : p.catalogo.amps)
            if (f.id == id)
                return &f;

        return nullptr;
    }
}

TEST (BoardViewQuadro, QuadroDepoisDeUmaMudancaEhOdeUmCanvasNovo)
{
    struct Caso
    {
        const char* nome;
        std::function<void (CorvanaProcessor&)> noProcessador;   // applied once
        std::function<void (BoardView&)> naTela;                  // applied to both canvases
        // escalaAntes is for the frames before the change, escalaDepois for the two compared.
        // Different values check that nothing kept at one pixel scale shows up at the other.
        float escalaAntes = 1.0f, escalaDepois = 1.0f;
    };

    const auto nada = [] (CorvanaProcessor&) {};
    const auto igual = [] (BoardView&) {};

    const Caso casos[] = {
        { "nada muda", nada, igual },
        { "nada muda, em 2x", nada, igual, 2.0f, 2.0f },
        { "a escala passa de 1x a 2x", nada, igual, 1.0f, 2.0f },
        { "a escala passa de 2x a 1x", nada, igual, 2.0f, 1.0f },
        { "pedal desligado", [] (CorvanaProcessor& p) { p.cadeia[1]->ligado.store (false); }, igual },
        { "pedal desligado, em 2x", [] (CorvanaProcessor& p) { p.cadeia[2]->ligado.store (false); }, igual, 2.0f, 2.0f },
        { "caminho trocado", [] (CorvanaProcessor& p) { p.definirCaminho (1, 1 - p.caminhoDe (1)); }, igual },
        { "foto nova no cartao", nada,
          [] (BoardView& c) { static const auto nova = fotoDeOutraCor (c.cartoes[1].foto, juce::Colour (0xff30d050));
                              // naTela runs on both canvases; the static makes the second call
                              // reuse the image drawn by the first.
                              c.cartoes[1].foto = nova; } },
        { "cartao noutro lugar e tamanho", nada,
          [] (BoardView& c) { c.cartoes[2].atual = c.cartoes[2].alvo.reduced (6.0f).translated (-40.5f, 12.25f); } },
        { "cartao sob o mouse", nada, [] (BoardView& c) { c.cartaoSobMouse = 1; c.sobreRemover = true; } },
        { "alca sob o mouse", nada, [] (BoardView& c) { c.cartaoSobMouse = 2; c.sobreAlca = true; } },
        { "amplificador desligado", [] (CorvanaProcessor& p) { p.amps[0]->ligado.store (false); }, igual },
        { "amplificador sob o mouse", nada, [] (BoardView& c) { c.ampSobMouse = 0; } },
        { "foto nova do amplificador",
          [] (CorvanaProcessor& p) { auto* f = fichaDoCatalogo (p, "amp-esquerdo");
                                     // The photo changes in the catalogue, at the same size, and
                                     // the canvas is not told: the next paint has to pick it up by
                                     // itself.
                                     f->foto = FotoPedal::desenharAmp ("Outro", juce::Colour (0xff2050e0),
                                                                       f->foto.getWidth(), f->foto.getHeight()); },
          igual },
        { "foto nova na gaveta",
          [] (CorvanaProcessor& p) { auto* f = fichaDoCatalogo (p, "atraso-64");
                                     f->foto = fotoDeOutraCor (f->foto, juce::Colour (0xffe02020)); },
          igual },
        { "item da gaveta sob o mouse", nada, [] (BoardView& c) { c.itemSobMouse = 0; } },
        { "gaveta rolada", nada, [] (BoardView& c) { c.rolagem = 60.0f; } },
        { "gaveta fechada", nada, [] (BoardView& c) { c.definirBibliotecaAberta (false); } },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        QuadroTeste t;
        ASSERT_TRUE (t.instalados);
        ASSERT_EQ (t.canvas->cartoes.size(), 4u);
        auto& c = *t.canvas;

        pintarEm (c, caso.escalaAntes);
        // The second paint runs with whatever the first one kept, so the change meets a canvas
        // already in its steady state.
        pintarEm (c, caso.escalaAntes);

        // Not repeated for the new canvas, which shares this processor: swapping the path with 1 -
        // caminho turns 0 into 1, and a second call would turn it back to 0.
        caso.noProcessador (*t.processador);
        caso.naTela (c);
        const auto depois = pintarEm (c, caso.escalaDepois);

        auto novo = t.canvasNovo (caso.naTela);
        const auto esperado = pintarEm (*novo, caso.escalaDepois);

        juce::String onde;
        // The comparison fills onde before the failure message is put together.
        EXPECT_EQ (pixelsDiferentes (depois, esperado, &onde), 0) << "first at " << onde;
    }
}

TEST (BoardViewQuadro, PassoDoDeslizeRepintaTudoQueMudou)
{
    struct Caso { const char* nome; int cartao; float dx, dy, encolher; };
    const Caso casos[] = {
        { "um cartao do meio desliza", 1, -160.0f, 70.0f, 0.0f },
        { "o primeiro cartao desliza (cabo da entrada)", 0, 120.0f, 40.0f, 0.0f },
        { "o ultimo cartao desliza (cabo da saida)", 3, -200.0f, -30.0f, 0.0f },
        { "um cartao cresce", 2, 0.0f, 0.0f, 30.0f },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        QuadroTeste t;
        ASSERT_TRUE (t.instalados);
        auto& c = *t.canvas;
        auto& cartao = c.cartoes[(size_t) caso.cartao];

        // Puts the card away from its target, so that there is a way to glide. With encolher 30 a
        // card 100 wide starts 40 wide and grows; with dx -160 it starts 160 px to the left.
        cartao.atual = cartao.alvo.reduced (caso.encolher).translated (caso.dx, caso.dy);
        c.posicionarCartoes (true);
        ASSERT_TRUE (c.animando());

        c.setVisible (true);    // a hidden component asks for no repaint
        pintarEm (c, 1.0f);
        const auto antes = pintarEm (c, 1.0f);

        auto vigia = VigiaRepintura::vigiar (c);
        // Drops what was recorded so far, so that the area read below comes from the glide.
        vigia->zerar();
        ASSERT_TRUE (esperarComMensagens ([&] { return vigia->pedidos > 0; }, 2000));
        // No messages run from here to the comparison, so the cards stay at this step and
        // canvasNovo copies the same positions that the repainted area shows.
        const auto pedida = vigia->areaPedida;
        VigiaRepintura::largar (c);

        // What the window would show: the old frame with the asked-for area painted anew.
        const auto mostrado = pintarEm (c, 1.0f, antes, pedida);
        const auto esperado = pintarEm (*t.canvasNovo(), 1.0f);

        juce::String onde;
        EXPECT_EQ (pixelsDiferentes (mostrado, esperado, &onde), 0) << "first at " << onde
                                                                    << ", area asked " << pedida.toString();
        // Without a visible change the comparison above would pass even if the area asked for were
        // wrong.
        EXPECT_GT (pixelsDiferentes (antes, esperado), 0) << "the card moved";
    }
}

TEST (BoardViewQuadro, ArrastoRepintaTudoQueMudou)
{
    // A card held over the board and moved a little, its drop place the same;
    // then moved over the drawer, which lights up.
    struct Caso { const char* nome; juce::Point<float> passo; bool sobreAGaveta; };
    const Caso casos[] = {
        { "um passo pequeno", { 7.0f, 3.0f }, false },
        { "um passo maior, para a esquerda e para cima", { -36.0f, -30.0f }, false },
        { "ate a gaveta", { 0.0f, 0.0f }, true },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        palco::MouseTeste t (fixturesQuadro, pedaisQuadro);
        ASSERT_TRUE (t.instalados);
        auto& c = *t.canvas;
        c.setVisible (true);    // a hidden component asks for no repaint

        const auto de = t.cartao (1).getCentre();
        const auto para = de.translated (60.0f, 20.0f);
        // The false leaves the button held, so the drag is still going on when the frames are
        // painted.
        t.arrastar (de, para, false);
        ASSERT_TRUE (c.arrastando);
        // Lets the other cards settle first; otherwise their glide could mix with the change made
        // by the drag step.
        t.animarAteParar();

        pintarEm (c, 1.0f);
        const auto antes = pintarEm (c, 1.0f);
        const int soltura = c.indiceSoltura;

        auto vigia = VigiaRepintura::vigiar (c);
        vigia->zerar();
        const auto alvo = caso.sobreAGaveta ? c.areaBiblioteca.getCentre() : para + caso.passo;
        // The handler is called directly and its requests are read straight after, with no wait
        // for messages; de stays the point of the press.
        c.mouseDrag (t.evento (alvo, de));
        const auto pedida = vigia->areaPedida;
        VigiaRepintura::largar (c);
        ASSERT_GT (vigia->pedidos, 0);

        if (! caso.sobreAGaveta)
        {
            ASSERT_EQ (c.indiceSoltura, soltura) << "the drop place stays";
        }

        const auto mostrado = pintarEm (c, 1.0f, antes, pedida);
        // The same canvas painted whole is the reference here, since canvasNovo copies card
        // positions but not a drag in progress.
        const auto esperado = pintarEm (c, 1.0f);

        juce::String onde;
        EXPECT_EQ (pixelsDiferentes (mostrado, esperado, &onde), 0) << "first at " << onde
                                                                    << ", area asked " << pedida.toString();
        EXPECT_GT (pixelsDiferentes (antes, esperado), 0) << "the card moved";

        // Ends the gesture before the board is destroyed.
        c.mouseUp (t.evento (alvo, de));
    }
}
