#pragma once

#include <functional>
#include <memory>
#include <juce_gui_basics/juce_gui_basics.h>

class CorvanaProcessor;

/**
    The header's preset bar: the current preset's name with its modified mark,
    the previous and next buttons, the preset menu, "Salvar" and "Excluir".

    The processor owns the preset files (folder, list order, load, save, empty
    board); the bar only asks it. The name shown is read from the processor at
    every paint, so a preset loaded by MIDI or by the host shows at the next
    repaint. Every dialog of the bar is a juce::AlertWindow shown modally over
    the bar's top-level component and closed asynchronously: no nested modal
    loop ever runs.

    Its code is split by concern: the bar, its menu and stepping
    (BarraPresets.cpp), and its dialogs and confirmations
    (BarraPresetsDialogos.cpp). Message thread only.
*/
class BarraPresets : public juce::Component
{
public:
    /** Something to do once the player agreed: no arguments, no result. */
    using Acao = std::function<void()>;

    /** What to do when a dialog closes: its result code (1 confirming button,
        0 "Cancelar" or dismissed) and the dialog, valid during the call. */
    using RetornoDialogo = std::function<void (int, juce::AlertWindow*)>;

    /** Keeps the processor whose preset state is shown; it outlives the bar. */
    explicit BarraPresets (CorvanaProcessor& processador);

    /** Dismisses an open dialog (result 0) and destroys it. */
    ~BarraPresets() override;

    /** Refreshes the modified mark (repainting only when it changes) and
        enables "Excluir" exactly when a preset is current. Builds the whole
        board state to compare hashes: the editor calls it every twelfth timer
        tick and after every board change, and saving calls it. */
    void atualizar();

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    /** Repaints, so the box's hover outline goes with the pointer. */
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    // Bar, menu and stepping (BarraPresets.cpp)

    /** The name line: the current preset's name, followed by " *" when it is
        modified, or "sem preset" when none is current. */
    juce::String textoNome() const;

    /** The preset menu for this preset list: the section header, one item per
        file (ids from 100, the current one ticked), the disabled item 99 when
        the list is empty, then the board commands 1 to 3. */
    juce::PopupMenu construirMenu (const juce::Array<juce::File>& lista) const;

    /** Opens the preset menu at the preset box; returns at once. */
    void mostrarMenu();

    /** The menu's result handler for the list it showed: holds the bar weakly
        and the list by copy, and does nothing once the bar is gone. */
    std::function<void (int)> respostaMenu (const juce::Array<juce::File>& lista);

    /** Acts on a menu choice: 0 (dismissed) and unknown ids do nothing; a
        preset id loads the file of the kept list, not of a list read again. */
    void aoEscolherNoMenu (int id, const juce::Array<juce::File>& lista);

    /** Steps to the previous (-1) or next (+1) preset of the list, wrapping;
        with no current preset found, -1 takes the last and +1 the first.
        Asks first when the board would be lost. Nothing with no presets. */
    void navegar (int direcao);

    void aoClicarAnterior();
    void aoClicarProximo();
    void aoClicarSalvar();

    /** Empties the board; holds the bar weakly. */
    Acao acaoBoardVazio();

    /** Loads this preset file; holds the bar weakly. A failed load is silent. */
    Acao acaoCarregarPreset (const juce::File& arquivo);

    //==============================================================================
    // Dialogs and confirmations (BarraPresetsDialogos.cpp)

    /** Shows a new dialog modally over the bar's top-level component, centred,
        replacing (and dismissing) any dialog of the bar still open. The
        callback runs when it closes, while the bar exists. */
    void mostrarDialogo (std::unique_ptr<juce::AlertWindow> novo, RetornoDialogo retorno);

    /** The end of the modal state of the dialog fim: the bar lets go of it,
        runs the callback and destroys it from a later message, so it stays
        valid during the callback and the callback may open the next one.
        Nothing when fim is no longer the bar's dialog. */
    void aoTerminarDialogo (int resultado, juce::AlertWindow* fim, const RetornoDialogo& retorno);

    /** A two-button question (the confirming button, Return, and "Cancelar",
        Escape); the action runs only on the confirming button. */
    void confirmar (const juce::String& titulo, const juce::String& mensagem,
                    const juce::String& textoConfirmar, Acao acao);

    /** The closing of a confirmation: runs the action on result 1. */
    static void aoFecharConfirmacao (int resultado, const Acao& acao);

    /** Runs an action that replaces the board, asking "Trocar o board" first
        when pedals are on the chain and no unmodified preset holds them. */
    void confirmarTroca (Acao acao);

    /** Opens the save dialog with the current name, or "Meu board". */
    void abrirDialogoSalvar();

    /** The save dialog closed: on "Salvar", the typed name made a legal file
        name and trimmed goes on to salvarComConfirmacao from a later message.
        An empty name is dropped. */
    void aoFecharDialogoSalvar (int resultado, juce::AlertWindow* dialogoSalvar);

    /** Saves under this name, asking "Sobrescrever" first when another preset
        of that name exists. */
    void salvarComConfirmacao (const juce::String& nome);

    /** Saves under this name once confirmed; holds the bar weakly. */
    Acao acaoSalvar (const juce::String& nome);

    /** Saves under this name; a failure shows the "Erro" notice. Refreshes the
        bar either way. */
    void salvar (const juce::String& nome);

    /** "Excluir": asks before deleting the current preset; nothing when none
        is current. */
    void aoClicarExcluir();

    /** Moves the preset's file to the recycle bin and leaves no preset
        current; the board itself stays as it is. */
    Acao acaoExcluirPreset (const juce::String& nome);

    /** The file of a preset named nome, always inside the presets folder; an
        invalid File when the name cannot be a preset's. */
    static juce::File arquivoDoPreset (const juce::String& nome);

    //==============================================================================
    // Members, in construction order

    CorvanaProcessor& processador;              ///< outlives the bar
    juce::TextButton botaoAnterior;             ///< "‹"
    juce::TextButton botaoProximo;              ///< "›"
    juce::TextButton botaoSalvar { "Salvar" };
    juce::TextButton botaoExcluir { "Excluir" };
    juce::Rectangle<int> caixaPreset;           ///< name display and menu opener; zero until laid out
    bool mostraModificado = false;              ///< the mark last computed by atualizar
    std::unique_ptr<juce::AlertWindow> dialogo; ///< the one open dialog of the bar; empty when none

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarraPresets)
};
