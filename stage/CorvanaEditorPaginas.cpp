#include "CorvanaEditor.h"

void CorvanaEditor::abrirPedal (Slot* vaga)
{
    if (vaga == nullptr)
        return;

    // Must precede the reading of limitesAntes: closing an enlarged page first restores the old
    // size, so the grown size is never recorded as the one to return to.
    fecharPedalAberto();
    fecharPainelMidi();

    // Paired with liberarVivo in fecharPedalAberto, and so placed after that close: when the same
    // slot is reopened, the close would otherwise undo this call.
    boardView.suspenderVivo (vaga);
    boardView.definirPalcoLivre (false);

    pedalAberto = std::make_unique<PedalAberto> (vaga, processador.catalogo.encontrar (vaga->id));
    pedalAberto->onVoltar = [this] { pedirFecharPedalAberto(); };
    pedalAberto->onAlternar = [this] { atualizarVistas(); };
    addAndMakeVisible (*pedalAberto);

    limitesAntes = getBounds();

    int larguraPedida = 540, alturaPedida = 396;
    if (auto* ed = pedalAberto->editorPlugin.get())
    {
        // A 1400 x 700 plug-in editor asks for 1440 + 20 = 1460 by 700 + 224 = 924, so a 1280 x
        // 800 stage grows to 1460 x 924. One 300 wide asks for 540, the same as a page without an
        // editor.
        larguraPedida = juce::jmax (520, ed->getWidth() + 40) + 20;
        alturaPedida = ed->getHeight() + 224;
    }

    const auto largura = juce::jmax (getWidth(), larguraPedida);
    const auto altura = juce::jmax (getHeight(), alturaPedida);

    if (largura == getWidth() && altura == getHeight())
    {
        // Empty tells fecharPedalAberto to leave the size alone, so a resize made while the page
        // is open is kept.
        limitesAntes = {};
    }
    else
    {
        // The page needs room the resize limits would refuse: lift them for
        // this change alone.
        auto* limites = getConstrainer();
        const auto minimo = limites != nullptr ? juce::Point<int> (limites->getMinimumWidth(), limites->getMinimumHeight()) : juce::Point<int>();
        const auto maximo = limites != nullptr ? juce::Point<int> (limites->getMaximumWidth(), limites->getMaximumHeight()) : juce::Point<int>();

        if (limites != nullptr)
            limites->setSizeLimits (minimo.x, minimo.y, juce::jmax (maximo.x, largura), juce::jmax (maximo.y, altura));

        setSize (largura, altura);

        if (limites != nullptr)
            limites->setSizeLimits (minimo.x, minimo.y, maximo.x, maximo.y);
    }

    // setSize lays out only when the size changes; a page that already fits gets its bounds from
    // this call.
    resized();

    if (pedalAberto->isShowing())
        pedalAberto->grabKeyboardFocus();
}

void CorvanaEditor::fecharPedalAberto()
{
    if (pedalAberto == nullptr)
        return;

    // Read before the reset destroys the page, because liberarVivo still needs the slot.
    auto* vaga = pedalAberto->vaga;
    removeChildComponent (pedalAberto.get());
    pedalAberto.reset();

    boardView.liberarVivo (vaga);

    if (limitesAntes.getWidth() > 0 && limitesAntes.getHeight() > 0)
    {
        setSize (limitesAntes.getWidth(), limitesAntes.getHeight());
        limitesAntes = {};
    }

    atualizarVistas();
}

void CorvanaEditor::pedirFecharPedalAberto()
{
    // The close acts only on the page that asked: when the player opened
    // another pedal meanwhile, the new page stays.
    juce::MessageManager::callAsync ([seguro = juce::Component::SafePointer<CorvanaEditor> (this),
                                      pagina = juce::Component::SafePointer<PedalAberto> (pedalAberto.get())]
    {
        if (seguro != nullptr && pagina != nullptr && seguro->pedalAberto.get() == pagina.getComponent())
            seguro->fecharPedalAberto();
    });
}

void CorvanaEditor::abrirPainelMidi()
{
    fecharPedalAberto();
    boardView.definirPalcoLivre (false);

    if (painelMidi != nullptr)
        removeChildComponent (painelMidi.get());

    painelMidi = std::make_unique<PainelMidi> (processador);
    painelMidi->onFechar = [this] { pedirFecharPainelMidi(); };
    painelMidi->onPedirFundo = [this] (float escala) { return fundoDoPainel (escala); };
    addAndMakeVisible (*painelMidi);

    avisoMidi.setVisible (false);
    resized();
}

void CorvanaEditor::fecharPainelMidi()
{
    if (painelMidi == nullptr)
        return;

    // Tells the listeners at once: midiMudou runs while the panel still
    // exists, so the learn banner stays hidden.
    processador.definirAlvoAprendizado ({});

    removeChildComponent (painelMidi.get());
    painelMidi.reset();
    boardView.coberto = false;

    atualizarVistas();
}

void CorvanaEditor::pedirFecharPainelMidi()
{
    // As above: a panel opened again meanwhile is not the one that asked.
    juce::MessageManager::callAsync ([seguro = juce::Component::SafePointer<CorvanaEditor> (this),
                                      painel = juce::Component::SafePointer<PainelMidi> (painelMidi.get())]
    {
        if (seguro != nullptr && painel != nullptr && seguro->painelMidi.get() == painel.getComponent())
            seguro->fecharPainelMidi();
    });
}

void CorvanaEditor::aoClicarMidi()
{
    if (painelMidi != nullptr)
        fecharPainelMidi();
    else
        abrirPainelMidi();
}

void CorvanaEditor::atualizarVistas()
{
    boardView.repaint();
    cadeiaStrip.repaint();

    if (pedalAberto != nullptr)
        pedalAberto->repaint();
}

void CorvanaEditor::recarregarBiblioteca()
{
    // Tells the listeners (and so boardMudou here) after releasing its lock.
    processador.reescanearPedais();
}

void CorvanaEditor::pararAprendizado()
{
    // The test spares the listeners a notice when no learn is running.
    if (processador.alvoAprendizado.isNotEmpty())
        processador.definirAlvoAprendizado ({});
}

void CorvanaEditor::boardMudou()
{
    barraPresets.atualizar();
    barraPresets.repaint();

    // A foot switch sends a board notice for each press: it changes one
    // card's look, and the rest of the stage stays as it is.
    if (mostrarSoLigados())
        return;

    boardView.atualizar();
    cadeiaStrip.calcularCaixas();
    cadeiaStrip.repaint();
    repaint();

    if (painelMidi != nullptr)
    {
        // Under the panel nobody sees the glide: the cards go straight to
        // their places, and the panel shows the board as it now is.
        boardView.posicionarCartoes (false);
        atualizarFundoPainel();
    }
}

void CorvanaEditor::fotosChegaram()
{
    // Only the photos changed: the cards already have their aspects, so nothing
    // moves; the strip's boxes take the photos' colours.
    boardView.atualizar();
    cadeiaStrip.repaint();

    if (painelMidi != nullptr)
        atualizarFundoPainel();
}

void CorvanaEditor::atualizarFundoPainel()
{
    if (painelMidi == nullptr)
        return;

    const auto escala = painelMidi->escalaDoFundo();
    const auto imagem = fundoDoPainel (escala);

    // The board is drawn once into the panel's backdrop: with the panel opaque,
    // a repaint of the panel (its last-message line follows every MIDI
    // message) no longer paints the whole board below it.
    boardView.coberto = imagem.isValid() && painelMidi->getBounds() == boardView.getBounds();
    painelMidi->definirFundo (imagem, escala);
}

juce::Image CorvanaEditor::fundoDoPainel (float escala)
{
    const auto area = painelMidi != nullptr ? painelMidi->getBounds() : juce::Rectangle<int>();

    if (area.isEmpty() || ! boardView.getBounds().contains (area))
        return {};

    // A covered board glides without being painted, and the backdrop would
    // keep its cards half-way (one of them cut, the cables broken) until the
    // panel closes: they go straight to their places.
    if (boardView.animando())
        boardView.posicionarCartoes (false);

    return boardView.createComponentSnapshot (boardView.getLocalArea (this, area), true, escala);
}

void CorvanaEditor::vagaRemovida (Slot* vaga)
{
    if (pedalAberto != nullptr && pedalAberto->vaga == vaga)
        fecharPedalAberto();

    // Both views drop the slot outright: a slot created next may be given its
    // address, and must not be taken for it.
    boardView.vagaRemovida (vaga);
    cadeiaStrip.vagaRemovida (vaga);
}

void CorvanaEditor::midiMudou()
{
    // A foot controller sends a notice every few milliseconds: each part
    // repaints only what it shows that changed. The board and the strip show
    // nothing of the MIDI state (a MIDI action that changes the board sends a
    // board notice of its own).
    botaoTap.atualizar();

    if (painelMidi != nullptr)
        painelMidi->atualizar();

    const auto mostrar = processador.alvoAprendizado.isNotEmpty() && painelMidi == nullptr;

    if (mostrar != avisoMidi.isVisible() || (mostrar && processador.alvoAprendizado != alvoNoAviso))
    {
        avisoMidi.setVisible (mostrar);
        avisoMidi.toFront (false);
        avisoMidi.repaint();
    }

    alvoNoAviso = mostrar ? processador.alvoAprendizado : juce::String();
}
