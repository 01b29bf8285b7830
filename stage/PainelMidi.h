#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;

/**
    The MIDI map page over the board canvas: a dimmed backdrop and a centred card
    with the last message received, the program-change switch and its channel, a
    note on the pedals that take MIDI themselves, one row per mappable action and
    a footer hint.

    The editor creates it, refreshes it on every Ouvinte::midiMudou and deletes
    it when it closes. The panel reads and edits the processor's MIDI map
    directly and reports every edit through CorvanaProcessor::mapaMidiAlterado.
    Message thread only.
*/
class PainelMidi : public juce::Component
{
public:
    /** A section title in the list of rows. */
    class Cabecalho : public juce::Component
    {
    public:
        explicit Cabecalho (const juce::String& titulo);
        ~Cabecalho() override;

        void paint (juce::Graphics&) override;

        juce::String titulo; ///< the section title

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Cabecalho)
    };

    /** One mappable action: its label, the message bound to it, a learn button, a
        clear button and, for on/off actions, the mode box. */
    class Linha : public juce::Component
    {
    public:
        /** Builds the row for this action key with a label fixed from now on. */
        Linha (PainelMidi& painel, const juce::String& acao, const juce::String& rotulo);
        ~Linha() override;

        /** Shows the key's current binding and learn state; repaints only when
            what the row shows changed. */
        void atualizar();

        void paint (juce::Graphics&) override;
        void resized() override;

        /** Whether the row of this key has the mode box: "pedal:" and "amp:" keys
            and "bypass", the actions that switch something on and off. */
        static bool temCaixaModo (const juce::String& acao);

        PainelMidi* painel;              ///< the owning panel
        juce::String acao;               ///< the action key of this row
        juce::String rotulo;             ///< the label shown
        juce::TextButton botaoAprender;  ///< starts or cancels learning this key
        juce::TextButton botaoLimpar;    ///< removes every binding of this key
        juce::ComboBox comboModo;        ///< toggle or follow; a child only when temCaixaModo

    private:
        juce::String mostrado;           ///< the binding and learn state last shown
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Linha)
    };

    /** Keeps the processor whose map is shown; it outlives the panel. */
    explicit PainelMidi (CorvanaProcessor& processador);
    ~PainelMidi() override;

    /** Brings the panel up to date with the processor: rebuilds the rows when the
        number of presets or of catalogue pedals changed, shows the program-change
        settings and refreshes every row. The presets folder is listed only when
        it can have changed since the last listing, and only what changed is
        repainted (a foot controller sends a notice every few milliseconds). */
    void atualizar();

    /** Rebuilds the list: the four section headers with their rows (fixed board
        and amplifier keys, one per catalogue pedal, one per preset file). */
    void montarLinhas();

    /** Appends a section header to itens. */
    void adicionarCabecalho (const juce::String& titulo);

    /** Appends a mapping row for this key, labelled by rotuloAcaoMidi, to itens and linhas. */
    void adicionarLinha (const juce::String& acao);

    /** The card of a panel of this size: 860 px wide and centred when the panel is
        at least 900 px wide, otherwise 20 px from each side; 16 px from the top
        and the bottom. */
    static juce::Rectangle<int> retanguloCartao (int largura, int altura);

    /** The note on the pedals that take MIDI themselves, for these names in
        catalogue order; empty when there are none. */
    static juce::String textoNotaPedaisMidi (const juce::StringArray& nomes);

    /** The last-message line: "Última mensagem recebida:  " and the processor's
        last MIDI message, or "nenhuma ainda" before the first one. */
    juce::String textoUltimaMensagem() const;

    /** Where paint writes the last-message line, in the panel's coordinates. */
    juce::Rectangle<int> areaUltimaMensagem() const;

    /** The stage below the panel, as an image of the panel's size taken at
        this pixel scale, drawn under the dimming. With one the panel is
        opaque, so what lies below is not painted again while the panel is
        open; an empty image makes the panel see-through. */
    void definirFundo (const juce::Image& imagem, float escala = 1.0f);

    /** A part of the stage below changed: the image (of the area's size at the
        backdrop's pixel scale, the area in the panel's coordinates) replaces
        that area of the backdrop, and only that area is composited and
        repainted again. Nothing happens without a backdrop of the panel's size. */
    void atualizarFundo (const juce::Image& parte, juce::Rectangle<int> area);

    /** The stage below the panel as it is drawn now (see definirFundo). */
    const juce::Image& fundoAtual() const noexcept { return fundo; }

    /** The pixel scale the backdrop was taken at. */
    float escalaDoFundo() const noexcept { return escalaFundo; }

    /** Takes the stage below at a pixel scale (the editor sets it). paint asks
        for a new backdrop through it when the panel is drawn at another scale
        than its backdrop's (a 2x display, a scaled editor), which would
        otherwise come out stretched and blurred. */
    std::function<juce::Image (float escala)> onPedirFundo;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    std::function<void()> onFechar;      ///< close request; set by the editor, which closes later
    CorvanaProcessor& processador;       ///< whose map is shown
    juce::TextButton botaoVoltar;        ///< back to the stage
    juce::ToggleButton alternarPC;       ///< program change selects a preset
    juce::ComboBox comboCanal;           ///< program-change channel: id 1 any, ids 2..17 channels 1..16
    juce::Viewport visorLinhas;          ///< scrolls conteudo
    juce::Component conteudo;            ///< holds the rows; not owned by visorLinhas
    juce::OwnedArray<juce::Component> itens; ///< headers and rows in display order; owns them
    juce::Array<Linha*> linhas;          ///< the mapping rows only, in order
    juce::int32 presetsVistos = -1;      ///< presets listed at the last rebuild
    juce::int32 pedaisVistos = -1;       ///< catalogue pedals at the last rebuild
    juce::Rectangle<int> areaNota;       ///< where the note on pedals with MIDI goes; set by resized
    int listagens = 0;                   ///< times the presets folder was listed (for tests and benchmarks)
    int desenhosCartao = 0;              ///< times the card, its shadow and its texts were drawn (for tests and benchmarks)

private:
    /** Rows whose button or box callback is running. A refresh from inside one
        (the map change notifies the editor, which refreshes the panel) may
        rebuild the list; the old rows are then deleted from a later message
        instead of under their own callback. */
    int chamadasDeLinha = 0;

    /** Lists the presets folder, keeping the list and the folder's time. */
    const juce::Array<juce::File>& listarPresets();

    /** Whether the folder can hold other files than at the last listing. */
    bool presetsPodemTerMudado() const;

    juce::Array<juce::File> presetsListados;  ///< the last listing
    juce::int64 carimboPasta = 0;             ///< the folder's modification time at that listing, ms
    bool listagemConfiavel = false;           ///< a later change is sure to change carimboPasta
    juce::String mensagemMostrada;            ///< the last-message line last painted

    /** Paints the card, its shadow and its fixed texts (into camadaCartao). */
    void desenharQuadro (juce::Graphics&);

    /** Composites the backdrop, the dimming and camadaCartao (into quadro). */
    void comporQuadro (juce::Graphics&);

    /** definirFundo without the repaint (also used from paint). */
    void trocarFundo (const juce::Image& imagem, float escala);

    juce::Image fundo;                        ///< the stage below; empty = see-through
    float escalaFundo = 1.0f;                 ///< the pixel scale fundo was taken at
    juce::Image camadaCartao;                 ///< the card over transparency; empty = to be drawn
    juce::Image quadro;                       ///< all but the last-message line; empty = to be composited
    juce::String notaNoQuadro;                ///< the note on pedals with MIDI that quadro shows

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PainelMidi)
};
