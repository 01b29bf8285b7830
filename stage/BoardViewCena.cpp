#include "BoardView.h"
#include "engine/CorvanaProcessor.h"

#include <utility>

// The canvas's layers cost more than an animation tick to paint on the software
// renderer (gradients, shadows, rounded paths, text), while a frame usually
// changes a few cards and cables or nothing at all. So they are painted into
// one image of the canvas's physical pixels, in the same pixel grid as the
// screen (what a direct paint would give, pixel for pixel), and copied from
// there. What the picture depends on is written down as keys: one for all that
// is not a card or a pedal cable, one per card and per cable with the area it
// paints. Between two frames only the areas of the pieces whose key changed are
// painted again; any other change paints the whole canvas again.

namespace
{
    /** Writes what a picture is painted from; photos go by identity. */
    struct Chave
    {
        explicit Chave (std::vector<juce::Image>* imagensNomeadas) : imagens (imagensNomeadas) {}

        Chave& operator<< (float v)  { saida.writeFloat (v); return *this; }
        Chave& operator<< (int v)    { saida.writeInt (v); return *this; }
        Chave& operator<< (bool v)   { saida.writeBool (v); return *this; }
        Chave& operator<< (juce::uint32 v) { saida.writeInt ((int) v); return *this; }
        Chave& operator<< (const void* p) { saida.writeInt64 ((juce::int64) reinterpret_cast<juce::pointer_sized_int> (p)); return *this; }
        Chave& operator<< (const juce::String& s) { saida.writeString (s); return *this; }
        Chave& operator<< (juce::Point<float> p) { return *this << p.x << p.y; }

        Chave& operator<< (juce::Rectangle<float> r)
        {
            return *this << r.getX() << r.getY() << r.getWidth() << r.getHeight();
        }

        /** The image's pixel data (its identity) and size. The image is kept by
            the cache, so no other image can be given the same address meanwhile. */
        Chave& operator<< (const juce::Image& imagem)
        {
            *this << (const void*) imagem.getPixelData() << imagem.getWidth() << imagem.getHeight();

            if (imagens != nullptr && imagem.isValid())
                imagens->push_back (imagem);

            return *this;
        }

        juce::MemoryBlock bloco() const { return saida.getMemoryBlock(); }

        juce::MemoryOutputStream saida;
        std::vector<juce::Image>* imagens;
    };

    /** Pixels painted beyond the missing parts, away from the edges. */
    constexpr int margemPintura = 4;

    /** The width and height of an image of these bounds' physical pixels. */
    std::pair<int, int> tamanhoEmPixels (juce::Rectangle<int> limites, float escala)
    {
        return { juce::jmax (1, juce::roundToInt ((float) limites.getWidth() * escala)),
                 juce::jmax (1, juce::roundToInt ((float) limites.getHeight() * escala)) };
    }

    juce::Rectangle<int> emPixels (juce::Rectangle<int> r, float escala)
    {
        return (r.toFloat() * escala).getSmallestIntegerContainer();
    }
}

//==============================================================================
juce::Rectangle<float> BoardView::areaDoCartao (juce::Rectangle<float> r)
{
    // The drop shadow (radius 12, offset 2, 7), the outline, the control band
    // with the footswitch's light and glow, and 2 px for the edges' smoothing.
    const auto c = controlesCartao (r, true);
    const auto luz = c.centroPisante.translated (-c.raioPisante - 9.0f * c.escala, 0.0f);
    auto area = r.expanded (14.0f).translated (2.0f, 7.0f).getUnion (r.expanded (2.0f))
                    .getUnion (c.alca).getUnion (c.menu)
                    .getUnion (c.selo.withHeight (c.selo.getHeight() + 1.5f))
                    .getUnion (retanguloPisante (r))
                    .getUnion (juce::Rectangle<float> (22.0f, 22.0f).withCentre (luz))
                    .getUnion (juce::Rectangle<float> (24.0f, 24.0f).withCentre (c.centroPisante));
    return area.expanded (2.0f);
}

juce::Rectangle<float> BoardView::areaDoArrastado (juce::Rectangle<float> r)
{
    // The drop shadow (radius 28, offset 6, 18) and the hint line above.
    return r.expanded (30.0f).translated (6.0f, 18.0f).getUnion (r.expanded (2.0f))
               .getUnion ({ r.getX() - 62.0f, r.getY() - 24.0f, r.getWidth() + 124.0f, 24.0f });
}

std::vector<BoardView::PecaQuadro> BoardView::pecasDoQuadro (std::vector<juce::Image>* imagens) const
{
    std::vector<PecaQuadro> pecas;
    pecas.reserve (2 * cartoes.size() + 2);

    for (int i = 0; i < (int) cartoes.size(); ++i)
    {
        const auto& c = cartoes[(size_t) i];
        const bool destacado = i == cartaoSobMouse;
        Chave k (imagens);

        k << i << (const void*) c.vaga << (i == indiceArrastado) << c.atual << c.alvo.getWidth()
          << c.foto << c.fotoEmCache << c.fonteDoCache << destacado;

        if (destacado)
            k << sobreAlca << sobreMenu << sobreRemover;

        if (c.vaga != nullptr)
            k << (c.vaga->plugin != nullptr) << c.vaga->ligado.load() << c.vaga->nome
              << processador.caminhoDe (processador.indiceDe (c.vaga));

        pecas.push_back ({ areaDoCartao (c.atual), k.bloco() });
    }

    for (const auto& l : ligacoesCabos())
    {
        Chave k (nullptr);
        k << l.P << l.Q << l.indice << l.estereo << l.saida;
        pecas.push_back ({ areaDoCabo (l), k.bloco() });
    }

    return pecas;
}

juce::MemoryBlock BoardView::assinaturaBase (float escala, std::vector<juce::Image>& imagens) const
{
    Chave k (&imagens);

    k << escala << getWidth() << getHeight() << (const void*) &getLookAndFeel()
      << areaPalco << areaPedais << jaqueEntrada << jaqueSaida << areaAmps;

    for (size_t s = 0; s < 2; ++s)
        k << vagaAmp[s] << fotoAmp[s] << pisanteAmp[s] << jaqueAmp[s] << cacheFotoAmp[s] << fonteCacheFotoAmp[s];

    k << ampSobMouse << ampSoltura << processador.catalogo.amps.isEmpty();

    for (int s = 0; s < 2; ++s)
    {
        const auto* v = processador.amps[s].get();
        k << (const void*) v;

        if (v == nullptr)
            continue;

        const auto* ficha = processador.catalogo.encontrar (v->id);
        k << v->ligado.load() << v->nome << (const void*) ficha;

        if (ficha != nullptr)
            k << ficha->foto << ficha->lampada;
    }

    return k.bloco();
}

juce::MemoryBlock BoardView::assinaturaGeral (float escala, std::vector<juce::Image>& imagens) const
{
    Chave k (&imagens);
    const auto chaveBase = assinaturaBase (escala, imagens);
    k.saida.write (chaveBase.getData(), chaveBase.getSize());

    k << areaBiblioteca << botaoBiblioteca << botaoAtualizar << processador.catalogo.pedais.isEmpty()
      << cartoes.empty() << indiceArrastado << arrastando << (const void*) fichaArrastada << sobreBiblioteca
      << bibliotecaAberta << rolagem << rolagemMaxima << itemSobMouse << textoContagemBiblioteca();

    for (const auto& item : itensBiblioteca)
    {
        k << (const void*) item.ficha << item.area << item.fotoEmCache << item.fonteDoCache;

        if (item.ficha != nullptr)
            k << item.ficha->foto << item.ficha->nome << item.ficha->ehAmp;
    }

    return k.bloco();
}

bool BoardView::areasMudadas (const std::vector<PecaQuadro>& antes, const std::vector<PecaQuadro>& depois,
                              juce::RectangleList<int>& areas)
{
    if (antes.size() != depois.size())
        return false;

    for (size_t i = 0; i < antes.size(); ++i)
        if (antes[i].area != depois[i].area || antes[i].chave != depois[i].chave)
        {
            areas.add (antes[i].area.getSmallestIntegerContainer());
            areas.add (depois[i].area.getSmallestIntegerContainer());
        }

    return true;
}

void BoardView::repintarMudancas (const std::vector<PecaQuadro>& antes)
{
    juce::RectangleList<int> areas;

    if (! areasMudadas (antes, pecasDoQuadro(), areas))
    {
        repaint();
        return;
    }

    for (const auto& r : areas)
        repaint (r);
}

//==============================================================================
void BoardView::desenharCena (juce::Graphics& g)
{
    const auto limites = getLocalBounds();
    const float escala = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto [largura, altura] = tamanhoEmPixels (limites, escala);

    if (limites.isEmpty())
        return;

    // What the image shows that still holds: all of it when only pieces
    // changed, minus their old and new areas.
    std::vector<juce::Image> imagens;
    auto geral = assinaturaGeral (escala, imagens);
    auto pecas = pecasDoQuadro (&imagens);

    if (cena.imagem.getWidth() != largura || cena.imagem.getHeight() != altura || cena.escala != escala)
    {
        cena.imagem = juce::Image (juce::Image::ARGB, largura, altura, true, juce::SoftwareImageType());
        cena.escala = escala;
        cena.valida.clear();
    }

    juce::RectangleList<int> mudadas;

    if (geral != cena.geral || ! areasMudadas (cena.pecas, pecas, mudadas))
        cena.valida.clear();
    else
        cena.valida.subtract (mudadas);

    cena.geral = std::move (geral);
    cena.pecas = std::move (pecas);
    cena.imagens = std::move (imagens);

    juce::RectangleList<int> faltando (g.getClipBounds().getIntersection (limites));
    faltando.subtract (cena.valida);

    if (! faltando.isEmpty())
    {
        {
            // The layers are painted into a second image in the same pixel grid,
            // over the missing parts' bounds with a margin, and copied from there
            // into the cleared pixels: a clip edge across a card would shade the
            // pixels along it a little differently from a whole paint.
            juce::RectangleList<int> pixels;

            for (const auto& r : faltando)
                pixels.add (emPixels (r, escala).getIntersection (cena.imagem.getBounds()));

            const auto caixa = pixels.getBounds().expanded (margemPintura).getIntersection (cena.imagem.getBounds());

            if (cena.rascunho.getBounds() != cena.imagem.getBounds())
                cena.rascunho = juce::Image (juce::Image::ARGB, largura, altura, true, juce::SoftwareImageType());

            cena.rascunho.clear (caixa);
            {
                juce::Graphics gp (cena.rascunho);
                gp.reduceClipRegion (caixa);
                gp.addTransform (juce::AffineTransform::scale (escala));
                desenharCamadas (gp);
            }

            for (const auto& r : pixels)
                cena.imagem.clear (r);

            juce::Graphics gc (cena.imagem);
            gc.reduceClipRegion (pixels);
            gc.drawImageAt (cena.rascunho, 0, 0);
        }

        // Painting may have rebuilt a photo cache (a card that stopped resizing,
        // a new amplifier size): the image holds the new state where it was just
        // painted, the rest only where that change does not reach.
        std::vector<juce::Image> imagensDepois;
        auto geralDepois = assinaturaGeral (escala, imagensDepois);
        auto pecasDepois = pecasDoQuadro (&imagensDepois);
        juce::RectangleList<int> mudadasAoPintar;

        if (geralDepois != cena.geral || ! areasMudadas (cena.pecas, pecasDepois, mudadasAoPintar))
            cena.valida.clear();
        else
            cena.valida.subtract (mudadasAoPintar);

        for (const auto& r : faltando)
            cena.valida.add (r);

        cena.geral = std::move (geralDepois);
        cena.pecas = std::move (pecasDepois);
        cena.imagens = std::move (imagensDepois);
    }

    // In the same pixel grid: a copy at whole pixels.
    const juce::Graphics::ScopedSaveState estado (g);
    g.setOpacity (1.0f);
    g.drawImageTransformed (cena.imagem, juce::AffineTransform::scale ((float) limites.getWidth() / (float) largura,
                                                                        (float) limites.getHeight() / (float) altura));
}

void BoardView::desenharBase (juce::Graphics& g)
{
    const auto limites = getLocalBounds();
    const float escala = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto [largura, altura] = tamanhoEmPixels (limites, escala);

    if (limites.isEmpty())
        return;

    std::vector<juce::Image> imagens;
    const auto chave = assinaturaBase (escala, imagens);

    if (base.imagem.getWidth() != largura || base.imagem.getHeight() != altura || chave != base.chave)
    {
        if (base.imagem.getWidth() != largura || base.imagem.getHeight() != altura)
            base.imagem = juce::Image (juce::Image::ARGB, largura, altura, true, juce::SoftwareImageType());
        else
            base.imagem.clear (base.imagem.getBounds());

        {
            juce::Graphics gb (base.imagem);
            gb.addTransform (juce::AffineTransform::scale (escala));
            desenharFundo (gb);
            desenharVagaAmp (gb, 0);
            desenharVagaAmp (gb, 1);
            desenharMoldura (gb);
        }

        // After painting: an amplifier photo's cache may have been rebuilt for it.
        base.imagens.clear();
        base.chave = assinaturaBase (escala, base.imagens);
    }

    const juce::Graphics::ScopedSaveState estado (g);
    g.setOpacity (1.0f);
    g.drawImageTransformed (base.imagem, juce::AffineTransform::scale ((float) limites.getWidth() / (float) largura,
                                                                       (float) limites.getHeight() / (float) altura));
}
