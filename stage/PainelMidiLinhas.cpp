/*
 * Builds the scrolling list of the MIDI map page and runs its rows. montarLinhas turns the fixed
 * keys, the catalogue and the presets folder into headers and rows, and each row looks up its
 * binding and the learn target in the processor instead of owning them. A click edits the
 * processor's state, and the notice that follows can come back as a refresh of the same row, or a
 * rebuild of the whole list, while the click is still being handled. chamadasDeLinha tells
 * montarLinhas when that is so.
 */
#include "PainelMidi.h"
#include "RotuloAcaoMidi.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    constexpr juce::uint32 corTexto = 0xffe9e4da;
    constexpr juce::uint32 corApagada = 0xff9a948a;
    constexpr juce::uint32 corAmbar = 0xffffb43c;
    constexpr juce::uint32 corContorno = 0xff4a4744;

    /** Counts a row callback as running for as long as it lives. */
    struct ChamadaDeLinha
    {
        // A count and not a flag, so nested callbacks keep it above zero until the outermost one
        // ends. It refers to the panel's own member, so the panel has to outlive the callback.
        explicit ChamadaDeLinha (int& c) : contador (c) { ++contador; }
        ~ChamadaDeLinha() { --contador; }
        int& contador;
    };
}

//==============================================================================
void PainelMidi::montarLinhas()
{
    // linhas only points into itens, so it is emptied before the old rows are deleted or handed
    // over.
    linhas.clear();

    if (chamadasDeLinha > 0)
    {
        // Rebuilt from inside a row's own callback: that row must outlive it.
        auto antigos = std::make_shared<juce::OwnedArray<juce::Component>>();
        // Leaves itens empty for the new rows. The shared pointer is needed because the callback
        // is stored as a std::function, which must be copyable, and an OwnedArray is not.
        antigos->swapWith (itens);

        for (auto* item : *antigos)
        {
            // The old rows live a little longer, and as children of conteudo they would still be
            // drawn and clickable among the new ones.
            item->setVisible (false);
            conteudo.removeChildComponent (item);
        }

        // Captures the old rows alone, so it needs nothing from the panel when it runs.
        juce::MessageManager::callAsync ([antigos] { antigos->clear(); });
    }
    else
    {
        itens.clear();
    }

    adicionarCabecalho ("BOARD");
    for (auto* chave : { "preset:prox", "preset:ant", "tap", "bypass" })
        adicionarLinha (chave);

    adicionarCabecalho ("AMPLIFICADORES");
    adicionarLinha ("amp:0");
    adicionarLinha ("amp:1");

    adicionarCabecalho ("PEDAIS (vale em todos os presets; pedal fora do board ignora)");
    for (const auto& ficha : processador.catalogo.pedais)
        adicionarLinha ("pedal:" + ficha.id);

    // A copy, so the rows and presetsVistos below come from the same listing.
    const auto presets = presetsPodemTerMudado() ? listarPresets() : presetsListados;

    adicionarCabecalho (juce::String::fromUTF8 ("PRESETS (um botão para cada preset)"));
    // The "=" keeps file names apart from the fixed keys: a file called "prox" gives
    // "preset:=prox", not the "preset:prox" of the BOARD section.
    for (const auto& arquivo : presets)
        adicionarLinha ("preset:=" + arquivo.getFileNameWithoutExtension());

    presetsVistos = presets.size();
    pedaisVistos = processador.catalogo.pedais.size();

    for (auto* item : itens)
        conteudo.addAndMakeVisible (item);

    // The panel's size has not changed, so nothing else would lay out the new rows.
    resized();
}

void PainelMidi::adicionarCabecalho (const juce::String& titulo)
{
    itens.add (new Cabecalho (titulo));
}

void PainelMidi::adicionarLinha (const juce::String& acao)
{
    // itens owns the row; linhas keeps the same pointer with its type, so rows can be reached
    // without the headers.
    auto* linha = new Linha (*this, acao, rotuloAcaoMidi (processador, acao));
    itens.add (linha);
    linhas.add (linha);
}

//==============================================================================
PainelMidi::Cabecalho::Cabecalho (const juce::String& t) : titulo (t) {}
PainelMidi::Cabecalho::~Cabecalho() = default;

void PainelMidi::Cabecalho::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (corAmbar));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText (titulo, juce::Rectangle<int> (4, 0, juce::jmax (getWidth() - 4, 0), getHeight()),
                juce::Justification::bottomLeft, true);

    g.setColour (juce::Colour (corContorno));
    g.fillRect (0, getHeight() - 1, getWidth(), 1);
}

//==============================================================================
bool PainelMidi::Linha::temCaixaModo (const juce::String& chave)
{
    // The constructor, atualizar and resized all ask here, so they agree on whether the box
    // exists: "amp:0" has one, "tap" and "preset:prox" do not.
    return chave.startsWith ("pedal:") || chave.startsWith ("amp:") || chave == "bypass";
}

PainelMidi::Linha::Linha (PainelMidi& p, const juce::String& chave, const juce::String& r)
    : painel (&p), acao (chave), rotulo (r), botaoAprender ("Aprender"), botaoLimpar ("Limpar")
{
    addAndMakeVisible (botaoAprender);
    addAndMakeVisible (botaoLimpar);

    botaoAprender.onClick = [this]
    {
        const ChamadaDeLinha chamada (painel->chamadasDeLinha);
        auto& processador = painel->processador;
        // A click on the row already being learned passes an empty key instead of its own, which
        // cancels.
        processador.definirAlvoAprendizado (processador.alvoAprendizado == acao ? juce::String() : acao);
    };

    botaoLimpar.onClick = [this]
    {
        const ChamadaDeLinha chamada (painel->chamadasDeLinha);
        auto& processador = painel->processador;
        // Edit first, report second: the refresh that the report sets off reads the map again.
        processador.mapaMidi.remover (acao);
        processador.mapaMidiAlterado();
    };

    if (temCaixaModo (acao))
    {
        comboModo.addItem ("Alterna a cada aperto", 1);
        comboModo.addItem (juce::String::fromUTF8 ("Segue o valor (≥ 64 liga)"), 2);
        comboModo.onChange = [this]
        {
            const ChamadaDeLinha chamada (painel->chamadasDeLinha);
            auto& processador = painel->processador;
            processador.mapaMidi.definirSeguir (acao, comboModo.getSelectedId() == 2);
            processador.mapaMidiAlterado();
        };
        addAndMakeVisible (comboModo);
    }

    // mostrado is still empty and the state text starts with "0" or "1", so this first call always
    // counts as a change.
    atualizar();
}

PainelMidi::Linha::~Linha() = default;

void PainelMidi::Linha::atualizar()
{
    auto& processador = painel->processador;
    const auto* ligacao = processador.mapaMidi.encontrar (acao);
    const bool aprendendo = processador.alvoAprendizado == acao;

    botaoAprender.setButtonText (aprendendo ? juce::String::fromUTF8 ("aguardando…") : juce::String ("Aprender"));
    botaoAprender.setColour (juce::TextButton::textColourOffId, juce::Colour (aprendendo ? corAmbar : corTexto));
    botaoLimpar.setEnabled (ligacao != nullptr);

    if (temCaixaModo (acao))
    {
        // Without dontSendNotification, onChange would write the shown value back to the map and
        // report an edit on a mere refresh. An unbound key shows the first mode, disabled.
        comboModo.setSelectedId (ligacao != nullptr && ligacao->seguir ? 2 : 1, juce::dontSendNotification);
        comboModo.setEnabled (ligacao != nullptr);
    }

    // The buttons and the box repaint themselves when they change; the row's
    // own paint shows the bound message and the learn state.
    const auto agora = juce::String (aprendendo ? "1" : "0")
                     + (ligacao != nullptr ? ligacao->gatilho.descrever() + (ligacao->seguir ? "+" : "") : juce::String());

    // An idle unbound row gives "0", the same row while learning "1"; a binding adds its
    // description, and "+" when it follows the value.
    if (agora != mostrado)
    {
        mostrado = agora;
        repaint();
    }
}

void PainelMidi::Linha::resized()
{
    // Laid out from the right edge, so in a row too narrow for everything the learn button loses
    // its width first and the clear button last.
    auto area = juce::Rectangle<int> (4, 4, juce::jmax (getWidth() - 8, 0), juce::jmax (getHeight() - 8, 0));

    botaoLimpar.setBounds (area.removeFromRight (64));
    area.removeFromRight (6);

    if (temCaixaModo (acao))
        comboModo.setBounds (area.removeFromRight (190));

    area.removeFromRight (6);
    botaoAprender.setBounds (area.removeFromRight (100));
}

void PainelMidi::Linha::paint (juce::Graphics& g)
{
    const int largura = getWidth();
    const int altura = getHeight();
    // 372 px are set aside for the controls, mode box or not, so the binding column lines up in
    // all rows of one width. At 820 px the text gets 432: 259 for the label and 173 for the
    // binding, ending at x = 440, while the learn button of a row with a box starts at 450.
    const int larguraTexto = juce::jmax (juce::jmax (largura - 16, 0) - 372, 0);
    const int larguraRotulo = (6 * larguraTexto) / 10;

    g.setColour (juce::Colour (corTexto));
    g.setFont (juce::Font (13.0f));
    g.drawFittedText (rotulo, { 8, 0, larguraRotulo, altura }, juce::Justification::centredLeft, 1);

    const juce::Rectangle<int> caixaLigacao (8 + larguraRotulo, 0, larguraTexto - larguraRotulo, altura);

    if (const auto* ligacao = painel->processador.mapaMidi.encontrar (acao))
    {
        g.setColour (juce::Colour (corAmbar));
        g.setFont (juce::Font (12.0f, juce::Font::bold));
        g.drawFittedText (ligacao->gatilho.descrever(), caixaLigacao, juce::Justification::centredLeft, 1);
    }
    else
    {
        g.setColour (juce::Colour (corApagada));
        g.setFont (juce::Font (12.0f));
        g.drawFittedText (juce::String::fromUTF8 ("—"), caixaLigacao, juce::Justification::centredLeft, 1);
    }

    g.setColour (juce::Colour (0x0dffffff));
    g.fillRect (8, altura - 1, largura - 16, 1);
}
