#pragma once

#include <map>
#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>
#include "FichaPedal.h"

/**
    What the board knows about the maker's pedal and amplifier plug-ins installed
    on the computer: two sorted lists of sheets, and the means to create a hosted
    instance of one.

    Thread: the thread that constructs the processor (its constructor scans) and
    otherwise the message thread only; the library refresh and the plug-in
    creation run with CorvanaProcessor::travaCadeia held by the caller. The
    catalogue has no lock of its own; the audio thread never touches it.
*/
class CatalogoPedais
{
public:
    /** The maker's reverse-domain bundle-identifier prefix (ends with a dot). */
    static constexpr const char* prefixoFabricante = "com.stompara.";

    /** Deepest sub-folder level searched below a search folder. */
    static constexpr int profundidadeMaxima = 3;

    /** Largest Info.plist read, in bytes. */
    static constexpr size_t tamanhoMaximoPlist = 1024 * 1024;

    juce::Array<FichaPedal> pedais; ///< sheets that are not amplifiers, sorted by fichaVemAntes
    juce::Array<FichaPedal> amps;   ///< amplifier sheets, sorted the same way
    juce::VST3PluginFormat formato; ///< finds the plug-in types in a bundle and creates instances
    std::map<juce::String, juce::PluginDescription> descricoes; ///< bundle path -> first description found; never cleared

    /** Rebuilds both lists from the pedal folders on disk: every bundle of the
        maker with a readable sheet, first found wins for each identifier. Bundles
        that fail any test are skipped silently; the scan always completes.
        Decodes every photo (synchronous). descricoes is kept. */
    void escanear();

    /** The sheet whose id equals this one exactly (case-sensitive), searching
        pedais first, then amps; null when neither holds it. Valid until the next scan. */
    const FichaPedal* encontrar (const juce::String& id) const;

    /** A new, unprepared hosted instance of the plug-in in the sheet's bundle, at
        this sample rate (Hz) and block size (samples); null with a text in erro
        on failure ("Nao consegui abrir " + the bundle folder's name when the
        bundle holds no plug-in, else the framework's message). The first
        description found in a bundle is cached by its (bundle folder) path and
        reused. */
    std::unique_ptr<juce::AudioPluginInstance> carregarPlugin (const FichaPedal& ficha,
                                                               double taxa, int bloco,
                                                               juce::String& erro);

    //==============================================================================
    // The steps of a scan; public so that they can be checked one by one.

    /** The file of a bundle that JUCE's VST3 format is handed: on Windows the
        library inside it, Contents\x86_64-win\<bundle stem>.vst3 (JUCE 7.0.5
        accepts nothing else there); elsewhere the bundle folder itself. Sheets,
        identifiers and error texts always name the bundle folder. */
    static juce::File arquivoDoFormato (const juce::File& pacote);

    /** The folders searched for bundles, in search order (the platform layer's). */
    static juce::Array<juce::File> pastasVst3();

    /** Walks pasta (at this depth below its search folder) and appends, in the
        order the file system lists them, every ".vst3" folder (case ignored) that
        has a sheet and passes pacoteDoFabricante. A ".vst3" folder is never
        searched inside; other folders are walked one level deeper, down to
        profundidadeMaxima. */
    static void procurarPacotes (const juce::File& pasta, int profundidade, juce::Array<juce::File>& pacotes);

    /** Whether a bundle found at this depth is one of the maker's: its
        Info.plist's CFBundleIdentifier begins with prefixoFabricante (case
        ignored, blanks trimmed); without an Info.plist only at depth 0. */
    static bool pacoteDoFabricante (const juce::File& pacote, int profundidade);

    /** Reads a bundle's sheet (and photo) into ficha; false when the bundle is to
        be skipped (no sheet object, or an identifier idPossivel refuses). */
    static bool lerFicha (const juce::File& pacote, FichaPedal& ficha);

    /** Whether a sheet may carry this identifier: not empty and without "#",
        which the remembered-settings keys use to mark amplifier slot 1 ("amp#2"),
        so no identifier can share a key with another slot's. Any thread. */
    static bool idPossivel (const juce::String& id);

    /** Mean colour of a photo, sampled about 40 times across: opaque; 0xff3a3a3a
        when the image is invalid. */
    static juce::Colour corMediaDaFoto (const juce::Image& foto);

    /** Library order: ordem ascending, then nome by its UTF-8 bytes. */
    static bool fichaVemAntes (const FichaPedal& a, const FichaPedal& b);
};
