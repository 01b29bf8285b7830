/*
 * Builds the amplifier menu of one slot and carries out the choice once the user has made it. The
 * menu shows asynchronously, so the reply holds what it needs by itself: the slot number, the two
 * callbacks and the identifiers in the order listed. Item primeiroAmp + i stands for idsAmps[i],
 * so the menu and its reply must be made from the same state of the library.
 */
#include "MenuAmp.h"
#include "VisualStompara.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    // Null both for an empty slot and for a number other than 0 or 1, so callers test a single
    // pointer. The slot stays owned by the processor.
    Slot* ampDaVaga (CorvanaProcessor& p, int vaga)
    {
        return vaga == 0 || vaga == 1 ? p.amps[vaga].get() : nullptr;
    }
}

juce::PopupMenu criarMenuAmp (CorvanaProcessor& processador, int vaga)
{
    const auto* v = ampDaVaga (processador, vaga);
    const bool direita = vaga == 1;

    juce::PopupMenu menu;
    // An amplifier without a loaded plug-in has no page to open, but can still be switched on or
    // off.
    menu.addItem (ItensMenuAmp::abrir, "Abrir", v != nullptr && v->plugin != nullptr, false);
    menu.addItem (ItensMenuAmp::ligarDesligar, v != nullptr && v->ligado.load() ? "Desligar" : "Ligar", v != nullptr, false);
    menu.addSeparator();

    if (direita)
        menu.addSectionHeader (juce::String::fromUTF8 ("Amplificador R (estéreo: recebe o canal direito)"));
    else
        menu.addSectionHeader (processador.amps[1] != nullptr ? "Amplificador L" : "Amplificador");

    const auto lista = processador.listarAmps();

    for (int i = 0; i < lista.size(); ++i)
        menu.addItem (ItensMenuAmp::primeiroAmp + i, lista[i]->nome, true, v != nullptr && v->id == lista[i]->id);

    // An amplifier the catalogue no longer has matches no list item, so it gets its own ticked,
    // disabled line to show what the slot holds.
    if (v != nullptr && processador.catalogo.encontrar (v->id) == nullptr)
        menu.addItem (ItensMenuAmp::naoInstalado, v->nome + juce::String::fromUTF8 (" (não instalado)"), false, true);

    if (lista.isEmpty())
        menu.addItem (ItensMenuAmp::nenhumInstalado, "nenhum amplificador instalado", false, false);

    menu.addItem (ItensMenuAmp::esvaziar,
                  direita ? juce::String::fromUTF8 ("Sem o 2º amplificador (volta a mono)") : juce::String ("Sem amplificador"),
                  v != nullptr, v == nullptr);
    menu.addSeparator();
    menu.addItem (ItensMenuAmp::aprenderMidi, "MIDI: aprender liga/desliga deste amp", v != nullptr, false);
    return menu;
}

void RespostaMenuAmp::operator() (int resultado) const
{
    if (alvo == nullptr || processador == nullptr || resultado == 0)
        return;

    auto& p = *processador;
    // The slot is looked up again here, since it may have been emptied or refilled while the menu
    // was open.
    auto* v = ampDaVaga (p, vaga);

    switch (resultado)
    {
        case ItensMenuAmp::abrir:
            if (v != nullptr && abrir)
                abrir (v);
            return;

        case ItensMenuAmp::ligarDesligar:
            if (v != nullptr)
            {
                v->ligado.exchange (! v->ligado.load());

                if (mudou)
                    mudou();
            }
            return;

        case ItensMenuAmp::esvaziar:
            p.definirAmp (vaga, {});
            return;

        case ItensMenuAmp::aprenderMidi:
            // The learn target names the slot and not the amplifier: slot 1 gives "amp:1".
            p.definirAlvoAprendizado ("amp:" + juce::String (vaga));
            return;

        default:
            break;
    }

    // The placeholders 98 and 99 fall below this range and do nothing. Result 103 gives i = 3, the
    // fourth identifier.
    if (resultado >= ItensMenuAmp::primeiroAmp)
    {
        // The library may have been refreshed while the menu was open, and the
        // list's order with it: the choice is the amplifier the menu showed.
        const int i = resultado - ItensMenuAmp::primeiroAmp;

        if (i < idsAmps.size())
            if (const auto* ficha = p.catalogo.encontrar (idsAmps[i]); ficha != nullptr && ficha->ehAmp)
                p.definirAmp (vaga, ficha->id);
    }
}

RespostaMenuAmp respostaMenuAmp (CorvanaProcessor& processador, int vaga, juce::Component* alvo,
                                 std::function<void (Slot*)> abrir, std::function<void()> mudou)
{
    RespostaMenuAmp resposta;
    resposta.alvo = alvo;
    resposta.processador = &processador;
    resposta.vaga = vaga;
    resposta.abrir = std::move (abrir);
    resposta.mudou = std::move (mudou);

    for (const auto* ficha : processador.listarAmps())
        resposta.idsAmps.add (ficha->id);

    return resposta;
}

void mostrarMenuAmp (CorvanaProcessor& processador, int vaga, juce::Component* alvo,
                     std::function<void (Slot*)> abrir, std::function<void()> mudou)
{
    // withMousePosition comes last because withTargetComponent sets the target area to the
    // component's whole bounds.
    VisualStompara::mostrarMenu (criarMenuAmp (processador, vaga),
                                 juce::PopupMenu::Options().withTargetComponent (alvo).withMousePosition(),
                                 respostaMenuAmp (processador, vaga, alvo, std::move (abrir), std::move (mudou)));
}
