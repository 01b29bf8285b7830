#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;
struct Slot;

/** Result codes of the amplifier menu. */
namespace ItensMenuAmp
{
    constexpr int abrir = 1;              ///< open the amplifier's page
    constexpr int ligarDesligar = 2;      ///< switch it on or off
    constexpr int esvaziar = 3;           ///< empty the slot
    constexpr int aprenderMidi = 4;       ///< MIDI learn of its on/off
    constexpr int nenhumInstalado = 98;   ///< placeholder when no amplifier is installed (disabled)
    constexpr int naoInstalado = 99;      ///< the slot's amplifier, missing from the library (disabled)
    constexpr int primeiroAmp = 100;      ///< 100 + i: the i-th amplifier of the library
}

/** The amplifier menu of slot vaga (0 = only or left amplifier, 1 = right) as
    it stands now: open, on/off, the library's amplifiers with the current one
    ticked, empty the slot, MIDI learn. Message thread; reads the slots and the
    catalogue without the lock. */
juce::PopupMenu criarMenuAmp (CorvanaProcessor& processador, int vaga);

/**
    Carries out a choice of the amplifier menu. It keeps the slot's number, not
    the amplifier it held: the choice acts on whatever amplifier is in the slot
    when it arrives, and does nothing once the component that opened the menu is
    gone. A choice from the amplifier list picks the amplifier it named, by its
    identifier, and nothing once that one has left the library. Message thread.
*/
struct RespostaMenuAmp
{
    juce::Component::SafePointer<juce::Component> alvo;  ///< the canvas or strip that opened the menu
    CorvanaProcessor* processador = nullptr;              ///< outlives alvo
    int vaga = 0;                                         ///< amplifier slot, 0 or 1
    std::function<void (Slot*)> abrir;                    ///< opens a slot's page; may be empty
    std::function<void()> mudou;                          ///< after switching on or off; may be empty
    juce::StringArray idsAmps = {};                       ///< the library's amplifiers as the menu listed them

    /** Acts on the menu result (0 = dismissed, see ItensMenuAmp). */
    void operator() (int resultado) const;
};

/** The handler for a menu of slot vaga opened now over alvo: a choice of the
    amplifier list names the amplifier listed when the menu opened, whatever the
    library holds by the time it arrives. */
RespostaMenuAmp respostaMenuAmp (CorvanaProcessor& processador, int vaga, juce::Component* alvo,
                                 std::function<void (Slot*)> abrir, std::function<void()> mudou);

/** The amplifier menu of slot vaga (0 or 1), shared by the board canvas and the
    chain strip: shown asynchronously at the pointer over alvo; returns at once.
    The result acts on whatever amplifier holds the slot when it arrives. */
void mostrarMenuAmp (CorvanaProcessor& processador, int vaga, juce::Component* alvo,
                     std::function<void (Slot*)> abrir, std::function<void()> mudou);
