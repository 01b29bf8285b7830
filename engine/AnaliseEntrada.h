#pragma once

#include <juce_core/juce_core.h>

class CorvanaProcessor;
struct PortaDispositivos;

/**
    The standalone program's input situation, for the input warning: which audio
    input is open, whether it is none or a built-in microphone, whether the
    holder mutes it, and the interfaces the player could switch to.
    A plain snapshot; in the plug-in every field keeps its default.
*/
struct AnaliseEntrada
{
    bool standalone = false;               ///< a standalone holder exists
    juce::String nomeEntrada;              ///< the open audio input device; empty when none is open
    bool entradaNenhumaOuEmbutida = false; ///< no input device, or a built-in microphone
    bool entradaMuda = false;              ///< the holder mutes the input
    juce::StringArray candidatas;          ///< input devices of the current type that are neither built in nor virtual, in its order
    juce::String erroTroca;                ///< why the last input switch failed, as the player reads it; empty when it worked or none was made

    bool operator== (const AnaliseEntrada& outra) const
    {
        return standalone == outra.standalone && nomeEntrada == outra.nomeEntrada
            && entradaNenhumaOuEmbutida == outra.entradaNenhumaOuEmbutida && entradaMuda == outra.entradaMuda
            && candidatas == outra.candidatas && erroTroca == outra.erroTroca;
    }

    bool operator!= (const AnaliseEntrada& outra) const { return ! operator== (outra); }
};

/** True when a device name is a computer's own microphone or sound chip: it
    contains, ignoring case, one of "MacBook", "Built-in", "Microfone",
    "Microphone", "iMac", "Mac mini", "Mac Studio", "Mac Pro", or one of the
    platform's own words (Plataforma::palavrasDispositivoEmbutido). Any thread. */
bool ehMicrofoneEmbutido (const juce::String& nome);

/** True when a device name is a virtual or conferencing device ("Teams",
    "Zoom", "BlackHole", "Loopback", "iPhone" and the like), ignoring case. Any thread. */
bool ehDispositivoVirtual (const juce::String& nome);

/** The input situation seen through a device port; every field at its default
    when there is no port or no holder. Changes nothing but the port's kept
    switch failure, forgotten once an input other than the one open right
    after it is open. Message thread. */
AnaliseEntrada analisarEntrada (PortaDispositivos* porta);

/** Switches the audio input to the named device (and the output too when the
    current type has an output of exactly that name), with the devices' default
    channels, and unmutes the input only when the new device opened. A failure
    leaves the mute as it was and is kept in the port for the next analysis.
    Returns, on failure, a Portuguese sentence for the player naming the device
    and the device manager's reason; empty on success. Nothing happens without
    a port or a holder. Message thread. */
juce::String trocarDispositivoEntrada (PortaDispositivos* porta, const juce::String& nome);

/** analisarEntrada through the processor's device watcher; defaults in the
    plug-in, where there is no watcher. Message thread. */
AnaliseEntrada analisarEntrada (CorvanaProcessor& processador);

/** trocarDispositivoEntrada through the processor's device watcher; does
    nothing (and answers empty) in the plug-in. Message thread. */
juce::String trocarDispositivoEntrada (CorvanaProcessor& processador, const juce::String& nome);
