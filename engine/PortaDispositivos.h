#pragma once

#include <memory>
#include <juce_audio_devices/juce_audio_devices.h>

/**
    The audio and MIDI devices as the standalone program's device watcher and
    input analysis see them: the framework's standalone holder (its device
    manager and its mute-input setting) behind an interface of ours.

    Only the standalone program has a holder, and the code that reaches it must
    be compiled into that program itself; that code provides the real port and
    registers it with Registro at start-up. In the plug-in no port is registered,
    so there is none and every operation that needs one does nothing.

    Message thread only, like the holder's device manager.
*/
struct PortaDispositivos
{
    virtual ~PortaDispositivos() = default;

    /** True while the holder exists (it can be missing briefly at start-up and
        when the program closes). Every other call needs it. */
    virtual bool existe() = 0;

    /** The device manager's current setup (device names, rate, block size, channels). */
    virtual juce::AudioDeviceManager::AudioDeviceSetup configuracao() = 0;

    /** True when an audio device is actually open. */
    virtual bool dispositivoAberto() = 0;

    /** True when the device manager has a current device type. */
    virtual bool temTipoAtual() = 0;

    /** The device names of the current type, for inputs or for outputs; empty
        when there is no current type. */
    virtual juce::StringArray nomesDispositivos (bool entradas) = 0;

    /** The holder's mute-input setting. */
    virtual bool entradaMuda() = 0;

    /** Sets the holder's mute-input setting. */
    virtual void definirEntradaMuda (bool muda) = 0;

    /** The MIDI input devices plugged in now. */
    virtual juce::Array<juce::MidiDeviceInfo> entradasMidi() = 0;

    /** True when the device manager has this MIDI input enabled. */
    virtual bool midiHabilitada (const juce::String& identificador) = 0;

    /** Enables this MIDI input in the device manager. */
    virtual void habilitarMidi (const juce::String& identificador) = 0;

    /** Applies a setup as the player's choice; returns the device manager's
        error text, empty when the devices opened. */
    virtual juce::String aplicarConfiguracao (const juce::AudioDeviceManager::AudioDeviceSetup& configuracao) = 0;

    /** Opens the holder's audio settings dialog. A port without a dialog
        (a test's) does nothing. */
    virtual void mostrarAjustesAudio() {}

    /** The error of the last input switch, empty when it worked (or none was
        made). Written by trocarDispositivoEntrada, shown by analisarEntrada. */
    juce::String erroUltimaTroca;

    /** The input open right after the last switch failed (empty: none). The
        failure stands only while that input stays the open one; analisarEntrada
        forgets it once another opens. */
    juce::String entradaDepoisDaFalha;

    //==============================================================================
    /** Makes the port of the program's holder. */
    using Fabrica = std::unique_ptr<PortaDispositivos> (*)();

    /** The port of the standalone program's holder; null in the plug-in and in
        any program that registered none. */
    static std::unique_ptr<PortaDispositivos> doPrograma();

    /** Registers the program's port; a static object of this type in the
        standalone program's own source does it before main runs. */
    struct Registro
    {
        explicit Registro (Fabrica fabrica) noexcept;
    };

private:
    static Fabrica& fabricaRegistrada() noexcept;
};
