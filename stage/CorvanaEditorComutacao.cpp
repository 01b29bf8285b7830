/*
 * Tells a board change that only switched slots or amps on or off from one that altered what is on
 * the board, and repaints just the switched parts in the first case. estruturaDoBoard and
 * ligadosDoBoard turn the processor's state into two lists, which mostrarSoLigados compares with
 * the pair kept from its last run. A false result leaves the full refresh to boardMudou. While the
 * MIDI panel is open, the changed areas are also redrawn into its backdrop.
 */
#include "CorvanaEditor.h"

namespace
{
    void juntar (std::vector<juce::int64>& e, const void* ponteiro)
    {
        // Only the address is kept, for comparison: nothing is read through it later.
        e.push_back ((juce::int64) reinterpret_cast<std::intptr_t> (ponteiro));
    }
}

std::vector<juce::int64> CorvanaEditor::estruturaDoBoard (const CorvanaProcessor& p)
{
    std::vector<juce::int64> e;
    e.reserve ((size_t) (4 * p.cadeia.size() + 2 * (size_t) (p.catalogo.pedais.size() + p.catalogo.amps.size()) + 12));

    for (size_t i = 0; i < p.cadeia.size(); ++i)
    {
        const auto* vaga = p.cadeia[i].get();
        juntar (e, vaga);

        // An empty slot adds one entry and a filled one four, so filling or emptying a slot also
        // changes the list's length.
        if (vaga != nullptr)
        {
            e.push_back (vaga->id.hashCode64());
            juntar (e, vaga->plugin.get());
            e.push_back (p.caminhoDe ((int) i));
        }
    }

    for (auto& amp : p.amps)
    {
        juntar (e, amp.get());

        if (amp != nullptr)
        {
            e.push_back (amp->id.hashCode64());
            juntar (e, amp->plugin.get());
        }
    }

    // A photo that arrives or a refreshed library changes a card or the drawer.
    for (auto* lista : { &p.catalogo.pedais, &p.catalogo.amps })
    {
        e.push_back (lista->size());

        for (auto& ficha : *lista)
        {
            juntar (e, &ficha);
            juntar (e, ficha.foto.getPixelData());
        }
    }

    e.push_back (p.nomePreset.hashCode64());
    return e;
}

// Chain slots come first, then amps, with false for an empty place. mostrarSoLigados relies on
// this order: with 5 slots, index 5 is amps[0].
std::vector<bool> CorvanaEditor::ligadosDoBoard (const CorvanaProcessor& p)
{
    std::vector<bool> ligados;
    ligados.reserve (p.cadeia.size() + 2);

    for (auto& vaga : p.cadeia)
        ligados.push_back (vaga != nullptr && vaga->ligado.load());

    for (auto& amp : p.amps)
        ligados.push_back (amp != nullptr && amp->ligado.load());

    return ligados;
}

bool CorvanaEditor::mostrarSoLigados()
{
    auto estrutura = estruturaDoBoard (processador);
    auto ligados = ligadosDoBoard (processador);
    // Equal sizes are required because the loop below indexes both lists with the same k.
    const bool soLigados = estrutura == estruturaMostrada && ligados.size() == ligadosMostrados.size();

    if (soLigados)
    {
        // Under the panel nobody sees a glide: the cards go to their places, and
        // the panel's backdrop shows them all there, not only the switched ones.
        const bool assentar = painelMidi != nullptr && boardView.animando() && ligados != ligadosMostrados;

        if (assentar)
            boardView.posicionarCartoes (false);

        bool algum = false;
        const auto n = processador.cadeia.size();

        for (size_t k = 0; k < ligados.size(); ++k)
        {
            if (ligados[k] == ligadosMostrados[k])
                continue;

            // Never null here: an equal structure means the same places are filled as before, and
            // an empty place reads false both times.
            const Slot* vaga = k < n ? processador.cadeia[k].get() : processador.amps[k - n].get();
            const auto area = boardView.areaDaVaga (vaga);

            // A dragged card is drawn under the pointer, away from its place.
            if (boardView.arrastando)
                boardView.repaint();
            else
                boardView.repaint (area);

            if (! assentar)
                atualizarFundoPainel (area);

            algum = true;

            // The slot's box in the strip, with its light.
            const auto& caixas = cadeiaStrip.caixas;
            // A slot without a box yet repaints the whole strip. Amps share caixaAmp.
            const auto caixa = k < n ? (k < caixas.size() ? caixas[k] : cadeiaStrip.getLocalBounds().toFloat()) : cadeiaStrip.caixaAmp;
            cadeiaStrip.repaint (caixa.expanded (6.0f).getSmallestIntegerContainer());
        }

        if (assentar)
            atualizarFundoPainel();

        if (algum && pedalAberto != nullptr)
            pedalAberto->repaint();
    }

    // Stored on both outcomes, so the next call compares with the state just handled.
    estruturaMostrada = std::move (estrutura);
    ligadosMostrados = std::move (ligados);

    // Shown now: the timer's signature check has nothing left to repaint.
    assinaturaPedais = assinaturaLigados (processador);
    return soLigados;
}

void CorvanaEditor::atualizarFundoPainel (juce::Rectangle<int> areaNoBoard)
{
    if (painelMidi == nullptr)
        return;

    // Clipped to the panel, in its coordinates; the snapshot below needs the same area converted
    // back to the board's.
    const auto noPainel = painelMidi->getLocalArea (&boardView, areaNoBoard).getIntersection (painelMidi->getLocalBounds());

    if (noPainel.isEmpty())
        return;

    painelMidi->atualizarFundo (boardView.createComponentSnapshot (boardView.getLocalArea (painelMidi.get(), noPainel), true,
                                                                   painelMidi->escalaDoFundo()),
                                noPainel);
}
