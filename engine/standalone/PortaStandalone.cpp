// Compiled only into the standalone program: juce::StandalonePluginHolder's
// getInstance() is null in code built without the standalone wrapper.

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "engine/PortaDispositivos.h"

namespace
{
    /** The device port over the standalone holder's device manager and mute setting. */
    struct PortaStandalone final : PortaDispositivos
    {
        // Looked up on every call: the holder's window is created after the
        // processor and goes before it. Each call copes with its absence.
        static juce::StandalonePluginHolder* holder()   { return juce::StandalonePluginHolder::getInstance(); }

        // The manager is a member of the holder, so this pointer is good only while the holder
        // lives: fetch it again in each call and never store it.
        static juce::AudioDeviceManager* gerente()
        {
            auto* h = holder();
            return h != nullptr ? &h->deviceManager : nullptr;
        }

        bool existe() override              { return holder() != nullptr; }

        bool dispositivoAberto() override
        {
            auto* g = gerente();
            return g != nullptr && g->getCurrentAudioDevice() != nullptr;
        }

        bool temTipoAtual() override
        {
            auto* g = gerente();
            return g != nullptr && g->getCurrentDeviceTypeObject() != nullptr;
        }

        bool entradaMuda() override
        {
            // The setting is a juce::Value wrapping a var, hence the cast. Without a holder the
            // answer is false, the same as an unmuted input.
            auto* h = holder();
            return h != nullptr && (bool) h->getMuteInputValue().getValue();
        }

        void definirEntradaMuda (bool muda) override
        {
            if (auto* h = holder())
                h->getMuteInputValue().setValue (muda);
        }

        juce::AudioDeviceManager::AudioDeviceSetup configuracao() override
        {
            // Without a holder this gives a default setup with empty device names, which looks
            // like a real setup with no device chosen; existe() tells the two apart.
            auto* g = gerente();
            return g != nullptr ? g->getAudioDeviceSetup() : juce::AudioDeviceManager::AudioDeviceSetup();
        }

        juce::StringArray nomesDispositivos (bool entradas) override
        {
            // The names come from the type's latest scan; nothing is rescanned here.
            if (auto* g = gerente())
                if (auto* tipo = g->getCurrentDeviceTypeObject())
                    return tipo->getDeviceNames (entradas);

            return {};
        }

        juce::Array<juce::MidiDeviceInfo> entradasMidi() override
        {
            // Asks the system, not the holder, so it answers even when existe() is false. A listed
            // device may still be disabled: midiHabilitada tells.
            return juce::MidiInput::getAvailableDevices();
        }

        bool midiHabilitada (const juce::String& identificador) override
        {
            auto* g = gerente();
            return g != nullptr && g->isMidiInputDeviceEnabled (identificador);
        }

        void habilitarMidi (const juce::String& identificador) override
        {
            if (auto* g = gerente())
                g->setMidiInputDeviceEnabled (identificador, true);
        }

        void mostrarAjustesAudio() override
        {
            if (auto* h = holder())
                h->showAudioSettingsDialog();
        }

        juce::String aplicarConfiguracao (const juce::AudioDeviceManager::AudioDeviceSetup& configuracao) override
        {
            // The true marks the setup as the user's own choice, so the manager keeps it in the
            // state it saves.
            if (auto* g = gerente())
                return g->setAudioDeviceSetup (configuracao, true);

            // Must not be empty: an empty string means success to the caller.
            return "no audio device manager";
        }
    };

    // Constructed during static initialisation, it stores the factory that doPrograma() calls
    // later. The lambda captures nothing and returns the base pointer type exactly, as conversion
    // to the plain function pointer Fabrica requires.
    const PortaDispositivos::Registro registro {
        [] { return std::unique_ptr<PortaDispositivos> (std::make_unique<PortaStandalone>()); }
    };
}
