#pragma once

#include <functional>
#include <map>
#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>
#include "CacheFotos.h"
#include "FichaPedal.h"

/**
    What the board knows about the maker's pedal and amplifier plug-ins installed
    on the computer: two sorted lists of sheets, and the means to create a hosted
    instance of one.

    Photos. A scan reads every sheet at once but decodes no photo: it reads
    each photo's dimensions from its file's header (so the stage can lay a card
    out at its aspect at once) and asks the process-wide CacheFotos for it. A
    photo already decoded for this file, size and modification time (for
    another processor, or by the previous scan) is in the sheet when the scan
    returns; any other is decoded on the cache's threads and delivered to the
    sheet on the message thread, after which aoChegarFotos runs. A sheet whose
    photo is on its way has fotoPendente set. A photo that cannot be decoded
    ends as no photo (foto invalid, cor 0xff3a3a3a, no dimensions); one whose
    header is refused never starts. esperarFotos waits for the photos.

    Thread: the thread that constructs the processor (its constructor scans) and
    otherwise the message thread only; the library refresh and the plug-in
    creation run with CorvanaProcessor::travaCadeia held by the caller. The
    catalogue has no lock of its own; the audio thread never touches it.
*/
class CatalogoPedais
{
public:
    CatalogoPedais();

    /** Photos still being decoded are no longer delivered; the destructor does
        not wait for them. */
    ~CatalogoPedais();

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

    /** Called on the message thread, after photos of the current scan arrived in
        their sheets (never during a scan). The processor tells the stage from it. */
    std::function<void()> aoChegarFotos;

    /** Rebuilds both lists from the pedal folders on disk: every bundle of the
        maker with a readable sheet, first found wins for each identifier. Bundles
        that fail any test are skipped silently; the scan always completes.
        Photos come from the shared cache or later (see above); the previous
        scan's photos still on their way are dropped. descricoes is kept. */
    void escanear();

    /** Message thread (or the thread that scanned). Waits up to msMaximo for the
        photos of the last scan still being decoded, then puts every photo that
        is ready into its sheet and calls aoChegarFotos when any arrived. True
        when no photo is pending any more. For tests and tools; the stage just
        waits for aoChegarFotos. */
    bool esperarFotos (int msMaximo = 30000);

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

    /** Reads a bundle's sheet into ficha, with its photo's dimensions from the
        photo file's header; false when the bundle is to be skipped (no sheet
        object, or an identifier idPossivel refuses). arquivoFoto is the photo
        file to decode, or an invalid File when the sheet can have no photo
        (missing, refused, too large, absurd dimensions). */
    static bool lerFicha (const juce::File& pacote, FichaPedal& ficha, juce::File& arquivoFoto);

    /** Message thread only (it reads the displays); 1 elsewhere. The largest
        physical pixel scale of the connected displays, at least 1 and at most 4:
        photos are kept sharp up to it. */
    static float escalaDasTelas();

    /** Whether a sheet may carry this identifier: not empty and without "#",
        which the remembered-settings keys use to mark amplifier slot 1 ("amp#2"),
        so no identifier can share a key with another slot's. Any thread. */
    static bool idPossivel (const juce::String& id);

    /** Mean colour of a photo, sampled about 40 times across: opaque; 0xff3a3a3a
        when the image is invalid. */
    static juce::Colour corMediaDaFoto (const juce::Image& foto);

    /** Library order: ordem ascending, then nome by its UTF-8 bytes. */
    static bool fichaVemAntes (const FichaPedal& a, const FichaPedal& b);

private:
    /** Hands decoded photos over on the message thread. */
    struct Entregador : public juce::AsyncUpdater
    {
        explicit Entregador (CatalogoPedais& c) : dono (c) {}
        void handleAsyncUpdate() override;
        CatalogoPedais& dono;
    };

    /** Puts every photo that is ready into its pending sheet; calls aoChegarFotos
        when any arrived. Message thread. */
    void entregarFotos();

    /** One sheet's photo in the shared cache; holding it keeps it there. */
    struct FotoDaFicha
    {
        juce::String id;
        std::shared_ptr<CacheFotos::Foto> foto;
    };

    std::shared_ptr<CacheFotos::Vinculo> vinculo = CacheFotos::vincular();
    std::shared_ptr<CacheFotos::Pedido> pedido;     ///< the last scan's; told by the decoding threads
    std::vector<FotoDaFicha> fotos;                 ///< the photo of every sheet of the last scan that has one
    Entregador entregador { *this };

    JUCE_DECLARE_NON_COPYABLE (CatalogoPedais)
};
