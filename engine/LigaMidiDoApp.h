#pragma once

#include <memory>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include "PortaDispositivos.h"

class CorvanaProcessor;

/**
    The standalone program's device watcher. Once a second, on the message
    thread:
    - when an audio input device opens under another name than the last one
      open (or on the first tick with a device open) and it is not a built-in
      microphone, it switches the holder's input mute off; while the same device
      stays open, or closes and opens again under the same name, it leaves the
      mute alone, so the player can mute it again by hand;
    - when the list of MIDI inputs changed, it enables every input that was not
      there at the previous tick and is not enabled yet; one the player switched
      off stays off until it is unplugged and plugged back.

    Created by the processor only in the standalone program, where it works on
    the program's device port; without a port (or a holder) a tick does nothing.
*/
class LigaMidiDoApp : public juce::Timer
{
public:
    /** Watches the program's own devices (PortaDispositivos::doPrograma). */
    explicit LigaMidiDoApp (CorvanaProcessor& dono);

    /** Watches the devices of the given port (null: none). Starts the 1 s timer. */
    explicit LigaMidiDoApp (std::unique_ptr<PortaDispositivos> porta);

    /** Stops the timer. */
    ~LigaMidiDoApp() override;

    /** One tick; the timer calls it every 1000 ms. Message thread. */
    void timerCallback() override;

    /** The port watched, or null. Message thread. */
    PortaDispositivos* porta() const noexcept { return portaDispositivos.get(); }

    /** The name of the open audio input device of a port; empty when no device is open. */
    static juce::String nomeEntradaAberta (PortaDispositivos& porta);

    juce::Array<juce::MidiDeviceInfo> dispositivosVistos; ///< MIDI inputs at the previous tick
    juce::String ultimaEntrada { juce::String::charToString (0x0001) }; ///< the last input device seen open; the initial text matches no device

private:
    std::unique_ptr<PortaDispositivos> portaDispositivos;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LigaMidiDoApp)
};
