/*
 * Draws the preset box, lays out its buttons and turns clicks into requests to the processor. The
 * menu and the two arrows both read the preset list afresh, pick a file from it and wrap the load
 * in an action. That action, like the one that empties the board, goes through confirmarTroca,
 * which runs it at once or after a question. Painting takes the name live from the processor but
 * the modified mark from mostraModificado, so the mark is only as fresh as the last atualizar.
 */
#include "BarraPresets.h"
#include "VisualStompara.h"
#include "engine/CorvanaProcessor.h"

BarraPresets::BarraPresets (CorvanaProcessor& p) : processador (p)
{
    // The arrows are not ASCII, which is all that juce::String's plain char constructor accepts,
    // hence fromUTF8 here and for the accented texts.
    botaoAnterior.setButtonText (juce::String::fromUTF8 ("‹"));
    botaoProximo.setButtonText (juce::String::fromUTF8 ("›"));

    for (auto* botao : { &botaoAnterior, &botaoProximo, &botaoSalvar, &botaoExcluir })
        addAndMakeVisible (*botao);

    botaoAnterior.setTooltip ("Preset anterior");
    botaoProximo.setTooltip (juce::String::fromUTF8 ("Próximo preset"));

    botaoAnterior.onClick = [this] { aoClicarAnterior(); };
    botaoProximo.onClick = [this] { aoClicarProximo(); };
    botaoSalvar.onClick = [this] { aoClicarSalvar(); };
    botaoExcluir.onClick = [this] { aoClicarExcluir(); };

    setMouseCursor (juce::MouseCursor::NormalCursor);
}

BarraPresets::~BarraPresets()
{
    // Its modal callback then finds no bar and does nothing.
    if (dialogo != nullptr)
    {
        dialogo->exitModalState (0);
        dialogo.reset();
    }
}

void BarraPresets::atualizar()
{
    // The comparison is costly, so its result is kept in mostraModificado for painting, which
    // happens on every mouse move over the bar.
    const auto modificado = processador.estaModificado();

    if (modificado != mostraModificado)
    {
        mostraModificado = modificado;
        repaint();
    }

    botaoExcluir.setEnabled (processador.nomePreset.isNotEmpty());
}

//==============================================================================
void BarraPresets::mouseMove (const juce::MouseEvent&)
{
    // The outline colour is worked out in paint from the pointer's position, so each move has to
    // ask for a new paint.
    repaint();
}

void BarraPresets::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void BarraPresets::mouseDown (const juce::MouseEvent& e)
{
    if (caixaPreset.contains (e.getPosition()))
        mostrarMenu();
}

juce::String BarraPresets::textoNome() const
{
    if (processador.nomePreset.isEmpty())
        return "sem preset";

    return mostraModificado ? processador.nomePreset + " *" : processador.nomePreset;
}

void BarraPresets::paint (juce::Graphics& g)
{
    using Cores = VisualStompara::Cores;
    const auto caixa = caixaPreset.toFloat();
    const auto x = caixa.getX(), y = caixa.getY(), w = caixa.getWidth(), h = caixa.getHeight();

    g.setColour (juce::Colour (Cores::pocoCaixa));
    g.fillRoundedRectangle (caixa, 4.0f);

    // Only the horizontal position counts: hovering just above or below the
    // box still lights it.
    const auto mouseX = (float) getMouseXYRelative().x;
    // With false, a pointer over one of the child buttons does not count as being over the bar.
    const auto sobre = isMouseOver (false) && mouseX >= x && mouseX < x + w;
    g.setColour (juce::Colour (sobre ? Cores::ambar : Cores::contorno));
    // The half-pixel inset centres the 1 px line on whole pixels; the jmax calls keep a box
    // narrower than 1 px from getting a negative size.
    g.drawRoundedRectangle ({ x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, 4.0f, 1.0f);

    const auto colunaX = x + 10.0f;
    // Takes 10 px off each side and 14 more for the arrow: a 200 px box leaves 166 px of text,
    // ending 8 px before the arrow's 16 px column. Boxes under 34 px leave none.
    const auto colunaW = juce::jmax (0.0f, juce::jmax (0.0f, w - 20.0f) - 14.0f);

    g.setColour (juce::Colour (Cores::textoApagado));
    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.drawText ("PRESET", juce::Rectangle<float> (colunaX, y + 1.0f, colunaW, 12.0f).toNearestInt(),
                juce::Justification::centredLeft, true);

    const auto linhaNome = juce::Rectangle<float> (colunaX, y + 11.0f, colunaW, juce::jmax (0.0f, h - 11.0f)).toNearestInt();

    if (processador.nomePreset.isNotEmpty())
    {
        g.setColour (juce::Colour (Cores::ambar));
        g.setFont (juce::Font (13.5f, juce::Font::bold));
    }
    else
    {
        g.setColour (juce::Colour (Cores::textoApagado));
        g.setFont (VisualStompara::italicoPara (*this, 13.5f));
    }

    // A long name is squeezed horizontally to stay on its single line, and cut with an ellipsis if
    // that is not enough.
    g.drawFittedText (textoNome(), linhaNome, juce::Justification::centredLeft, 1);

    const auto larguraSeta = juce::jmin (w, 16.0f);
    g.setColour (juce::Colour (Cores::textoApagado));
    g.setFont (juce::Font (11.0f));
    g.drawText (juce::String::fromUTF8 ("▾"), juce::Rectangle<float> (x + w - larguraSeta, y, larguraSeta, h).toNearestInt(),
                juce::Justification::centredLeft, false);
}

void BarraPresets::resized()
{
    const int W = getWidth();
    const int y = (getHeight() - 28) / 2;
    // The width still free; until the previous button is placed at the left edge it is also the
    // right edge of the free space.
    int r = W;

    // Each piece takes what it can of what is left, from the right: a narrow
    // bar loses "›" first and "Excluir" last.
    const int wExcluir = juce::jmin (r, 64);
    botaoExcluir.setBounds (r - wExcluir, y, wExcluir, 28);
    r -= wExcluir;
    r -= juce::jmin (r, 6);

    const int wSalvar = juce::jmin (r, 64);
    botaoSalvar.setBounds (r - wSalvar, y, wSalvar, 28);
    r -= wSalvar;
    r -= juce::jmin (r, 10);

    const int wA = juce::jmin (r, 26);
    botaoAnterior.setBounds (0, y, wA, 28);
    r -= wA;

    const int wB = juce::jmin (r, 26);
    // From here r is a width that starts at wA, not at 0. For W = 400, r is 230, so this button
    // spans 230 to 256 and the box below spans 30 to 226, with 4 px clear on both sides.
    botaoProximo.setBounds (wA + r - wB, y, wB, 28);

    caixaPreset = { wA + 4, y, juce::jmax (0, r - wB - 8), 28 };
}

//==============================================================================
juce::PopupMenu BarraPresets::construirMenu (const juce::Array<juce::File>& lista) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Presets do stompara");

    for (int i = 0; i < lista.size(); ++i)
    {
        const auto nome = lista.getReference (i).getFileNameWithoutExtension();
        // The index travels inside the id, so ids below 100 stay free for the fixed commands and
        // the placeholder.
        menu.addItem (100 + i, nome, true, nome == processador.nomePreset);
    }

    if (lista.isEmpty())
        menu.addItem (99, "nenhum preset salvo ainda", false, false);

    menu.addSeparator();
    menu.addItem (1, juce::String::fromUTF8 ("Board vazio (começar do zero)"));
    menu.addItem (2, "Salvar como...");
    menu.addItem (3, "Abrir a pasta dos presets");
    return menu;
}

void BarraPresets::mostrarMenu()
{
    // Read once for both the items and the handler, so id 102 still means the third file shown if
    // the folder changes while the menu is open.
    const auto lista = CorvanaProcessor::listarPresets();

    VisualStompara::mostrarMenu (construirMenu (lista),
                                 juce::PopupMenu::Options()
                                     .withTargetComponent (this)
                                     .withTargetScreenArea (localAreaToGlobal (caixaPreset)),
                                 respostaMenu (lista));
}

std::function<void (int)> BarraPresets::respostaMenu (const juce::Array<juce::File>& lista)
{
    // The result may come after the editor closed with the menu open.
    return [seguro = juce::Component::SafePointer<BarraPresets> (this), lista] (int id)
    {
        if (seguro != nullptr)
            seguro->aoEscolherNoMenu (id, lista);
    };
}

void BarraPresets::aoEscolherNoMenu (int id, const juce::Array<juce::File>& lista)
{
    if (id == 1)
    {
        confirmarTroca (acaoBoardVazio());
    }
    else if (id == 2)
    {
        abrirDialogoSalvar();
    }
    else if (id == 3)
    {
        const auto pasta = CorvanaProcessor::pastaPresets();

        // No known Music folder: there is no presets folder to show.
        if (pasta == juce::File())
            return;

        // Before the first save the folder may not exist yet; creating one that already exists
        // changes nothing.
        pasta.createDirectory();
        pasta.revealToUser();
    }
    else if (id >= 100 && id - 100 < lista.size())
    {
        confirmarTroca (acaoCarregarPreset (lista[id - 100]));
    }
}

void BarraPresets::navegar (int direcao)
{
    const auto lista = CorvanaProcessor::listarPresets();
    const int n = lista.size();

    // An empty list has no valid index for the load below.
    if (n == 0)
        return;

    int atual = -1;

    // There is no early exit, so if two files share the name without extension, the later one
    // counts as current.
    for (int i = 0; i < n; ++i)
        if (lista.getReference (i).getFileNameWithoutExtension() == processador.nomePreset)
            atual = i;

    int alvo;

    if (atual >= 0)
        alvo = ((direcao + atual) % n + n) % n;
    else
        alvo = direcao <= 0 ? n - 1 : 0;

    confirmarTroca (acaoCarregarPreset (lista[alvo]));
}

void BarraPresets::aoClicarAnterior() { navegar (-1); }
void BarraPresets::aoClicarProximo()  { navegar (+1); }
void BarraPresets::aoClicarSalvar()   { abrirDialogoSalvar(); }

BarraPresets::Acao BarraPresets::acaoBoardVazio()
{
    // The action may run only when the question is answered, so it checks that the bar still
    // exists before reaching the processor through it.
    return [seguro = juce::Component::SafePointer<BarraPresets> (this)]
    {
        if (seguro != nullptr)
            seguro->processador.novoBoard();
    };
}

BarraPresets::Acao BarraPresets::acaoCarregarPreset (const juce::File& arquivo)
{
    // The file is captured by value because the list it came from may be gone by the time the
    // player answers.
    return [seguro = juce::Component::SafePointer<BarraPresets> (this), arquivo]
    {
        if (seguro != nullptr)
            seguro->processador.carregarPreset (arquivo);
    };
}
