#pragma once

#include <atomic>
#include <memory>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>

#include "CatalogoPedais.h"
#include "ChamadaMensagens.h"
#include "EventoMidi.h"
#include "Gaveta.h"
#include "ListaRender.h"
#include "MapaMidi.h"
#include "RetratoMapaMidi.h"
#include "Slot.h"

/**
    The board processor: the one object that the framework's wrapper creates, and
    through which everything of the board engine is reached.

    Threads
    - Audio thread: processBlock only. It never blocks: it only tries travaRender,
      travaBypass and travaRetrato and skips what they guard when they are busy,
      and it never allocates, logs or touches files.
    - Message thread: chain edits, state application, presets, the MIDI
      dispatcher timer, the library refresh, the editor.
    - Photo threads (CacheFotos, shared by every processor in the process):
      decode the catalogue's photos after the scan; they touch nothing of the
      processor, and each photo reaches the catalogue's sheets on the message
      thread, which then calls Ouvinte::fotosChegaram.
    - Host threads: prepareToPlay, releaseResources and the state calls may come
      on any thread. Hosted VST3 plug-ins are prepared, released and asked for
      their settings only on the message thread: a host thread posts that work
      there (ChamadaMensagens) and waits for it holding none of our locks, up to
      esperaMaximaPreparoMs or esperaMaximaEstadoMs. The destructor may also run
      on a host thread (always, under JUCE's Linux VST3 wrapper, until an editor
      has opened): it hands the slots to the message thread, which releases and
      deletes their plug-ins, and waits up to esperaMaximaDestruicaoMs. With no
      MessageManager, on the message thread, or with the message-manager lock
      held, the work runs on the calling thread.

    Locks, always taken in this order:
    1. ChamadaMensagens::Vida::trava (vida), held by a posted call while it runs
       for a waiting host thread, so that the destructor waits for it;
    2. travaCadeia: guards cadeia, amps, gaveta and the preparation of slots;
    3. travaRender: guards listaRender; held only to swap the list and to change
       a live slot's routing flags.
    Slot::travaPreparo (one per slot) is held while a slot is prepared or given a
    plug-in, after travaCadeia; the audio thread only tries it and passes a busy
    slot over.
    travaBypass (the bypass ring and its delay) is taken alone, only to hand a
    grown ring over and set the delay: the audio thread tries it apart from
    travaRender, so a bypassed board keeps its delay and its fade in a block
    that finds the render list busy.
    travaRetrato (the audio thread's MIDI map snapshot) is taken alone;
    travaPendente guards only estadoPendente and estadoHostEmAplicacao; travaUltimoEstado only
    ultimoEstado. Listeners are called only on the message thread and never
    while travaCadeia is held; our code never runs the message loop while
    travaCadeia is held (a hosted plug-in may: see aplicarEstado).

    Latency. The host is told of the board's latency (informarLatencia) only
    after travaCadeia is released: in the VST3 plug-in JUCE calls the host back
    at once, and a host that then waits on another thread for the board would
    deadlock. Every hosted plug-in reports its own latency changes to
    ouvinteLatencia, on any thread and perhaps inside one of our calls into it;
    that only raises latenciasMudaram, and the dispatcher timer rebuilds on the
    message thread (atualizarLatencias). Settings restored into a reused slot
    have their latency read at once (restaurarVaga).

    Every member is public: the stage reads and writes several of them directly.
    Each is tagged with who writes it and what guards it.
*/
class CorvanaProcessor : public juce::AudioProcessor,
                         public juce::AsyncUpdater
{
public:
    /** Listener interface; the editor implements it. Called on the message
        thread, never while travaCadeia is held. */
    struct Ouvinte
    {
        virtual ~Ouvinte() = default;

        /** The board changed: chain, amplifiers, on/off flags, preset name, states. */
        virtual void boardMudou() = 0;

        /** The slot is about to be destroyed and must no longer be referenced.
            It is already out of the render list. */
        virtual void vagaRemovida (Slot* vaga) = 0;

        /** The MIDI map, the learn target, the last MIDI message or the tap tempo changed. */
        virtual void midiMudou() {}

        /** Photos decoded after the scan arrived in the catalogue's sheets: what
            shows them is to be drawn again. Nothing else changed. */
        virtual void fotosChegaram() {}
    };

    /** The 10 ms timer on the message thread: drains the MIDI queue, then follows
        the hosted plug-ins' latency changes (atualizarLatencias). */
    struct Despachante : public juce::Timer
    {
        explicit Despachante (CorvanaProcessor& p) : dono (p) {}
        void timerCallback() override;

        CorvanaProcessor& dono;
    };

    /** Rebuilds the host's last-resort state (guardarEstadoParaHost) on the
        message thread a little after a board change: at most once per
        intervaloEstadoHostMs, however many changes came meanwhile. */
    struct ReconstrutorEstado : public juce::Timer
    {
        explicit ReconstrutorEstado (CorvanaProcessor& p) : dono (p) {}

        /** Message thread. A board change: the rebuild runs when the interval is over. */
        void marcar();

        void timerCallback() override;

        CorvanaProcessor& dono;
    };

    CorvanaProcessor();
    ~CorvanaProcessor() override;

    /** The four automatable parameters, in host order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout criarLayoutParametros();

    /** The type of the parameters' state tree. parametros.state itself is replaced
        by setStateInformation on a host thread under the parameters' own lock, so
        code that only needs its type reads this. */
    static constexpr const char* tipoParametros = "PARAMS";

    //==============================================================================
    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destino) override;
    void setStateInformation (const void* dados, int tamanho) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    // juce::AsyncUpdater
    void handleAsyncUpdate() override;

    //==============================================================================
    // Chain editing and remembered settings (message thread)
    //
    // Each edit takes travaCadeia for its changes and calls the listeners after
    // releasing it. A refused edit (duplicate, wrong kind, index out of range,
    // unchanged move) changes nothing and notifies nobody. A slot that leaves the
    // board is out of the render list before anything else happens to it, and is
    // destroyed by descartarVaga after travaCadeia is released.
    //
    // While a board is being applied (aplicandoEstado: a hosted plug-in may run
    // the message loop inside aplicarEstado, and the stage or a posted call may
    // then edit) the chain is half built. Adding, removing, moving, setting a
    // path and setting an amplifier are refused: they name places on the board
    // the player saw, which the application is replacing. A library refresh
    // waits and runs once the application has ended, and so does the discarding
    // of a slot given to descartarVaga meanwhile.

    /** Message thread. Inserts the pedal with this catalogue identifier at the
        position (negative = front, beyond the end = append), on, with its
        remembered settings when the store holds them (the entry is taken out).
        Refused when the chain already holds the identifier or the identifier is an
        amplifier's; an identifier the catalogue does not know gives a slot without
        plug-in named after it. Takes travaCadeia. */
    void adicionarPedal (const juce::String& id, int posicao);

    /** Message thread. Removes the chain slot at this index (refused when out of
        range); its current settings go to the store under its identifier.
        Takes travaCadeia. */
    void removerPedal (int indice);

    /** Message thread. Moves the chain slot at indice so that it ends at alvo
        (clamped to the chain); refused when indice is out of range or the slot
        would not move. Takes travaCadeia. */
    void moverPedal (int indice, int alvo);

    /** Message thread. Sets the path of the chain slot at indice: 0 = A, 1 = B
        (clamped). Notifies also when the value did not change. Takes travaCadeia. */
    void definirCaminho (int indice, int caminho);

    /** Message thread, without the lock. The path (0 or 1) of the ordinary pedal at
        indice when a split precedes it with no merge in between; -1 otherwise, for
        a split or merge slot and for an index out of range. */
    int caminhoDe (int indice) const;

    /** Message thread. Puts the amplifier with this identifier into amplifier slot
        0 or 1, or empties the slot when id is empty. The amplifier that leaves
        keeps its settings in the store under chaveGaveta; the new one takes its
        remembered settings and the on flag of the one it replaces (on when the
        slot was empty). Refused for another slot number, the same amplifier again,
        or an identifier without an amplifier sheet. Takes travaCadeia. */
    void definirAmp (int slotAmp, const juce::String& id);

    /** Message thread. Searches the pedal folders again and gives a plug-in to every
        slot that has none (chain in order, then amplifier slots 0 and 1), with the
        slot's kept settings. Each new plug-in is created and prepared in a slot
        aside, never seen by the audio thread, and handed over while the slot is out
        of the render list. Takes travaCadeia. Asked for during a board
        application, it runs when the application ends. */
    void reescanearPedais();

    /** Message thread, without the lock. The catalogue's pedal sheets (not the
        amplifiers) whose identifier is not on the chain, in catalogue order. The
        pointers are valid until the next scan. */
    juce::Array<const FichaPedal*> pedaisForaDoBoard() const;

    /** Message thread, without the lock. Every amplifier sheet of the catalogue, in
        catalogue order; valid until the next scan. */
    juce::Array<const FichaPedal*> listarAmps() const;

    /** Any thread. The store key of a slot: the identifier for a chain slot and for
        amplifier slot 0 (slotAmp = 0), the identifier followed by "#2" for
        amplifier slot 1. No catalogue identifier holds "#", so no two slots share a key. */
    static juce::String chaveGaveta (int slotAmp, const juce::String& id);

    /** Message thread, without the lock. The chain index of the slot at this
        address, or -1 (an amplifier slot or a destroyed slot is never found). */
    int indiceDe (const Slot* vaga) const;

    /** Message thread, travaCadeia not held. Calls Ouvinte::boardMudou on every
        listener, and has the host's last-resort state rebuilt soon after. */
    void avisarBoardMudou();

    /** Message thread, travaCadeia not held. Destroys a slot that has already left
        cadeia or amps and the render list: announces it with Ouvinte::vagaRemovida,
        deletes any editor still open on its plug-in, releases the plug-in and
        destroys the slot. The holder is emptied; an empty holder does nothing.
        During a board application the slot is kept and discarded (announced, then
        destroyed) when the application ends. */
    void descartarVaga (std::unique_ptr<Slot>& vaga);

    /** Blocks whose chain and amplifiers the audio thread skipped because travaRender
        was busy (the conditioned input went on unprocessed; the bypass delay and
        fade still ran). Written by the audio thread, read anywhere. */
    std::atomic<juce::uint32> blocosSemCadeia { 0 };

    /** MIDI messages the audio thread kept from the pedals because they did not
        fit in the room reserved for the block's MIDI (reservaMidi). Written by the
        audio thread, read anywhere. */
    std::atomic<juce::uint32> eventosMidiDescartados { 0 };

    /** The longest MIDI message, in bytes, that reaches a hosted plug-in without
        an allocation. JUCE 7.0.5's VST3 host copies every message it passes to a
        plug-in into a juce::MidiMessage, which keeps up to 8 bytes in place and
        takes anything longer from the heap: a longer message (a SysEx dump) still
        goes to the MIDI pedals, costing that one allocation per pedal, and takes
        only the room the block's short messages leave. */
    static constexpr int maiorMensagemMidiSemAlocar = 8;

    /** Bytes reserved at preparation by midiFiltrado, midiTrecho and every slot's
        midiVaga, and never passed on the audio thread: JUCE's VST3 host hands a
        plug-in at most 2048 events per call, each stored as 6 bytes of header and
        its own bytes, so 2048 short messages always fit. What does not fit is
        dropped and counted. */
    static constexpr int reservaMidi = 2048 * (maiorMensagemMidiSemAlocar + 6);

    //==============================================================================
    // Audio block (audio thread only)

    /** Audio thread only. Pushes the block's control changes, notes and program
        changes into the MIDI queue, time-stamped; drops them when it is full. */
    void capturarMidi (const juce::MidiBuffer& midi, int numAmostras) noexcept;

    /** Audio thread only. Fills midiFiltrado with the messages the pedals may see:
        everything but what the board itself uses. While the MIDI map snapshot is
        busy, only what ends a sound (note-offs, all-notes-off, all-sound-off) and
        the messages the map never binds get through. */
    void filtrarMidi (const juce::MidiBuffer& midi) noexcept;

    //==============================================================================
    // Board state, host state and presets (message thread unless said otherwise)
    //
    // The board is written as one tree, root "Corvana" (versao 3): "PARAMS", one
    // "Pedal" per chain slot, one "Amp" per filled amplifier slot and, in the host
    // form, the current preset and one "Gaveta" per remembered entry. Everything
    // read back from a host or a file goes through LeituraEstado (bounded sizes,
    // depth and base-64, non-finite numbers as absent); what getStateInformation
    // writes stays inside those bounds (EscritaEstado says what is left out).
    //
    // Host threads: setStateInformation replaces the parameters at once and
    // leaves the board pending for the message thread. getStateInformation
    // answers a pending state, or a host state still being applied, on the
    // calling thread; otherwise, off the message thread, it runs the whole build
    // on the message thread (hosted VST3 plug-ins answer for their settings only
    // there) and holds none of our locks while it waits, so it cannot deadlock
    // with an edit or a modified check. When the message thread does not answer
    // in time it gives the last state built there (ultimoEstado).

    /** The longest time, in ms, that getStateInformation on a host thread waits
        for the message thread to build the state. Past it, the answer is the last
        tree built there (rebuilt soon after every board change), with the
        parameters as they are now: a message thread that is shutting down, or
        is itself waiting for the host, cannot hang the host. */
    static constexpr int esperaMaximaEstadoMs = 2000;

    /** The longest time, in ms, that prepareToPlay or releaseResources on a host
        thread waits for the message thread to prepare or release the hosted
        plug-ins. Past it the host goes on and the work is done when the message
        thread gets to it: meanwhile a slot not prepared for the new block size is
        passed over, as while it is being prepared. */
    static constexpr int esperaMaximaPreparoMs = 10000;

    /** The longest time, in ms, that the destructor on a thread other than the
        message thread waits for the message thread to release and delete the
        hosted plug-ins. Past it the destructor returns and they are released
        and deleted when the message thread gets to them, owning nothing of the
        processor: a message thread that is waiting for the destroying thread
        cannot hang the host. */
    static constexpr int esperaMaximaDestruicaoMs = 2000;

    /** The delay, in ms, between a board change and the rebuild of the host's
        last-resort state; changes within it share one rebuild. Building asks every
        hosted plug-in for its settings, so a stream of MIDI switching pedals
        costs a few rebuilds a second, not one per MIDI batch. */
    static constexpr int intervaloEstadoHostMs = 250;

    /** Message thread (or a thread that may call hosted plug-ins). Builds the host
        state (construirEstado with the host form, and "modificado") and keeps it
        in ultimoEstado as the answer for a host thread that cannot wait. During a
        board application it builds nothing from the half-built board: it gives
        estadoEmAplicacaoParaHost and leaves ultimoEstado as it is. */
    juce::ValueTree guardarEstadoParaHost();

    /** The board state tree. Host form (true): all four parameters, "preset" and
        the "Gaveta" entries; preset form (false): only "entrada" and "saida", no
        preset, no store. Takes travaCadeia for its whole run (and asks every
        hosted plug-in for its settings). Message thread. */
    juce::ValueTree construirEstado (bool formaHost);

    /** One "Pedal" or "Amp" element for a slot: "id", "nome", "ligado",
        "caminho" (only when not 0) and "estado" (its current settings in the
        framework's base-64). The caller holds travaCadeia. */
    juce::ValueTree criarNoVaga (const juce::String& tipo, const Slot& vaga);

    /** Hash of the preset form as XML text (String::hashCode64), with each
        settings block written as its size and a 64-bit hash of its bytes rather
        than its base-64 text, so a megabyte of plug-in settings costs one pass.
        The same board gives the same hash within one run; it is never stored.
        Takes travaCadeia. Message thread. */
    juce::uint64 hashEstado();

    /** Whether the current preset differs from what was loaded, saved or
        restored: false with no current preset; true when the restored host state
        said so; else whether hashEstado differs from hashCarregado. Message thread. */
    bool estaModificado();

    /** Rebuilds the chain and the amplifier slots from a board state tree,
        reusing every loaded plug-in whose identifier comes back, and moves
        remembered settings between the tree and the store. formaHost clears the
        store first. Takes travaCadeia; the caller must not hold it. Notifies the
        listeners after releasing it. Message thread.

        A hosted plug-in may run the message loop while it is created or loads
        its settings. Nothing that loop delivers starts another application
        inside this one: the MIDI dispatcher leaves its queue for a later tick, a
        pending host state stays pending and its update runs again when this one
        ends, and a preset load or empty board asked for meanwhile is refused.
        Nothing reads the half-built board either: chain edits wait or are
        refused (see above), a state request is answered with the state being
        applied, the host's last-resort state is not rebuilt, and a latency change
        reported meanwhile is read once the new board is in place. */
    void aplicarEstado (const juce::ValueTree& arvore, bool formaHost);

    /** Stores the current settings of every chain slot and filled amplifier
        slot under its key, before a preset or an empty board replaces them.
        Takes travaCadeia. Message thread. */
    void guardarNaGaveta();

    /** Gives a reused slot its saved settings (when not empty) and on flag, and
        reads the plug-in's latency again after the settings went in (lerLatencia);
        the caller rebuilds the render list. The caller holds travaCadeia.
        Message thread. */
    void restaurarVaga (Slot& vaga, const juce::MemoryBlock& estado, bool ligado);

    /** Takes out of the list the first slot with this identifier that has a
        loaded plug-in (its place becomes empty); empty when none. */
    static std::unique_ptr<Slot> retirarVagaPorId (std::vector<std::unique_ptr<Slot>>& vagas, const juce::String& id);

    /** The slot's current settings: its plug-in's own, or the block it was
        created with when it has no plug-in. The caller holds travaCadeia. */
    juce::MemoryBlock estadoDaVaga (const Slot& vaga);

    /** Empties the board (its settings go to the store first) and leaves no
        preset current; gains, bypass and input mode stay. Does nothing while a
        board application is running. Message thread. */
    void novoBoard();

    /** Loads a preset file: false, with nothing changed, when it is not a regular
        file under the size cap, is too deep, does not parse or its root is not
        "Corvana" (any letter case), or while a board application is running.
        Sets the gains "entrada" and "saida", the preset name (the file name
        without extension) and the load hash. Message thread. */
    bool carregarPreset (const juce::File& arquivo);

    /** Writes the current board as a preset under this name (cleaned by
        NomePreset::limpar, into the file arquivoPreset gives for the cleaned
        name) and makes it current. The file is written to a temporary name that
        is never listed, then renamed over the old one. False when the name gives
        no preset name, the Music folder is unknown, or the folder or file cannot
        be written. Message thread. */
    bool salvarPreset (const juce::String& nome);

    /** Loads the preset that many places from the current one in the list
        order, wrapping; with none current, +1 gives the first and -1 the last.
        False when the list is empty or the load fails. Message thread. */
    bool passoPreset (int passo);

    /** The one preset order: natural order of the names (file names without
        extension), ignoring case, digits by value. Any thread. */
    static bool presetVemAntes (const juce::File& a, const juce::File& b);

    /** The ".corvset" files (any letter case) directly in the presets folder, in
        preset order; empty when the folder is missing or unknown. Any thread. */
    static juce::Array<juce::File> listarPresets();

    /** "Presets" in "Corvana" in the user's Music folder; not created. An
        invalid File when the Music folder cannot be found, so nothing is ever
        written at the root of the disk. Any thread. */
    static juce::File pastaPresets();

    /** The file of a preset name (from a dialog, the MIDI map, the current
        preset): pastaPresets / (nome + ".corvset"), built by hand. An invalid File
        when there is no presets folder or nome is not a preset name, that is a
        name NomePreset::limpar would change (blanks at an end, a separator, a
        colon, a control character, only dots...). The save writes exactly this
        file for the cleaned name. Any thread. */
    static juce::File arquivoPreset (const juce::String& nome);

    //==============================================================================
    // Slot rendering (audio thread only, under travaRender)

    /** Audio thread only. Runs an ordinary pedal or amplifier in place on the
        first n samples of a two-channel buffer. */
    void processarPedal (Slot& vaga, juce::AudioBuffer<float>& alvo, int n) noexcept;

    /** Audio thread only. Runs a split pedal from bufferPrincipal into
        bufferPrincipal (path A) and bufferCaminhoB (path B). */
    void processarDivisor (Slot& vaga, int n) noexcept;

    /** Audio thread only. Merges bufferPrincipal and bufferCaminhoB into
        bufferPrincipal through the merge pedal, or by averaging when vaga is null. */
    void processarJuncao (Slot* vaga, int n) noexcept;

    //==============================================================================
    // Chain slots and the render list (travaCadeia held by the caller)

    /** A new slot for a catalogue identifier, with stored settings or none. */
    std::unique_ptr<Slot> criarVaga (const juce::String& id, const juce::MemoryBlock* estadoGuardado, bool ligado);

    /** Creates the slot's hosted plug-in from its catalogue sheet. */
    void instanciarPlugin (Slot& vaga);

    /** Prepares the slot's plug-in, buffers and delay lines for the current rate and
        block size, and reads the plug-in's latency and tail. */
    void prepararVaga (Slot& vaga);

    /** A hosted parameter by its string identifier or the number derived from it; null when none. */
    static juce::HostedAudioProcessorParameter* encontrarParametroHospedado (juce::AudioProcessor& plugin,
                                                                            const juce::String& identificador);

    /** Builds the render list from the chain, computes the path delays and the
        latency, and keeps that in latenciaAInformar; the caller reports it with
        informarLatencia after releasing travaCadeia. */
    void reconstruirRender();

    /** The caller holds travaCadeia. Reads the slot's plug-in latency again; when
        it changed and the processor is prepared, the slot gets a dry delay ring of
        the new length, built here and swapped in under Slot::travaPreparo. True
        when the latency changed (the caller then rebuilds the render list). */
    bool lerLatencia (Slot& vaga);

    /** Message thread, travaCadeia not held (taken here). When a hosted plug-in
        reported a latency change since the last call: reads every slot's latency
        again, rebuilds the render list (merge alignment, bypass delay) when one
        changed, and reports the board's latency. Run by the dispatcher timer. */
    void atualizarLatencias();

    /** Message thread; run by the dispatcher timer. A foot switch on the stage
        writes a slot's on flag, and a pedal's own editor changes its plug-in's
        settings, without a board notice: when either happened since the last
        look, the host's last-resort state is rebuilt (ReconstrutorEstado) as
        after a board change. Waits while a board is being applied. */
    void vigiarMudancasSemAviso();

    /** Reports latenciaAInformar to the host (setLatencySamples, which tells the
        host only when it changed). Called with none of our locks held: on the
        message thread after each rebuild, or at the end of prepareToPlay. */
    void informarLatencia();

    /** Listener on every hosted plug-in: a latency change raises the flag it was
        given, and any change of its parameters or settings (its own editor, a
        program, a restored state) raises the second one; nothing else, so it may
        be called on any thread (the audio thread included) and while travaCadeia
        is held. Added when a plug-in is created, removed before the plug-in is
        released and destroyed. */
    struct OuvinteLatencia : public juce::AudioProcessorListener
    {
        OuvinteLatencia (std::atomic<bool>& s, std::atomic<bool>& a) : sinal (s), ajustes (a) {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& detalhes) override;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;

        std::atomic<bool>& sinal;
        std::atomic<bool>& ajustes;
    };

    /** Sizes and clears the delay lines of the bypass and of the two amplifiers for
        tamanhoBloco and starts the bypass crossfade at the current "bypass" value.
        Called by prepareToPlay (travaCadeia held, audio not running) before reconstruirRender. */
    void prepararLinhasAtraso();

    /** The longest tail taken from a hosted plug-in's getTailLengthSeconds, in
        seconds: a faded-out plug-in is fed silence for its latency and this tail. */
    static constexpr double caudaMaximaSegundos = 10.0;

    /** The longest latency in samples taken from a hosted plug-in (about 21 s at
        48 kHz); a larger report is cut to this, so a broken plug-in cannot make the
        board allocate gigabytes for its delay line. */
    static constexpr int latenciaMaxima = 1 << 20;

    //==============================================================================
    // Members, in construction order

    juce::AudioProcessorValueTreeState parametros; ///< the four parameters
    CatalogoPedais catalogo;                       ///< message thread; scanned in the constructor
    std::atomic<bool> latenciasMudaram { false };  ///< a hosted plug-in reported a latency change; any thread
    std::atomic<bool> ajustesMudaram { false };    ///< a hosted plug-in's parameters or settings changed; any thread
    OuvinteLatencia ouvinteLatencia { latenciasMudaram, ajustesMudaram }; ///< on every hosted plug-in; outlives the slots
    std::atomic<int> latenciaAInformar { 0 };      ///< latency to report, in samples; written by reconstruirRender (travaCadeia)
    std::vector<std::unique_ptr<Slot>> cadeia;     ///< chain in signal order; message thread, travaCadeia
    std::unique_ptr<Slot> amps[2];                 ///< 0 = only or left amplifier, 1 = right; travaCadeia
    Gaveta gaveta;                                 ///< remembered settings; travaCadeia
    juce::String nomePreset;                       ///< current preset, empty = none; message thread
    juce::uint64 hashCarregado = 0;                ///< state hash at the last preset load or save; message thread
    bool marcadoModificado = false;                ///< modified mark restored from host state; message thread
    juce::CriticalSection travaCadeia;             ///< see the lock order above
    ListaRender listaRender;                       ///< what the audio thread renders; travaRender
    juce::SpinLock travaRender;                    ///< guards listaRender
    juce::ListenerList<Ouvinte> ouvintes;          ///< message thread
    juce::CriticalSection travaPendente;           ///< guards estadoPendente
    juce::ValueTree estadoPendente;                ///< restored host state waiting to be applied; travaPendente
    bool primeiraAtualizacaoFeita = false;         ///< message thread
    bool aplicandoEstado = false;                  ///< aplicarEstado is running (a message loop may run inside it); message thread
    bool atualizacaoAdiada = false;                ///< a pending host state waits for aplicarEstado to end; message thread
    bool cadeiaDesmontada = false;                 ///< aplicarEstado has emptied cadeia and amps and not yet put the new board in; travaCadeia
    bool reescanAdiado = false;                    ///< a library refresh waits for aplicarEstado to end; message thread
    std::vector<std::unique_ptr<Slot>> vagasADescartar; ///< slots given to descartarVaga during an application; message thread
    juce::ValueTree arvoreEmAplicacao;             ///< the tree aplicarEstado is applying, invalid when none; message thread
    juce::ValueTree estadoHostEmAplicacao;         ///< host form of a host state taken for application, until applied; travaPendente
    juce::uint64 assinaturaLigados = 0;            ///< the slots and their on flags at the last look (vigiarMudancasSemAviso); message thread
    bool preparado = false;                        ///< travaCadeia
    double taxaAmostragem = 48000.0;               ///< Hz; travaCadeia
    int tamanhoBloco = 512;                        ///< samples, at least 16 once prepared; travaCadeia
    juce::AudioBuffer<float> bufferPrincipal;      ///< main path work buffer; audio thread
    juce::AudioBuffer<float> bufferAmpDireito;     ///< right amplifier work buffer; audio thread
    juce::AudioBuffer<float> bufferCaminhoB;       ///< path B work buffer; audio thread
    MapaMidi mapaMidi;                             ///< message thread
    juce::AbstractFifo filaMidi { 512 };           ///< index keeper of the MIDI queue (audio -> message)
    EventoMidi eventosFila[512];                   ///< storage of the MIDI queue
    juce::String alvoAprendizado;                  ///< action key waiting for MIDI learn; message thread
    juce::String ultimaMensagemMidi;               ///< text of the last MIDI event; message thread
    Despachante despachante { *this };             ///< 10 ms MIDI dispatcher
    std::unique_ptr<juce::Timer> ligaMidiDoApp;    ///< standalone device watcher; null in the plug-in
    RetratoMapaMidi retratoMidi;                   ///< the map as the audio thread sees it; travaRetrato
    juce::SpinLock travaRetrato;                   ///< guards retratoMidi
    juce::MidiBuffer midiFiltrado;                 ///< the block's MIDI the pedals may see; audio thread
    juce::MidiBuffer midiTrecho;                   ///< the MIDI of one chunk; audio thread
    float ganhoSomaMono = 1.0f;                    ///< balanced mono sum gain; audio thread
    double temposTap[4] = {};                      ///< last tap times in ms; message thread
    int contagemTap = 0;                           ///< taps since the last restart; message thread
    float periodoTapMs = 0.0f;                     ///< tap period in ms, 0 = none; message thread
    juce::SmoothedValue<float> ganhoEntrada { 0.0f }; ///< smoothed input gain; audio thread
    juce::SmoothedValue<float> ganhoSaida { 0.0f };   ///< smoothed output gain; audio thread
    std::atomic<float> picoEntrada { 0.0f };       ///< input peak since the last read
    std::atomic<float> picoSaida { 0.0f };         ///< output peak since the last read

    // Delay lines that keep the board's timing constant (sized by prepararLinhasAtraso).
    juce::SpinLock travaBypass;                    ///< guards anelBypass, posicaoAnelBypass and latenciaBypass
    juce::AudioBuffer<float> anelBypass;           ///< conditioned input ring for the bypassed signal; audio thread, grown under travaBypass
    int posicaoAnelBypass = 0;                     ///< write position in anelBypass; audio thread, travaBypass
    int latenciaBypass = 0;                        ///< delay of the bypassed signal: the reported latency, below the ring's length; travaBypass
    juce::AudioBuffer<float> bufferSeco;           ///< one chunk of the bypassed (delayed) signal, 2 x tamanhoBloco; audio thread
    float transicaoBypass = 0.0f;                  ///< bypass crossfade, 0 = board heard, 1 = bypassed; audio thread
    int restoSilencioBoard = 0;                    ///< samples of silence still to feed the bypassed chain, -1 = from the next chunk; audio thread
    juce::AudioBuffer<float> anelAmps;             ///< alignment ring of the two amplifiers, 2 x 8192 (0 left, 1 right); audio thread
    int posicaoAnelAmps = 0;                       ///< write position in anelAmps; audio thread

    // What a host thread's waits need.
    std::shared_ptr<ChamadaMensagens::Vida> vida = std::make_shared<ChamadaMensagens::Vida>(); ///< ended first in the destructor
    juce::CriticalSection travaUltimoEstado;       ///< guards ultimoEstado
    juce::ValueTree ultimoEstado;                  ///< last host state built on the message thread, never changed once stored; travaUltimoEstado
    ReconstrutorEstado reconstrutorEstado { *this }; ///< rebuilds ultimoEstado after board changes

    //==============================================================================
    // MIDI dispatch (message thread)

    /** Drains the MIDI queue; run by despachante every 10 ms. */
    void despacharMidi();

    /** Copies the MIDI map and the learn state into retratoMidi for the audio thread. */
    void publicarRetratoMidi();

    //==============================================================================
    // MIDI actions and learn (message thread)
    //
    // Action keys: "pedal:" + catalogue identifier, "amp:0", "amp:1", "bypass",
    // "tap", "preset:prox", "preset:ant", "preset:=" + preset name. A press is a
    // value of 64 or more; anything else is a release.

    /** Message thread, travaCadeia not held; called by despacharMidi for each
        binding whose trigger matches the event. Runs the binding's action: pedal
        and amplifier keys switch the slots' atomic on/off flags (toggle on a press,
        or follow the value in follow mode), "bypass" drives the board's bypass
        parameter, "tap" taps at the event's time, the preset keys load a preset.
        "amp:" keys other than exactly "amp:0" and "amp:1" switch nothing, and a
        "preset:=" name loads only a file that is in the preset list. */
    void executarAcao (const LigacaoMidi& ligacao, const EventoMidi& evento);

    /** Message thread. Starts MIDI learn for this action key (replacing a pending
        one), or stops learning when the key is empty; republishes the snapshot so
        the audio thread withholds the controller's messages meanwhile, then calls
        Ouvinte::midiMudou. */
    void definirAlvoAprendizado (const juce::String& chave);

    /** Message thread. After the screen changed mapaMidi itself: writes the map
        file, republishes the snapshot, then calls Ouvinte::midiMudou. */
    void mapaMidiAlterado();

    //==============================================================================
    // Tap tempo (message thread)

    /** The longest pause between two taps, in ms, that still counts as one tempo. */
    static constexpr double pausaMaximaTapMs = 3000.0;

    /** Message thread, travaCadeia not held. Records one tap at this time in ms on
        Plataforma::milissegundos (a negative time means now; a time that is not a
        finite number is ignored), derives periodoTapMs from the last four taps,
        writes it into the pedals (aplicarTapNosPedais) and calls Ouvinte::midiMudou. */
    void registrarTap (double tempoMs);

    /** Message thread, travaCadeia not held (taken here). Writes the current tap
        period into the time parameter of every chain pedal whose sheet names one,
        scaled by its subdivision factor and clamped to the sheet's limits, as text
        with one decimal ("375.0") parsed by the pedal itself. Amplifier slots are
        never written. Nothing happens while there is no period. */
    void aplicarTapNosPedais();

    /** Any thread. A time in ms as text with exactly one decimal and a point, never
        scientific and never the process locale's decimal comma: 375 gives "375.0". */
    static juce::String textoTempoTap (float ms);

private:
    /** Message thread (see ChamadaMensagens). Prepares every slot for the current
        rate and block size and rebuilds the render list, unless the processor was
        released since the prepare that asked for it. Takes travaCadeia. */
    void prepararPluginsHospedados();

    /** Message thread (see ChamadaMensagens). Releases every hosted plug-in,
        unless the processor was prepared again since. Takes travaCadeia. */
    void liberarPluginsHospedados();

    /** Any thread. The state for a host thread whose wait timed out: the host
        state being applied when there is one, else ultimoEstado; with the
        parameters as they are now; invalid when none was built. */
    juce::ValueTree ultimoEstadoComParametrosAtuais();

    /** Message thread, during aplicarEstado. The host state of the board being
        applied, built from the tree being applied rather than from the half-built
        chain: its elements, the current parameters and, for a preset or an empty
        board, the remembered settings the tree leaves alone. Asks no plug-in. */
    juce::ValueTree estadoEmAplicacaoParaHost();

    /** Message thread, inside aplicarEstado (aplicandoEstado set): the rebuild
        itself, from emptying the chain to the board notice. */
    void aplicarArvore (const juce::ValueTree& arvore, bool formaHost);

    /** Message thread, travaCadeia not held. What descartarVaga does at once. */
    void descartarJa (std::unique_ptr<Slot>& vaga);

    /** The parameters' raw values, looked up once; read by the audio thread. */
    std::atomic<float>* brutoEntrada = nullptr;
    std::atomic<float>* brutoSaida = nullptr;
    std::atomic<float>* brutoBypass = nullptr;
    std::atomic<float>* brutoCanais = nullptr;

    /** Audio thread only. Runs the chain and the amplifiers over one chunk of
        bufferPrincipal, samples 0 to m - 1; inicio is the chunk's start in the
        host block. Without comMidi the pedals get only the MIDI that ends a sound
        (note-offs, all-notes-off, all-sound-off). */
    void renderizarTrecho (int inicio, int m, bool comMidi) noexcept;

    /** Audio thread only, under travaRender, while the board is fully bypassed or
        has just been switched back on from it. Feeds the chain and the amplifiers
        one chunk of silence (their output is not heard) until restoSilencioBoard
        runs out, then clears the board's own rings, so nothing older than the
        switch is heard when the board comes back. The pedals get all the MIDI
        with comMidi, else only what ends a sound. */
    void esvaziarBoard (int inicio, int m, bool comMidi) noexcept;

    /** Audio thread only. Runs a faded-out slot's plug-in on n samples of silence
        (its output discarded) while its restoSilencio lasts. With comMidi (a MIDI
        pedal) it gets the chunk's MIDI: all of it when the slot is switched on
        again, only what ends a sound while it is off. */
    void esvaziarPlugin (Slot& vaga, int n, bool comMidi) noexcept;

    /** Audio thread only, under travaBypass. Writes the chunk's conditioned input
        (bufferPrincipal, m samples) into anelBypass and, when ler is true, reads it
        back into bufferSeco delayed by latenciaBypass. */
    void atrasarParaBypass (int m, bool ler) noexcept;

    /** Audio thread only. Crossfades bufferPrincipal (the board) toward bufferSeco
        (the delayed input) over 10 ms, following the bypass switch. */
    void misturarBypass (bool bypass, int m) noexcept;

    /** Audio thread only. The crossfade step per sample: 1 / (10 ms in samples). */
    float passoTransicaoPorAmostra() const noexcept;

    /** Audio thread only. Runs the slot's plug-in on the first n samples of its
        work buffer with midiVaga, after handing it the host's play head. */
    void rodarPlugin (Slot& vaga, int n) noexcept;

    /** Audio thread only, under travaRender. Delays channel 0 and 1 of
        bufferPrincipal by the render list's amplifier delays (through anelAmps). */
    void alinharAmps (int m) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvanaProcessor)
};
