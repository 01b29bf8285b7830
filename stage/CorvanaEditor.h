#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/CorvanaProcessor.h"
#include "AvisoEntrada.h"
#include "AvisoMidi.h"
#include "BarraPresets.h"
#include "BoardView.h"
#include "BotaoTap.h"
#include "BotaoTelaCheia.h"
#include "CadeiaStrip.h"
#include "PainelMidi.h"
#include "PedalAberto.h"
#include "VisualStompara.h"

/**
    The stage: the one window content of both deliverables. Owns every component
    of the stage, lays them out, paints the header (title, version, meters) and
    wires its children's callbacks to its own operations.

    Created by CorvanaProcessor::createEditor and owned by the framework's
    wrapper; the processor outlives it. Everything here runs on the message
    thread. It listens to the processor from the end of its constructor to the
    start of its destructor, and polls the engine on a 41 ms timer.
*/
class CorvanaEditor : public juce::AudioProcessorEditor,
                      public CorvanaProcessor::Ouvinte,
                      public juce::Timer
{
public:
    /** Applies any pending host state first, then builds the views and starts
        listening. Called only by the processor's createEditor. */
    explicit CorvanaEditor (CorvanaProcessor& processador);

    /** Stops listening, closes the MIDI panel and the pedal page, then goes. */
    ~CorvanaEditor() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    // CorvanaProcessor::Ouvinte
    void boardMudou() override;
    void vagaRemovida (Slot* vaga) override;
    void midiMudou() override;
    void fotosChegaram() override;

    //==============================================================================
    // Meters and the timer

    /** The meter ballistics: the level (0 = -60 dB, 1 = +6 dB) after one tick
        whose peak (linear, since the last read) was pico. Rises at once, falls
        by 0.04 a tick down to 0; a peak that is 0, negative or not a number
        reads as -60 dB. */
    static float atualizarNivel (float nivel, float pico) noexcept;

    /** The input-channel button's text for a value of "entrada_canais". */
    static juce::String textoCanais (int indice);

    /** The on/off signature of the chain and amplifier slot 0 that the timer
        compares to catch on/off changes made without a board notice. */
    static juce::uint64 assinaturaLigados (const CorvanaProcessor& processador);

    /** Standalone program only: shows the input warning when the bass cannot
        reach the program (no or built-in input while interfaces exist, or a
        muted real input), hides it otherwise. Run every 24th tick. */
    void verificarEntrada();

    /** Paints one meter: its label and the knob's gain above, the well and the
        level bar. */
    void desenharMedidor (juce::Graphics&, juce::Rectangle<int> barra, float nivel,
                          const juce::String& rotulo, const juce::Slider& knob);

    //==============================================================================
    // Input channels

    /** Opens the input-channel menu at its button; its result comes back to
        aplicarCanaisEntrada while the editor still exists. */
    void mostrarMenuCanais();

    /** The input-channel menu: its section header and the four modes, the
        current one ticked. */
    juce::PopupMenu menuCanais() const;

    /** Sets "entrada_canais" to the chosen item (id 1 to 4) in one change
        gesture; 0 or less (menu dismissed) does nothing. */
    void aplicarCanaisEntrada (int resultado);

    /** The channel menu's result handler: holds the editor weakly and does
        nothing once it is gone. */
    std::function<void (int)> respostaMenuCanais();

    //==============================================================================
    // Full screen (standalone program only; in the plug-in these do nothing)

    /** The editor's window is the desktop's kiosk-mode component. */
    bool estaEmTelaCheia() const;

    /** Enters or leaves the framework's kiosk mode for the editor's window. */
    void alternarTelaCheia();

    /** Refits a full-screen window to its display's whole area. */
    void ajustarJanelaAoMonitor();

    /** Gives the enclosing document window minimise, maximise and close. */
    void mostrarBotoesJanela();

    /** The frame of a window from before it went full screen: the framework's
        kiosk mode on Windows hands the window the system's title bar when it
        ends (so the framework's own bar and its buttons, "Options" included,
        are gone) and puts the bounds back only after that. */
    struct MolduraJanela
    {
        juce::Component::SafePointer<juce::Component> janela; ///< the window in full screen; null when none
        bool barraNativa = false;                             ///< it used the system's title bar
        juce::Rectangle<int> limites;                         ///< its bounds
    };

    /** Gives a window that is no longer in full screen its frame back: the same
        kind of title bar, then its bounds. Nothing when it is gone or in kiosk
        mode again. */
    static void restaurarMoldura (const MolduraJanela& moldura);

    //==============================================================================
    // Pages and panels

    /** Opens the page of a slot (null does nothing), closing any other page. */
    void abrirPedal (Slot* vaga);
    /** Closes the pedal page and shrinks the editor back. */
    void fecharPedalAberto();
    /** Closes the pedal page open now from a later message (safe inside its own
        callback); a page opened before the message runs stays. */
    void pedirFecharPedalAberto();
    /** Opens the MIDI panel, closing the pedal page. */
    void abrirPainelMidi();
    /** Stops MIDI learn and closes the MIDI panel. */
    void fecharPainelMidi();
    /** Closes the MIDI panel open now from a later message (safe inside its own
        callback); a panel opened before the message runs stays. */
    void pedirFecharPainelMidi();
    /** The "MIDI" button: closes the panel when open, else opens it. */
    void aoClicarMidi();
    /** The channel button: the input-channel menu. */
    void aoClicarCanais();
    /** The full-screen button. */
    void aoClicarTelaCheia();
    /** Repaints the board canvas, the chain strip and an open pedal page. */
    void atualizarVistas();
    /** The drawer's refresh: rescans the pedals. */
    void recarregarBiblioteca();

    //==============================================================================
    // Members, in construction order (destroyed in reverse)

    CorvanaProcessor& processador;      ///< the processor shown; outlives the editor
    VisualStompara visual;              ///< look and feel of every child; outlives them
    juce::Slider knobEntrada;           ///< input gain knob, dB
    juce::Slider knobSaida;             ///< output gain knob, dB
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> anexoEntrada; ///< knobEntrada <-> "entrada"
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> anexoSaida;   ///< knobSaida <-> "saida"
    BarraPresets barraPresets;          ///< the preset bar
    BotaoTap botaoTap;                  ///< tap tempo with its beat light
    juce::TextButton botaoMidi { "MIDI" };            ///< opens and closes the MIDI panel
    juce::TextButton botaoCanais;                     ///< input-channel mode and its menu
    BotaoTelaCheia botaoTelaCheia { "tela cheia" };   ///< a child only in the standalone program
    AvisoMidi avisoMidi;                ///< MIDI-learn banner, over the strip
    AvisoEntrada avisoEntrada;          ///< standalone input warning, over the strip
    std::unique_ptr<PainelMidi> painelMidi;           ///< the open MIDI panel; empty while closed
    juce::int32 contadorTicks = 0;      ///< timer ticks since construction
    CadeiaStrip cadeiaStrip;            ///< the chain strip
    BoardView boardView;                ///< the board canvas with its drawer
    std::unique_ptr<PedalAberto> pedalAberto;         ///< the open pedal page; empty while closed
    juce::Rectangle<int> limitesAntes;  ///< bounds before the pedal page grew the editor; empty = none
    float nivelEntrada = 0.0f;          ///< shown input level, 0 (-60 dB) to 1 (+6 dB)
    float nivelSaida = 0.0f;            ///< shown output level, 0 to 1
    juce::Rectangle<int> medidorEntrada; ///< input meter bar, set by the layout
    juce::Rectangle<int> medidorSaida;   ///< output meter bar, set by the layout
    juce::uint64 assinaturaPedais = 0;  ///< last on/off signature of the slots
    juce::String alvoNoAviso;           ///< the learn target the banner last showed; empty while hidden
    std::vector<juce::int64> estruturaMostrada; ///< estruturaDoBoard at the last board notice
    std::vector<bool> ligadosMostrados; ///< ligadosDoBoard at the last board notice

    /** Shows the children's tooltips; made last so it sits above them. */
    std::unique_ptr<juce::TooltipWindow> dicas;

    /** Hands the standalone window's keys to the editor: until something inside
        takes the focus, the window keeps its keys, and F11 would do nothing. */
    struct TeclasDaJanela : juce::KeyListener
    {
        explicit TeclasDaJanela (CorvanaEditor& e) : dono (e) {}
        bool keyPressed (const juce::KeyPress& tecla, juce::Component*) override { return dono.keyPressed (tecla); }
        CorvanaEditor& dono;
    };

    TeclasDaJanela teclasDaJanela { *this };
    juce::Component::SafePointer<juce::Component> janelaComTeclas; ///< the window teclasDaJanela listens to
    MolduraJanela molduraAntes;         ///< the window's frame from before full screen; janela null while windowed

    /** The timer tick: meters, tap light, channel text, full-screen state,
        board-free flag, preset mark and on/off signature; and the window's
        pending repaints when no vertical blank comes (repintarSemVBlank). */
    void timerCallback() override;

    /** How long without a vertical blank before the timer paints, in ms. */
    static constexpr juce::uint32 esperaSemVBlankMs = 250;

    /** JUCE 7.0.5 on Windows hands a window's repaints to the system only on a
        vertical blank, from a thread waiting for it through DXGI. Where that
        wait never succeeds (Wine, whose WaitForVBlank is a stub; a display DXGI
        does not list) the window would keep its first frame for ever while its
        input still works. So when no vertical blank has reached the editor's
        window for esperaSemVBlankMs, this paints what is pending at once; while
        they come, it does nothing. Called by the timer. */
    void repintarSemVBlank();

    juce::uint32 ultimoVBlank = juce::Time::getMillisecondCounter(); ///< when the last vertical blank reached the window
    juce::VBlankAttachment vblank { this, [this] { ultimoVBlank = juce::Time::getMillisecondCounter(); } };

    /** What the views show of the board apart from the on/off flags: the chain
        slots with their identifiers, plug-ins and paths, the amplifier slots,
        the catalogue's sheets with their photos and the preset name. Two equal
        values show the same board. */
    static std::vector<juce::int64> estruturaDoBoard (const CorvanaProcessor& p);

    /** The on/off flags of the chain slots in order, then amplifier slots 0 and
        1 (false when empty). */
    static std::vector<bool> ligadosDoBoard (const CorvanaProcessor& p);

private:
    /** A board notice that changed nothing but on/off flags (a foot switch):
        repaints only the switched slots' areas, the strip and an open pedal
        page, and brings the MIDI panel's backdrop up to date in those areas.
        False when more than the flags changed. Records what is shown either way. */
    bool mostrarSoLigados();

    /** Redraws the part of the MIDI panel's backdrop over this area of the canvas. */
    void atualizarFundoPainel (juce::Rectangle<int> areaNoBoard);

    bool ehStandalone() const noexcept;
    void pararAprendizado();
    void ouvirTeclasDaJanela();
    void atualizarFundoPainel();

    /** The canvas below the MIDI panel at this pixel scale, its cards in their
        places; empty when the panel reaches beyond the canvas. */
    juce::Image fundoDoPainel (float escala);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvanaEditor)
};
