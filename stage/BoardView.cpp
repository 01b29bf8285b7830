#include "BoardView.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    constexpr float faixaControles = 34.0f;     // the control band under each card
    constexpr float entreFileiras = 22.0f;
    constexpr float alturaMinima = 30.0f;
    constexpr float alturaMaxima = 320.0f;
    constexpr int passosBissecao = 26;
    constexpr float fracaoPasso = 0.28f;
    constexpr float distanciaEncaixe = 0.6f;
    constexpr int intervaloAnimacaoMs = 16;

    // The card's footswitch as desenharPisante draws it: its radius, and its
    // light's distance from the switch's edge and its radius.
    constexpr float raioPisante = 9.5f;
    constexpr float distanciaLuz = 9.0f;
    constexpr float raioLuz = 3.25f;

    float espacoEntreCartoes (float altura)
    {
        // The minimum of 34 holds up to a card height of 170; above that the gap grows, for
        // example to 40 at height 200.
        return juce::jmax (0.2f * altura, 34.0f);
    }

    bool contem (juce::Rectangle<float> r, juce::Point<float> p)
    {
        // Left and top edges are inside, right and bottom edges outside, so two touching
        // rectangles never both claim a point and an empty one claims none.
        return r.getX() <= p.x && p.x < r.getX() + r.getWidth()
            && r.getY() <= p.y && p.y < r.getY() + r.getHeight();
    }
}

juce::Image BoardView::fotoAguardada()
{
    // One dark pixel, stretched over the card: the body of a pedal whose photo
    // is on its way.
    static const juce::Image imagem = []
    {
        juce::Image i (juce::Image::RGB, 1, 1, false);
        i.setPixelAt (0, 0, juce::Colour (0xff2a2a2c));
        return i;
    }();

    return imagem;
}

BoardView::BoardView (CorvanaProcessor& p) : processador (p)
{
    // The component has no size yet, so the positions found here are provisional; resized computes
    // them again and places the cards without animation.
    atualizar();
}

BoardView::~BoardView()
{
    stopTimer();
}

//==============================================================================
void BoardView::atualizar()
{
    std::vector<Cartao> novos;
    novos.reserve (processador.cadeia.size());

    for (auto& vaga : processador.cadeia)
    {
        Cartao c;
        c.vaga = vaga.get();

        for (auto& antigo : cartoes)
        {
            if (antigo.vaga == c.vaga)
            {
                c.foto = antigo.foto;
                c.atual = antigo.atual;
                c.alvo = antigo.alvo;
                c.fotoEmCache = antigo.fotoEmCache;
                c.fonteDoCache = antigo.fonteDoCache;
                break;
            }
        }

        c.aspecto = c.foto.isValid() ? (float) c.foto.getWidth() / (float) c.foto.getHeight() : 0.8f;

        // A sheet that left the catalogue leaves the card with the photo it had.
        // A photo still being decoded already gives the card its aspect, and a
        // plain body until it arrives (fotosChegaram brings it here).
        if (auto* ficha = processador.catalogo.encontrar (vaga->id))
        {
            c.foto = ficha->fotoPendente ? fotoAguardada() : ficha->foto;
            c.aspecto = ficha->aspectoFoto (0.8f);
        }
        novos.push_back (std::move (c));
    }

    cartoes = std::move (novos);

    if (vagaPressionada != nullptr)
    {
        cartaoPressionado = indiceDoCartao (vagaPressionada);

        if (cartaoPressionado < 0)
            vagaPressionada = nullptr;
    }

    if (arrastando && vagaArrastada != nullptr)
    {
        indiceArrastado = indiceDoCartao (vagaArrastada);

        if (indiceArrastado < 0)
            cancelarArrasto();
    }

    // Drawer items keep their rescaled photos across a refresh, matched by sheet
    // (painting checks that the photo is still the one the cache was made from).
    std::vector<ItemBiblioteca> itens;

    auto adicionarItem = [this, &itens] (const FichaPedal* ficha)
    {
        ItemBiblioteca item { ficha, {}, {}, {} };

        for (auto& antigo : itensBiblioteca)
            if (antigo.ficha == ficha)
                item.fotoEmCache = antigo.fotoEmCache, item.fonteDoCache = antigo.fonteDoCache;

        itens.push_back (std::move (item));
    };

    for (auto* ficha : processador.pedaisForaDoBoard())
        adicionarItem (ficha);

    for (auto& ficha : processador.catalogo.amps)
        adicionarItem (&ficha);

    itensBiblioteca = std::move (itens);

    if (itemPressionado >= 0)
    {
        itemPressionado = -1;

        for (size_t k = 0; k < itensBiblioteca.size(); ++k)
            if (itensBiblioteca[k].ficha != nullptr && itensBiblioteca[k].ficha->id == idItemPressionado)
                itemPressionado = (int) k;
    }

    // A rescan rebuilds the catalogue's sheets: the dragged one is found again by
    // its identifier, and the drag ends when it has left the library.
    if (arrastando && fichaArrastada != nullptr)
    {
        fichaArrastada = processador.catalogo.encontrar (idFichaArrastada);

        if (fichaArrastada == nullptr)
            cancelarArrasto();
    }

    calcularAreas();
    posicionarCartoes (true);
    repaint();
}

juce::Rectangle<int> BoardView::areaDaVaga (const Slot* vaga) const
{
    if (vaga == nullptr)
        return {};

    // The card's shadow reaches 12 px out (7 px down); the strip with the
    // switch, the handle and the menu hangs 29 px below the card.
    const auto comSombra = [] (juce::Rectangle<float> r)
    {
        return r.withBottom (r.getBottom() + 30.0f).expanded (16.0f).getSmallestIntegerContainer();
    };

    for (auto& c : cartoes)
        if (c.vaga == vaga)
            return comSombra (c.atual).getUnion (comSombra (c.alvo)).getIntersection (getLocalBounds());

    for (int s = 0; s < 2; ++s)
        if (processador.amps[s].get() == vaga)
            return vagaAmp[(size_t) s].expanded (16.0f).getSmallestIntegerContainer().getIntersection (getLocalBounds());

    return {};
}

void BoardView::resized()
{
    calcularAreas();
    // No animation on a resize: cards that glided would trail behind the window's edge.
    posicionarCartoes (false);
}

void BoardView::timerCallback()
{
    // A board covered by the opaque MIDI panel glides without being painted;
    // otherwise only what moved is painted again: the old and new places of
    // each moving card and of the cables that follow it.
    if (coberto)
    {
        if (! passoAnimacao())
            stopTimer();

        return;
    }

    const auto antes = pecasDoQuadro();

    if (! passoAnimacao())
        stopTimer();

    if (cartoes.empty())
        repaint();
    else
        repintarMudancas (antes);
}

bool BoardView::passoAnimacao()
{
    bool movendo = false;

    for (auto& c : cartoes)
    {
        const auto dx = c.alvo.getX() - c.atual.getX();
        const auto dy = c.alvo.getY() - c.atual.getY();
        const auto dw = c.alvo.getWidth() - c.atual.getWidth();
        const auto dh = c.alvo.getHeight() - c.atual.getHeight();

        // Each step covers 28% of what is left, which alone would never arrive, so a small enough
        // remainder is snapped. A card 100 away on one axis has about 0.52 left after 16 steps and
        // snaps on the 17th, roughly a quarter of a second in all.
        if (std::abs (dx) + std::abs (dy) + std::abs (dw) + std::abs (dh) < distanciaEncaixe)
        {
            c.atual = c.alvo;
        }
        else
        {
            c.atual = { c.atual.getX() + fracaoPasso * dx, c.atual.getY() + fracaoPasso * dy,
                        c.atual.getWidth() + fracaoPasso * dw, c.atual.getHeight() + fracaoPasso * dh };
            movendo = true;
        }
    }

    return movendo;
}

bool BoardView::animando() const
{
    return isTimerRunning();
}

//==============================================================================
void BoardView::calcularAreas()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();

    const float g = bibliotecaAberta ? (itensBiblioteca.empty() ? 46.0f : 138.0f) : 30.0f;
    const float d = juce::jmin (H, g);

    areaBiblioteca = { 0.0f, H - d, W, d };
    botaoBiblioteca = { W - 132.0f, H - d + 4.0f, 120.0f, 22.0f };
    botaoAtualizar = { W - 260.0f, H - d + 4.0f, 120.0f, 22.0f };
    areaPalco = { 0.0f, 0.0f, W, H - d };

    const float L = juce::jmax (W - 40.0f, 0.0f);
    const float A = juce::jmax (H - d - 28.0f, 0.0f);
    const float chao = 14.0f + A;  // the line both amplifier slots stand on

    const float b = juce::jlimit (170.0f, 290.0f, 0.19f * L);
    const bool doisAmps = processador.amps[1] != nullptr;
    const float v = doisAmps ? 0.9f * b : b;
    const float extra = doisAmps ? 0.9f * b : 46.0f;

    const float c = juce::jmin (L, v + 12.0f + extra);
    const float X = L + 20.0f - c;
    areaAmps = { X, 14.0f, c, A };

    const float a = juce::jmin (1.55f * v, 0.86f * A);
    const float w0 = juce::jmin (c, v);
    const float y0 = chao - a;
    vagaAmp[0] = { X, y0, w0, juce::jmax (chao - y0, 0.0f) };

    const float resto = c - w0;
    const float vao = juce::jmin (resto, 12.0f);
    const float a1 = doisAmps ? a : 0.62f * a;
    const float y1 = chao - a1;
    vagaAmp[1] = { X + w0 + vao, y1, resto - vao, juce::jmax (chao - y1, 0.0f) };

    const float py = 14.0f + juce::jmin (0.07f * A, 40.0f);
    areaPedais = { 20.0f, py, (L - c) - juce::jmin (L - c, 34.0f), juce::jmax (chao - py, 0.0f) };
}

juce::Rectangle<float> BoardView::areaDaGrade() const
{
    return { areaPedais.getX() + 54.0f, areaPedais.getY() + 20.0f,
             juce::jmax (areaPedais.getWidth() - 108.0f, 0.0f), juce::jmax (areaPedais.getHeight() - 40.0f, 0.0f) };
}

void BoardView::posicionarCartoes (bool animar)
{
    std::vector<float> aspectos;
    std::vector<int> donos;     // card of each entry; -1 for the drop hole

    for (int i = 0; i < (int) cartoes.size(); ++i)
    {
        if (i == indiceArrastado)
            continue;

        aspectos.push_back (cartoes[(size_t) i].aspecto);
        donos.push_back (i);
    }

    const bool arrastaPedal = indiceArrastado >= 0 || (fichaArrastada != nullptr && ! fichaArrastada->ehAmp);

    if (indiceSoltura >= 0 && arrastaPedal && ! sobreBiblioteca)
    {
        const auto pos = (size_t) juce::jmin (indiceSoltura, (int) aspectos.size());
        aspectos.insert (aspectos.begin() + (std::ptrdiff_t) pos, aspectoArrastado);
        donos.insert (donos.begin() + (std::ptrdiff_t) pos, -1);
    }

    float yE = areaPedais.getBottom() - 70.0f;
    float yS = yE;

    if (! aspectos.empty())
    {
        float altura = alturaCartao;
        const auto grade = calcularGrade (aspectos, areaDaGrade(), altura);
        alturaCartao = altura;

        for (size_t k = 0; k < grade.size(); ++k)
        {
            if (donos[k] < 0)
                continue;

            auto& c = cartoes[(size_t) donos[k]];
            c.alvo = grade[k];

            if (! animar || c.atual.getWidth() <= 0.0f || c.atual.getHeight() <= 0.0f)
                c.atual = c.alvo;
        }

        yE = grade.front().getY() + 0.3f * grade.front().getHeight();
        yS = grade.back().getY() + 0.3f * grade.back().getHeight();
    }

    jaqueEntrada = { areaPedais.getX() + 4.0f, yE - 16.0f, 20.0f, 32.0f };
    jaqueSaida = { areaPedais.getRight() - 24.0f, yS - 16.0f, 20.0f, 32.0f };

    posicionarAmps();

    // Restarting a running timer would put its next tick off by a whole
    // interval: a drag or a stream of board changes arriving faster than that
    // would then freeze the cards until it stops.
    if (animar && ! isTimerRunning())
        startTimer (intervaloAnimacaoMs);
}

void BoardView::posicionarAmps()
{
    for (int s = 0; s < 2; ++s)
    {
        const auto r = vagaAmp[(size_t) s];
        const float sx = r.getX(), sy = r.getY(), sw = r.getWidth(), sh = r.getHeight();
        fotoAmp[(size_t) s] = {};
        pisanteAmp[(size_t) s] = {};

        auto* amp = processador.amps[s].get();
        const FichaPedal* ficha = amp != nullptr ? processador.catalogo.encontrar (amp->id) : nullptr;

        if (ficha != nullptr && amp->plugin != nullptr && ficha->temFoto())
        {
            const float p = ficha->aspectoFoto (1.0f);
            const float livre = juce::jmax (sh - 38.0f, 0.0f);
            float ph = sw / p;
            float pw = sw;

            if (ph > livre)
            {
                ph = livre;
                pw = livre * p;
            }

            const juce::Rectangle<float> foto (sx + sw / 2.0f - pw / 2.0f, sy + livre - ph, pw, ph);
            fotoAmp[(size_t) s] = foto;
            jaqueAmp[(size_t) s] = { foto.getX() + pw * ficha->jack.x - 5.0f, foto.getY() + ph * ficha->jack.y - 5.0f,
                                     10.0f, 10.0f };
        }
        else if (s == 1 && amp == nullptr)
        {
            jaqueAmp[1] = { sx + sw / 2.0f - 5.0f, sy + 21.0f, 10.0f, 10.0f };
        }
        else
        {
            const float folga = juce::jmax (juce::jmax (sh - 0.64f * sh, 0.0f) - 12.0f, 0.0f);
            jaqueAmp[(size_t) s] = { sx + 0.03f * sw + 14.0f, sy + 6.0f + folga / 2.0f - 5.0f, 10.0f, 10.0f };
        }

        if (amp != nullptr)
            pisanteAmp[(size_t) s] = { sx + sw / 2.0f - 18.0f, sy + sh - 28.0f, 40.0f, 26.0f };
    }
}

bool BoardView::quebrarEmFileiras (const std::vector<float>& aspectos, juce::Rectangle<float> area, float altura,
                                   std::vector<std::vector<int>>& fileiras) const
{
    fileiras.clear();
    float soma = 0.0f;

    for (int i = 0; i < (int) aspectos.size(); ++i)
    {
        const float largura = altura * aspectos[(size_t) i];

        // soma already includes the gap after each card, so adding the next width gives the true
        // row width. At height 100, cards of aspect 0.8 are 80 wide with gaps of 34: in an area
        // 300 wide, two take 194 and a third would need 308, so it opens a new row. The test on
        // soma lets a card wider than the area have a row to itself.
        if (fileiras.empty() || (soma > 0.0f && soma + largura > area.getWidth()))
        {
            fileiras.emplace_back();
            soma = 0.0f;
        }

        fileiras.back().push_back (i);
        soma += largura + espacoEntreCartoes (altura);
    }

    const auto R = (float) fileiras.size();
    // Only the height is judged; two rows at card height 100 need 2 * 134 + 22 = 290.
    return area.getHeight() >= (altura + faixaControles) * R + (R - 1.0f) * entreFileiras;
}

std::vector<juce::Rectangle<float>> BoardView::calcularGrade (const std::vector<float>& aspectos,
                                                              juce::Rectangle<float> area, float& altura) const
{
    std::vector<juce::Rectangle<float>> resultado;

    if (aspectos.empty())
        return resultado;

    std::vector<std::vector<int>> fileiras;
    // Searches for the tallest card height whose rows still fit: lo rises when a height fits, hi
    // falls when it does not. In a very low area hi can start below lo, and the minimum is put
    // back after the loop.
    float lo = alturaMinima;
    float hi = juce::jmin (area.getHeight() - faixaControles, alturaMaxima);

    for (int passo = 0; passo < passosBissecao; ++passo)
    {
        const float meio = (lo + hi) / 2.0f;

        if (quebrarEmFileiras (aspectos, area, meio, fileiras))
            lo = meio;
        else
            hi = meio;
    }

    const float h = juce::jmax (lo, alturaMinima);
    // Needed because fileiras holds the rows of the last height tried, which may have been one
    // that did not fit.
    quebrarEmFileiras (aspectos, area, h, fileiras);
    altura = h;

    const float vao = espacoEntreCartoes (h);
    const auto R = (float) fileiras.size();
    const float bloco = R * (h + faixaControles) + (R - 1.0f) * entreFileiras;
    // Centres the whole block, control bands included: 290 in an area 400 high starts 55 down. If
    // the cards do not fit even at minimum height, the block spills over equally above and below.
    float y = area.getY() + (area.getHeight() - bloco) / 2.0f;

    resultado.resize (aspectos.size());

    for (auto& fileira : fileiras)
    {
        float larguraFileira = (float) (fileira.size() - 1) * vao;

        for (auto i : fileira)
            larguraFileira += h * aspectos[(size_t) i];

        float x = area.getX() + (area.getWidth() - larguraFileira) / 2.0f;

        for (auto i : fileira)
        {
            const float w = h * aspectos[(size_t) i];
            resultado[(size_t) i] = { x, y, w, h };
            x += w + vao;
        }

        y += h + faixaControles + entreFileiras;
    }

    return resultado;
}

//==============================================================================
int BoardView::cartaoNoPonto (juce::Point<float> p) const
{
    // Goes backwards, so where two cards overlap during an animation the later one wins. The test
    // uses the current rectangle, not the target, extended by the band of controls below the
    // photo.
    for (int i = (int) cartoes.size(); --i >= 0;)
    {
        if (i == indiceArrastado)
            continue;

        const auto r = cartoes[(size_t) i].atual;

        if (contem (r.withHeight (juce::jmax (r.getHeight() + faixaControles, 0.0f)), p))
            return i;
    }

    return -1;
}

int BoardView::itemBibliotecaNoPonto (juce::Point<float> p) const
{
    // The top 30 belongs to the drawer's buttons. A closed drawer is at most 30 high, so this
    // strip is then empty and no item can be hit.
    const juce::Rectangle<float> faixaItens (areaBiblioteca.getX(), areaBiblioteca.getY() + 30.0f, areaBiblioteca.getWidth(),
                                             juce::jmax (areaBiblioteca.getHeight() - 30.0f, 0.0f));

    if (! contem (faixaItens, p))
        return -1;

    for (int i = 0; i < (int) itensBiblioteca.size(); ++i)
        if (contem (itensBiblioteca[(size_t) i].area, p))
            return i;

    return -1;
}

juce::Rectangle<float> BoardView::retanguloArrastado() const
{
    const float H = 1.04f * alturaCartao;
    const float W = H * aspectoArrastado;
    // The card is drawn 4% larger while dragged, and the grip offset is scaled with it so the same
    // spot stays under the pointer: at card height 200, a grip at (50, 100) becomes (52, 104). The
    // floor of 1 avoids dividing by zero.
    const float k = H / juce::jmax (alturaCartao, 1.0f);
    return { pontoArrasto.x - k * pega.x, pontoArrasto.y - k * pega.y, W, H };
}

int BoardView::indiceDoCartao (const Slot* vaga) const
{
    for (size_t i = 0; i < cartoes.size(); ++i)
        if (vaga != nullptr && cartoes[i].vaga == vaga)
            return (int) i;

    return -1;
}

//==============================================================================
void BoardView::suspenderVivo (Slot* vaga)
{
    suspensos.insert (vaga);
    repaint();
}

void BoardView::liberarVivo (Slot* vaga)
{
    suspensos.erase (vaga);
    repaint();
}

void BoardView::vagaRemovida (Slot* vaga)
{
    suspensos.erase (vaga);

    // The card loses its slot too, so that a new slot at this address is not
    // taken for it (and given its photo and place) by the next atualizar.
    for (auto& c : cartoes)
        if (c.vaga == vaga)
            c.vaga = nullptr;

    if (vagaPressionada == vaga)
    {
        vagaPressionada = nullptr;
        cartaoPressionado = -1;
        pressionouAlca = false;
    }

    if (vagaArrastada == vaga)
        cancelarArrasto();

    if (vagaDoMenu == vaga)
        vagaDoMenu = nullptr;
}

void BoardView::definirPalcoLivre (bool livre)
{
    if (palcoLivre != livre)
    {
        palcoLivre = livre;
        repaint();
    }
}

//==============================================================================
juce::Point<float> BoardView::pontoEntradaCartao (juce::Rectangle<float> r)
{
    // The 0.3 is shared with the exit point and with the board's jacks in posicionarCartoes;
    // change them together or the first and last cables stop being level.
    return { r.getX(), r.getY() + 0.3f * r.getHeight() };
}

juce::Point<float> BoardView::pontoSaidaCartao (juce::Rectangle<float> r)
{
    return { r.getX() + r.getWidth(), r.getY() + 0.3f * r.getHeight() };
}

BoardView::ControlesCartao BoardView::controlesCartao (juce::Rectangle<float> r, bool comSelo)
{
    const float x = r.getX(), y = r.getY(), w = juce::jmax (r.getWidth(), 0.0f), h = r.getHeight();
    const float faixa = y + h + 5.0f;

    // The switch with its light, from the light's left edge to the switch's
    // right edge, measured from the switch's centre.
    constexpr float aEsquerda = raioPisante + distanciaLuz + raioLuz;
    constexpr float aDireita = raioPisante;
    constexpr float botaoCheio = 30.0f, botaoMinimo = 13.0f, folga = 1.0f;
    constexpr float larguraMinima = 2.0f * (botaoMinimo + folga) + aEsquerda + aDireita;

    // A narrow card first narrows its handle and "•••" so the switch keeps its
    // size between them; below larguraMinima the whole band shrinks with it.
    ControlesCartao c;
    c.escala = w < larguraMinima ? w / larguraMinima : 1.0f;
    const float k = c.escala;
    const float botao = k < 1.0f ? botaoMinimo * k
                                 : juce::jlimit (botaoMinimo, botaoCheio, (w - 2.0f * folga - aEsquerda - aDireita) / 2.0f);

    c.alca = { x, faixa, botao, 24.0f };
    c.menu = { x + w - botao, faixa, botao, 24.0f };
    c.raioPisante = raioPisante * k;

    // Centred a little right of the card's middle as long as it stays clear of
    // both buttons.
    const float menor = c.alca.getRight() + (folga + aEsquerda) * k;
    const float maior = c.menu.getX() - (folga + aDireita) * k;
    const float cx = juce::jmin (juce::jmax (x + w / 2.0f + 2.0f, menor), juce::jmax (menor, maior));
    c.centroPisante = { cx, y + h + 18.0f };

    // Below about 158 px the footswitch's light would sit under the badge in
    // the band: the badge moves onto the photo's top-left corner then, and on
    // cards too narrow for it beside the remove corner both shrink.
    const juce::Rectangle<float> seloNaFaixa (x + 35.0f, y + h + 6.0f, 24.0f, 22.0f);
    c.seloNaFaixa = botao >= botaoCheio && cx - aEsquerda >= seloNaFaixa.getRight();
    c.escalaCanto = juce::jmin (1.0f, w / 54.0f);
    const float e = c.escalaCanto;
    c.selo = c.seloNaFaixa ? seloNaFaixa : juce::Rectangle<float> (x + 4.0f * e, y + 4.0f * e, 24.0f * e, 22.0f * e);
    c.remover = { x + w - 24.0f * e, y + 4.0f * e, 20.0f * e, 20.0f * e };

    // The switch answers a little beyond its drawing, but only where no other
    // control is drawn.
    const float esquerda = comSelo && c.seloNaFaixa ? c.selo.getRight() : c.alca.getRight();
    const float de = juce::jmax (cx - 26.0f * k, esquerda);
    const float ate = juce::jmin (cx + 14.0f * k, c.menu.getX());
    c.pisante = { de, faixa, juce::jmax (ate - de, 0.0f), 26.0f };
    return c;
}

juce::Rectangle<float> BoardView::retanguloPisante (juce::Rectangle<float> r)
{
    return controlesCartao (r, false).pisante;
}

juce::Rectangle<float> BoardView::retanguloMenuCartao (juce::Rectangle<float> r)
{
    return controlesCartao (r, false).menu;
}

juce::Rectangle<float> BoardView::retanguloAlca (juce::Rectangle<float> r)
{
    return controlesCartao (r, false).alca;
}

juce::Point<float> BoardView::centroPisante (juce::Rectangle<float> r)
{
    return controlesCartao (r, false).centroPisante;
}

juce::Rectangle<float> BoardView::retanguloSeloCaminho (juce::Rectangle<float> r)
{
    return controlesCartao (r, true).selo;
}

juce::Rectangle<float> BoardView::retanguloRemover (juce::Rectangle<float> r)
{
    return controlesCartao (r, false).remover;
}
