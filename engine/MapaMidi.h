#pragma once

#include <vector>
#include <juce_core/juce_core.h>
#include "GatilhoMidi.h"

/** One binding of the MIDI map: an action key fired by a trigger. Plain value. */
struct LigacaoMidi
{
    juce::String acao;   ///< action key, compared exactly (case-sensitive)
    GatilhoMidi gatilho; ///< the message that fires it
    bool seguir = false; ///< false = toggle on each press, true = follow the value
};

/**
    The MIDI map: which controller message drives which board action, and
    whether program change selects presets.

    Held by value in the processor and used on the message thread only; the
    audio thread sees a RetratoMapaMidi copy. Nothing here locks. The map never
    saves itself: whoever changes it calls salvar().

    The file is "midi.xml" in the "Corvana" folder of the user's Music folder,
    shared by every instance of the plug-in and the standalone program: each
    reads it once when created and rewrites it whole on every change.
*/
struct MapaMidi
{
    std::vector<LigacaoMidi> ligacoes; ///< bindings in the order they were added or read
    bool pcTrocaPreset = true;         ///< program change selects a preset
    int canalPC = 0;                   ///< program-change channel, 0 = any, else 1..16 (as read, not clamped)

    /** Set by carregar when a file was there but could not be read: the next
        salvar first moves it aside (see salvar) so the player's mappings are
        never silently overwritten. */
    bool guardarCopiaAntesDeGravar = false;

    /** The cap on the size of the map file, in bytes. */
    static constexpr size_t tamanhoMaximoArquivo = 4 * 1024 * 1024;

    /** The cap on the file's element nesting; the format itself needs 2. */
    static constexpr int profundidadeMaximaArquivo = 16;

    /** Binds the key to the trigger: every binding of that key and every binding
        of that trigger go, then {key, trigger, mode} is appended at the end. The
        mode is the one the key's first binding had, else toggle. */
    void atribuir (const juce::String& acao, const GatilhoMidi& gatilho);

    /** Erases every binding of the key; the others keep their order. */
    void remover (const juce::String& acao);

    /** The first binding of the key, or null. Valid until ligacoes changes. */
    LigacaoMidi* encontrar (const juce::String& acao);

    /** Sets the mode of every binding of the key. */
    void definirSeguir (const juce::String& acao, bool seguir);

    /** The map file: "Corvana/midi.xml" in the user's Music folder, or an
        invalid File when that folder is unknown (then nothing is read or written). */
    static juce::File arquivo();

    /** Writes the whole map to arquivo(). Failures are ignored; the map in
        memory does not change. */
    void salvar();

    /** Replaces the bindings (and, when the file is valid, the two program-change
        settings) with the content of arquivo(). A missing, unreadable or foreign
        file leaves no bindings and the settings as they were. */
    void carregar();

    /** salvar() into a given file. When guardarCopiaAntesDeGravar is set, the
        file there is first renamed to "<name>.bak" (or a free numbered variant);
        if that fails nothing is written. */
    void salvarEm (const juce::File& destino);

    /** carregar() from a given file. */
    void carregarDe (const juce::File& origem);

    /** The XML element salvar writes: root "MidiCorvana", one "Mapa" per binding. */
    std::unique_ptr<juce::XmlElement> criarXml() const;

    /** Reads a parsed document as carregar does (after the file checks):
        false, with no bindings, when its root is not "MidiCorvana". */
    bool lerXml (const juce::XmlElement& raiz);
};
