#pragma once

#include <map>
#include "engine/PortaDispositivos.h"

/**
    A device port whose devices the test sets by hand: it fakes the standalone
    holder's device manager and mute setting, nothing of the plug-in hosting.
    Counts the calls that change something.
*/
struct PortaDispositivosFalsa : PortaDispositivos
{
    bool holder = true;
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    bool aberto = false;
    bool tipo = true;
    juce::StringArray entradas, saidas;
    bool muda = true;
    juce::Array<juce::MidiDeviceInfo> midi;
    std::map<juce::String, bool> habilitadas;
    std::map<juce::String, int> habilitacoes;
    int definicoesMuda = 0;
    juce::String erroAoAplicar;      ///< what aplicarConfiguracao answers
    bool abreAoAplicar = true;       ///< whether the device is open after a successful apply
    juce::AudioDeviceManager::AudioDeviceSetup aplicada;
    int aplicacoes = 0;
    int ajustesMostrados = 0;        ///< times the audio settings dialog was asked for

    /** Opens a device as the current input (empty: none open). */
    void abrir (const juce::String& nome)
    {
        setup.inputDeviceName = nome;
        aberto = nome.isNotEmpty();
    }

    bool existe() override                                         { return holder; }
    juce::AudioDeviceManager::AudioDeviceSetup configuracao() override { return setup; }
    bool dispositivoAberto() override                              { return aberto; }
    bool temTipoAtual() override                                   { return tipo; }
    juce::StringArray nomesDispositivos (bool e) override          { return tipo ? (e ? entradas : saidas) : juce::StringArray(); }
    bool entradaMuda() override                                    { return muda; }
    void definirEntradaMuda (bool m) override                      { muda = m; ++definicoesMuda; }
    juce::Array<juce::MidiDeviceInfo> entradasMidi() override      { return midi; }
    bool midiHabilitada (const juce::String& id) override          { return habilitadas[id]; }
    void habilitarMidi (const juce::String& id) override           { habilitadas[id] = true; ++habilitacoes[id]; }
    void mostrarAjustesAudio() override                            { ++ajustesMostrados; }

    juce::String aplicarConfiguracao (const juce::AudioDeviceManager::AudioDeviceSetup& nova) override
    {
        ++aplicacoes;
        aplicada = nova;

        // Like the device manager, a failed open leaves no device open; the
        // names it keeps are not to be trusted.
        setup = nova;
        aberto = erroAoAplicar.isEmpty() && abreAoAplicar;
        return erroAoAplicar;
    }
};
