/*
 * Turns mouse input on the canvas into edits of the pedal chain, the two amplifiers and the
 * drawer. Switches, buttons and menus act on the press itself, while a press on a card's body, on
 * its handle or on a drawer item is only recorded by mouseDown. mouseDrag turns that record into a
 * drag once the pointer has moved far enough, and mouseUp settles it as a click or a drop. The
 * pressed, dragged and drop-place fields are shared by all three, and cancelarArrasto clears them
 * without applying anything. Pedals are remembered by slot pointer and looked up again before an
 * edit, because the chain may change meanwhile.
 */
#include "BoardView.h"
#include "VisualStompara.h"
#include "MenuAmp.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    /** A press moved further than this (in whole pixels) becomes a drag. */
    constexpr int limiarArrasto = 5;

    /** Pixels the drawer row scrolls per wheel unit. */
    constexpr float rolagemPorUnidade = 400.0f;

    /** A dragged amplifier is over a slot within this margin around it. */
    constexpr float margemVagaAmp = 8.0f;

    // Menu results start at 1 because a JUCE popup menu answers 0 when it is dismissed, and that
    // must not match an entry.
    enum ItemMenuPedal
    {
        abrirGrande = 1,
        ligarDesligar = 2,
        moverInicio = 3,
        moverFim = 4,
        devolver = 5,
        aprenderMidi = 6,
        caminhoA = 7,
        caminhoB = 8
    };

    /** The audio thread reads the flag: one exchange, so it never sees a torn toggle. */
    void alternar (std::atomic<bool>& ligado)
    {
        ligado.exchange (! ligado.load());
    }

    // Calling an empty std::function throws, so callbacks nobody has set are skipped here.
    void chamar (const std::function<void()>& f)
    {
        if (f)
            f();
    }

    // Grows the slot by the margin on each side: a slot at x = 100 with width 50 accepts 92 up to,
    // but not including, 158. The jmax keeps a negative size from reaching the rectangle.
    bool naVagaAmpliada (juce::Rectangle<float> vaga, juce::Point<float> p)
    {
        return juce::Rectangle<float> (vaga.getX() - margemVagaAmp, vaga.getY() - margemVagaAmp,
                                       juce::jmax (vaga.getWidth() + 2.0f * margemVagaAmp, 0.0f),
                                       juce::jmax (vaga.getHeight() + 2.0f * margemVagaAmp, 0.0f))
            .contains (p);
    }

    /** An ordinary pedal after a split with no merge between them can choose its path. */
    bool escolheCaminho (const std::vector<std::unique_ptr<Slot>>& cadeia, int i)
    {
        // A slot with a routing value other than 0 is itself a split or a merge, so it has no path
        // to choose.
        if (! juce::isPositiveAndBelow (i, (int) cadeia.size()) || cadeia[(size_t) i] == nullptr
            || cadeia[(size_t) i]->roteamento != 0)
            return false;

        // Walks back towards the start, and the nearest split or merge decides. With routing
        // values 1, 0, 2, 0, the pedal at 1 meets the split and can choose, while the pedal at 3
        // meets the merge first and cannot.
        for (int j = i - 1; j >= 0; --j)
        {
            if (cadeia[(size_t) j] == nullptr)
                continue;

            if (cadeia[(size_t) j]->roteamento == 1)
                return true;

            if (cadeia[(size_t) j]->roteamento == 2)
                return false;
        }

        // Neither a split nor a merge lies before the pedal, so there is only one path.
        return false;
    }
}

//==============================================================================
void BoardView::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const int cartao = cartaoNoPonto (p);
    // A closed drawer gives -1, so an item that is not on show never becomes hovered.
    const int item = bibliotecaAberta ? itemBibliotecaNoPonto (p) : -1;

    bool pisante = false, remover = false, alca = false, menu = false;

    if (juce::isPositiveAndBelow (cartao, (int) cartoes.size()))
    {
        // The card's index is also used as its index in the chain. A path of 0 or more means the
        // card carries a badge, which controlesCartao has to know to place the controls.
        const bool comSelo = processador.caminhoDe (cartao) >= 0;
        const auto c = controlesCartao (cartoes[(size_t) cartao].atual, comSelo);
        const bool selo = comSelo && c.selo.contains (p);
        // The badge wins where it overlaps the remove corner, in the same order as mouseDown tests
        // them, so the highlight matches what a press would do.
        remover = c.remover.contains (p) && ! selo;
        alca = c.alca.contains (p);
        menu = c.menu.contains (p);
        pisante = c.pisante.contains (p);
    }

    // ampNoPonto gives the slot and, through the flag, whether the point is on its footswitch. The
    // result is split over two fields, of which at most one holds a slot and the other stays -1.
    bool noPisanteAmp = false;
    const int amp = ampNoPonto (p, noPisanteAmp);
    const int ampSob = noPisanteAmp ? -1 : amp;
    const int pisanteAmpSob = noPisanteAmp ? amp : -1;

    // Move events come in streams, so the canvas is repainted only when something hovered has
    // changed.
    if (cartao != cartaoSobMouse || item != itemSobMouse || pisante != sobrePisante || remover != sobreRemover
        || ampSob != ampSobMouse || pisanteAmpSob != pisanteAmpSobMouse || alca != sobreAlca || menu != sobreMenu)
    {
        cartaoSobMouse = cartao;
        itemSobMouse = item;
        sobrePisante = pisante;
        sobreRemover = remover;
        ampSobMouse = ampSob;
        pisanteAmpSobMouse = pisanteAmpSob;
        sobreAlca = alca;
        sobreMenu = menu;
        repaint();
    }

    // The handle is tested first because a point on it is also on a card, and the next branch
    // would give it the pointing hand.
    if (alca)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (cartao >= 0 || item >= 0 || amp >= 0 || botaoBiblioteca.contains (p) || botaoAtualizar.contains (p))
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

// No mouseMove arrives once the pointer is outside, so the highlights have to be dropped here.
void BoardView::mouseExit (const juce::MouseEvent&)
{
    cartaoSobMouse = -1;
    itemSobMouse = -1;
    sobrePisante = false;
    sobreRemover = false;
    ampSobMouse = -1;
    pisanteAmpSobMouse = -1;
    sobreAlca = false;
    sobreMenu = false;
    repaint();
}

// Tests the drawer buttons first, then the amplifiers, the cards and last the drawer items; the
// first hit takes the press.
void BoardView::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // Forgets the previous press, so that a press on empty canvas cannot start a drag with an old
    // card or item.
    cartaoPressionado = -1;
    vagaPressionada = nullptr;
    itemPressionado = -1;
    arrastando = false;

    if (botaoBiblioteca.contains (p))
    {
        definirBibliotecaAberta (! bibliotecaAberta);
        return;
    }

    if (botaoAtualizar.contains (p))
    {
        chamar (onAtualizar);
        return;
    }

    const bool direito = e.mods.isRightButtonDown();
    bool noPisanteAmp = false;
    const int amp = ampNoPonto (p, noPisanteAmp);

    if (amp >= 0)
    {
        auto* v = processador.amps[amp].get();

        // The empty slot is caught here together with the right button, so the branches below can
        // use v without testing it.
        if (direito || v == nullptr)
            mostrarMenuAmp (processador, amp, this, onAbrirPedal, onMudou);
        else if (! noPisanteAmp)
        {
            if (onAbrirPedal)
                onAbrirPedal (v);
        }
        else
        {
            alternar (v->ligado);
            repaint();
            chamar (onMudou);
        }

        return;
    }

    const int i = cartaoNoPonto (p);

    if (! juce::isPositiveAndBelow (i, (int) cartoes.size()))
    {
        if (bibliotecaAberta)
        {
            const int k = itemBibliotecaNoPonto (p);

            if (juce::isPositiveAndBelow (k, (int) itensBiblioteca.size()))
            {
                const auto area = itensBiblioteca[(size_t) k].area;
                // The item is drawn at a different height from a card, so the grab point is scaled
                // to card size. With an item 60 high and a card 180 high, f is 3, and a press 10
                // px inside the item holds the card at 30 px. The jmax avoids dividing by zero.
                const float f = alturaCartao / juce::jmax (area.getHeight(), 1.0f);
                itemPressionado = k;
                // The id is a copy, so it stays readable even if the sheet goes away; it is empty
                // for an item without a sheet.
                idItemPressionado = itensBiblioteca[(size_t) k].ficha != nullptr ? itensBiblioteca[(size_t) k].ficha->id
                                                                                   : juce::String();
                pega = { (p.x - area.getX()) * f, (p.y - area.getY()) * f };
            }
        }

        return;
    }

    if (direito)
    {
        mostrarMenuPedal (i);
        return;
    }

    auto& cartao = cartoes[(size_t) i];
    const auto r = cartao.atual;
    const int caminho = processador.caminhoDe (i);
    const auto c = controlesCartao (r, caminho >= 0);

    // The areas are where each control is drawn and do not overlap in the band;
    // on the photo the badge and the remove corner lie over the body.
    if (c.menu.contains (p))
    {
        mostrarMenuPedal (i);
    }
    else if (caminho >= 0 && c.selo.contains (p))
    {
        // Paths are 0 and 1, so the subtraction swaps them. The branch condition has already ruled
        // out -1.
        processador.definirCaminho (i, 1 - caminho);
        repaint();
        chamar (onMudou);
    }
    else if (c.remover.contains (p))
    {
        // The local reference cartao points into cartoes, which may be rebuilt by this call, so
        // nothing may use it afterwards.
        processador.removerPedal (i);
    }
    else if (c.alca.contains (p))
    {
        pressionarCartao (i, p, true);
    }
    else if (c.pisante.contains (p))
    {
        if (cartao.vaga != nullptr)
        {
            alternar (cartao.vaga->ligado);
            repaint();
            chamar (onMudou);
        }
    }
    else if (r.contains (p))
    {
        pressionarCartao (i, p, false);
    }
}

// Records a press that may become a drag. Body and handle both drag the card, but only a body
// press opens the pedal on release, which is why the handle is remembered. The offset in pega is
// where the card was gripped.
void BoardView::pressionarCartao (int i, juce::Point<float> p, bool alca)
{
    cartaoPressionado = i;
    vagaPressionada = cartoes[(size_t) i].vaga;
    pressionouAlca = alca;
    pega = p - cartoes[(size_t) i].atual.getPosition();
}

void BoardView::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.position;

    // While the drop place, the drawer and the amplifier targets stay as they
    // were, a drag event moves only the dragged card and its hint.
    const bool jaArrastava = arrastando;
    // Taken before the drag state changes below: the area the card is leaving must be repainted
    // too, or its old picture would stay behind.
    const auto areaAntes = areaDoArrastado (retanguloArrastado());
    const auto pecasAntes = pecasDoQuadro();
    const auto solturaAntes = indiceSoltura;
    const auto bibliotecaAntes = sobreBiblioteca;
    const auto ampAntes = ampSoltura;

    // A distance of exactly 5 is still a click; 6 starts the drag. Once started, a drag goes on
    // even if the pointer comes back.
    if (! arrastando && e.getDistanceFromDragStart() > limiarArrasto)
    {
        if (juce::isPositiveAndBelow (cartaoPressionado, (int) cartoes.size()))
        {
            arrastando = true;
            indiceArrastado = cartaoPressionado;
            vagaArrastada = cartoes[(size_t) cartaoPressionado].vaga;
            aspectoArrastado = cartoes[(size_t) cartaoPressionado].aspecto;
        }
        else if (juce::isPositiveAndBelow (itemPressionado, (int) itensBiblioteca.size())
                 && itensBiblioteca[(size_t) itemPressionado].ficha != nullptr)
        {
            const auto* ficha = itensBiblioteca[(size_t) itemPressionado].ficha;
            arrastando = true;
            // The id and photo are kept beside the pointer, since the sheet belongs to the drawer
            // and may be replaced during the drag.
            fichaArrastada = ficha;
            idFichaArrastada = ficha->id;
            imagemArrastada = ficha->foto;
            aspectoArrastado = ficha->aspectoFoto (0.8f);
        }
    }

    if (! arrastando)
        return;

    pontoArrasto = p;
    sobreBiblioteca = areaBiblioteca.contains (p);

    const bool ampArrastado = fichaArrastada != nullptr && fichaArrastada->ehAmp;
    ampSoltura = -1;

    if (ampArrastado)
    {
        if (naVagaAmpliada (vagaAmp[0], p))
            ampSoltura = 0;

        // Tested second on purpose: where the grown slots overlap, this overwrites the 0 set
        // above.
        if (naVagaAmpliada (vagaAmp[1], p))
            ampSoltura = 1;
    }

    // -1 stands for no place in the chain, which holds over the drawer and for an amplifier.
    indiceSoltura = (sobreBiblioteca || ampArrastado) ? -1 : calcularIndiceSoltura (p, aspectoArrastado);

    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    posicionarCartoes (true);

    // The event that starts the drag fails this test because jaArrastava is still false, so the
    // whole canvas is painted once before the small repaints begin.
    if (jaArrastava && indiceSoltura == solturaAntes && sobreBiblioteca == bibliotecaAntes && ampSoltura == ampAntes)
    {
        repaint (areaAntes.getSmallestIntegerContainer());
        repaint (areaDoArrastado (retanguloArrastado()).getSmallestIntegerContainer());
        repintarMudancas (pecasAntes);
    }
    else
    {
        repaint();
    }
}

// Without a drag, this is a click and opens the pedal if the press was on the card's body. With
// one, the drag's result is copied to locals, the shared fields are reset, and only then is the
// processor asked to change anything.
void BoardView::mouseUp (const juce::MouseEvent& e)
{
    if (! arrastando)
    {
        // atualizar keeps cartaoPressionado on the pressed slot's card, or
        // clears it once the slot has gone.
        if (juce::isPositiveAndBelow (cartaoPressionado, (int) cartoes.size()) && ! pressionouAlca
            && vagaPressionada != nullptr && cartoes[(size_t) cartaoPressionado].vaga == vagaPressionada
            && onAbrirPedal)
            onAbrirPedal (vagaPressionada);

        cartaoPressionado = -1;
        vagaPressionada = nullptr;
        itemPressionado = -1;
        pressionouAlca = false;
        return;
    }

    const auto p = e.position;
    // The slot is looked up again because the chain may have changed during the drag; the index
    // stored at its start could now name another pedal.
    const int cartao = indiceArrastado >= 0 ? processador.indiceDe (vagaArrastada) : -1;
    const bool foiCartao = indiceArrastado >= 0;
    const auto* ficha = fichaArrastada;
    // This place is counted with the dragged card taken out. In A B C D, dropping B between C and
    // D gives 2, and dropping it back where it was gives 1, its own index, so no move is made.
    const int soltura = indiceSoltura;
    const bool naBiblioteca = areaBiblioteca.contains (p);

    // Cleared before the processor is called, so a notice arriving during that call finds no drag
    // in progress.
    indiceArrastado = -1;
    vagaArrastada = nullptr;
    fichaArrastada = nullptr;
    indiceSoltura = -1;
    arrastando = false;
    sobreBiblioteca = false;
    cartaoPressionado = -1;
    vagaPressionada = nullptr;
    itemPressionado = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);

    // Copied first: the processor's notice rebuilds the drawer items, and with
    // them the sheet pointer may go.
    const auto id = ficha != nullptr ? ficha->id : juce::String();
    const bool ehAmp = ficha != nullptr && ficha->ehAmp;

    if (foiCartao)
    {
        // A card whose slot left the chain during the drag is dropped nowhere.
        if (cartao >= 0 && naBiblioteca)
            processador.removerPedal (cartao);
        else if (cartao >= 0 && soltura >= 0 && soltura != cartao)
            processador.moverPedal (cartao, soltura);
    }
    else if (ficha != nullptr)
    {
        if (ehAmp)
        {
            // Where the two grown slots overlap, the amplifier goes to the slot
            // the drag highlighted and its hint named: slot 1.
            if (naVagaAmpliada (vagaAmp[1], p))
                processador.definirAmp (1, id);
            else if (naVagaAmpliada (vagaAmp[0], p))
                processador.definirAmp (0, id);
        }
        else if (! naBiblioteca && soltura >= 0)
        {
            // A pedal released over the drawer it came from is not added.
            processador.adicionarPedal (id, soltura);
        }
    }

    ampSoltura = -1;
    pressionouAlca = false;
    posicionarCartoes (true);
    repaint();
}

// Ends a drag or press without applying it. It asks for no repaint, so that is left to the caller.
void BoardView::cancelarArrasto()
{
    const bool estava = arrastando;
    indiceArrastado = -1;
    vagaArrastada = nullptr;
    fichaArrastada = nullptr;
    idFichaArrastada = {};
    imagemArrastada = {};
    indiceSoltura = -1;
    ampSoltura = -1;
    arrastando = false;
    sobreBiblioteca = false;
    cartaoPressionado = -1;
    vagaPressionada = nullptr;
    itemPressionado = -1;
    pressionouAlca = false;

    // Without a drag the cursor belongs to mouseMove and is left as it is.
    if (estava)
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void BoardView::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! bibliotecaAberta)
        return;

    const int k = itemBibliotecaNoPonto (e.position);

    if (! juce::isPositiveAndBelow (k, (int) itensBiblioteca.size()) || itensBiblioteca[(size_t) k].ficha == nullptr)
        return;

    const auto* ficha = itensBiblioteca[(size_t) k].ficha;
    const auto id = ficha->id;

    if (! ficha->ehAmp)
    {
        // The chain's size is the place after its last pedal, so a double-clicked pedal goes to
        // the end.
        processador.adicionarPedal (id, (int) processador.cadeia.size());
        return;
    }

    // Slot 1 is chosen only when slot 0 is taken and slot 1 is free. With both empty or both
    // taken, the amplifier goes to slot 0.
    const int vaga = (processador.amps[0] != nullptr && processador.amps[1] == nullptr) ? 1 : 0;
    processador.definirAmp (vaga, id);
}

void BoardView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& roda)
{
    if (! bibliotecaAberta || ! areaBiblioteca.contains (e.position) || rolagemMaxima <= 0.0f)
        return;

    // The stronger axis wins, so an ordinary vertical wheel also scrolls the row.
    const float a = std::abs (roda.deltaX) > std::abs (roda.deltaY) ? roda.deltaX : roda.deltaY;
    // From 100, a wheel step of 0.2 gives 100 - 80 = 20; a step of 0.5 would give -100 and stops
    // at 0.
    rolagem = juce::jlimit (0.0f, rolagemMaxima, rolagem - a * rolagemPorUnidade);
    repaint (areaBiblioteca.toNearestInt());
}

//==============================================================================
int BoardView::calcularIndiceSoltura (juce::Point<float> p, float aspecto) const
{
    // Tries the card at every possible place, lays out the whole grid each time, and takes the
    // place whose cell centre is nearest the pointer. This follows row breaks, which shift with
    // the card's own aspect.
    const auto area = areaDaGrade();

    std::vector<float> outros;

    // For a drag from the drawer indiceArrastado is -1, so every card stays in the list.
    for (size_t c = 0; c < cartoes.size(); ++c)
        if ((int) c != indiceArrastado)
            outros.push_back (cartoes[c].aspecto);

    const int n = (int) outros.size();
    // The end of the chain is the answer when no trial layout gives a usable cell.
    int melhor = n;
    double menorDistancia = 1e9;

    // There is one more place than there are other cards: with 3 others, j runs from 0 to 3, and 3
    // is after the last.
    for (int j = 0; j <= n; ++j)
    {
        auto copia = outros;
        copia.insert (copia.begin() + j, aspecto);

        float altura = 0.0f;
        const auto grade = calcularGrade (copia, area, altura);

        if (! juce::isPositiveAndBelow (j, (int) grade.size()))
            continue;

        const auto centro = grade[(size_t) j].getCentre();
        const double distancia = std::hypot ((double) centro.x - p.x, (double) centro.y - p.y);

        // The strict comparison keeps the earlier place when two are equally near.
        if (distancia < menorDistancia)
        {
            melhor = j;
            menorDistancia = distancia;
        }
    }

    return melhor;
}

//==============================================================================
juce::PopupMenu BoardView::montarMenuPedal (int indiceCartao) const
{
    juce::PopupMenu menu;

    if (! juce::isPositiveAndBelow (indiceCartao, (int) cartoes.size()) || cartoes[(size_t) indiceCartao].vaga == nullptr)
        return menu;

    const auto* vaga = cartoes[(size_t) indiceCartao].vaga;

    // Shown but disabled while the slot has no plugin.
    menu.addItem (abrirGrande, "Abrir grande", vaga->plugin != nullptr);
    menu.addItem (ligarDesligar, vaga->ligado.load() ? "Desligar" : "Ligar");
    menu.addSeparator();
    menu.addItem (moverInicio, juce::String::fromUTF8 ("Mover para o início"), indiceCartao > 0);
    menu.addItem (moverFim, "Mover para o fim", indiceCartao < (int) cartoes.size() - 1);
    menu.addSeparator();
    menu.addItem (devolver, juce::String::fromUTF8 ("Devolver à biblioteca"));

    // The path entries appear only where a choice has a meaning, and the tick shows the path in
    // use.
    if (escolheCaminho (processador.cadeia, indiceCartao))
    {
        const int caminho = vaga->caminho.load();
        menu.addSeparator();
        menu.addItem (caminhoA, "Caminho A (entre o Vesko e a Trumel)", true, caminho == 0);
        menu.addItem (caminhoB, "Caminho B (entre o Vesko e a Trumel)", true, caminho == 1);
    }

    menu.addSeparator();
    menu.addItem (aprenderMidi, "MIDI: aprender liga/desliga deste pedal");
    return menu;
}

void BoardView::mostrarMenuPedal (int indiceCartao)
{
    if (! juce::isPositiveAndBelow (indiceCartao, (int) cartoes.size()) || cartoes[(size_t) indiceCartao].vaga == nullptr)
        return;

    // The slot, not the index: moves made while the menu is open must not
    // send the result to another pedal.
    auto* vaga = cartoes[(size_t) indiceCartao].vaga;

    VisualStompara::mostrarMenu (montarMenuPedal (indiceCartao),
                                 juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                                 respostaMenuPedal (vaga));
}

// Builds the callback that runs when the menu closes, possibly much later. It does nothing if the
// canvas has been destroyed, or if vagaDoMenu no longer names this slot, as after another pedal's
// menu was opened.
std::function<void (int)> BoardView::respostaMenuPedal (Slot* vaga)
{
    // vagaRemovida clears vagaDoMenu: a slot created at the address of the one
    // the menu was opened on never receives its result.
    vagaDoMenu = vaga;

    return [canvas = juce::Component::SafePointer<BoardView> (this), vaga] (int resultado)
    {
        if (canvas == nullptr || vaga == nullptr || canvas->vagaDoMenu != vaga)
            return;

        // Cleared before acting, so one menu gives at most one action.
        canvas->vagaDoMenu = nullptr;
        canvas->aoEscolherNoMenuPedal (resultado, vaga);
    };
}

void BoardView::aoEscolherNoMenuPedal (int resultado, Slot* vaga)
{
    // The position is looked up at the time of the answer, and is negative if the slot has left
    // the chain.
    const int i = processador.indiceDe (vaga);

    if (vaga == nullptr || i < 0)
        return;

    switch (resultado)
    {
        // Cases that return skip the onMudou call at the end; those that break reach it.
        case abrirGrande:
            if (onAbrirPedal)
                onAbrirPedal (vaga);
            return;

        case ligarDesligar:
            alternar (vaga->ligado);
            repaint();
            break;

        case moverInicio:   processador.moverPedal (i, 0); return;
        case moverFim:      processador.moverPedal (i, (int) processador.cadeia.size() - 1); return;
        case devolver:      processador.removerPedal (i); return;

        case aprenderMidi:
            processador.definirAlvoAprendizado ("pedal:" + vaga->id);
            return;

        case caminhoA:
        case caminhoB:
        {
            bool guardado = false;

            {
                // The path and the render rebuilt from it change under one lock, so code holding
                // the lock does not see the new path with the old render.
                const juce::ScopedLock trava (processador.travaCadeia);

                if (i < (int) processador.cadeia.size())
                {
                    vaga->caminho.store (resultado == caminhoB ? 1 : 0);
                    processador.reconstruirRender();
                    guardado = true;
                }
            }

            // The notices go out after the lock is released, so whatever they trigger does not run
            // while the chain is held.
            if (guardado)
            {
                processador.informarLatencia();
                processador.avisarBoardMudou();
            }

            break;
        }

        // A dismissed menu ends here: nothing changed, so nobody is told.
        default:
            return;
    }

    chamar (onMudou);
}
