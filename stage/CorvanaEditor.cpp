/*
 * Builds the stage window, wires its child components together, lays them out, paints the header
 * and takes it all down again. The constructor applies pending host state before any view exists,
 * and registers with the processor and starts the timer only once the views are built. The strip
 * and the board view report through callbacks into the same editor operations, so a change made in
 * one refreshes both. The destructor works the other way round: it cuts off notices and ticks
 * first, then releases the window, the panels and the look and feel.
 */
#include "CorvanaEditor.h"
#include "LayoutPalco.h"

namespace
{
    /** Delivers a host state restored just before the editor opened, so the
        views read the board as restored; runs before any member is built. */
    CorvanaProcessor& comEstadoPendenteAplicado (CorvanaProcessor& p)
    {
        // Runs a queued asynchronous update now and clears it, so it is not delivered a second
        // time; with nothing queued it does nothing.
        p.handleUpdateNowIfNeeded();
        return p;
    }

    constexpr float pi = juce::MathConstants<float>::pi;
}

juce::AudioProcessorEditor* CorvanaProcessor::createEditor()
{
    return new CorvanaEditor (*this);
}

CorvanaEditor::CorvanaEditor (CorvanaProcessor& p)
    : juce::AudioProcessorEditor (p),
      processador (comEstadoPendenteAplicado (p)),
      barraPresets (p),
      botaoTap (p),
      avisoMidi (p),
      avisoEntrada (p),
      cadeiaStrip (p),
      boardView (p)
{
    setLookAndFeel (&visual);

    for (auto* knob : { &knobEntrada, &knobSaida })
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // Angles run clockwise from the top: 1.2 pi is 216 degrees (lower left) and 2.8 pi is 504,
        // that is 144 (lower right). The sweep is 288 degrees, with mid-travel at 2 pi, straight
        // up.
        knob->setRotaryParameters (1.2f * pi, 2.8f * pi, true);
        knob->setPopupDisplayEnabled (true, true, this, 2000);
        knob->setTextValueSuffix (" dB");
        addAndMakeVisible (*knob);
    }

    anexoEntrada = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processador.parametros, "entrada", knobEntrada);
    anexoSaida = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processador.parametros, "saida", knobSaida);

    for (auto* knob : { &knobEntrada, &knobSaida })
    {
        // Must follow the attachments: each one sets the parameter's own default as the
        // double-click value and would overwrite this 0 dB.
        knob->setDoubleClickReturnValue (true, 0.0);

        // The gain readout sits above the meter bar, outside the knob: repaint
        // it whenever the value moves (drag, double-click or host automation).
        knob->onValueChange = [this, knob]
        {
            repaint (caixaLeituraMedidor (knob == &knobEntrada ? medidorEntrada : medidorSaida).expanded (2));
        };
    }

    addAndMakeVisible (barraPresets);
    addAndMakeVisible (botaoTap);
    addAndMakeVisible (botaoMidi);

    botaoMidi.setComponentID ("midi");
    botaoMidi.setTooltip ("Mapear o controlador MIDI: presets, pedais, amps e tap");
    botaoMidi.onClick = [this] { aoClicarMidi(); };

    addChildComponent (avisoEntrada);

    addAndMakeVisible (botaoCanais);
    botaoCanais.setTooltip (juce::String::fromUTF8 ("Canais da entrada da interface. \"Mono 1+2\" soma as duas entradas "
                                                    "e leva aos dois lados do board: o baixo funciona em qualquer uma."));
    botaoCanais.onClick = [this] { aoClicarCanais(); };
    botaoCanais.setButtonText ("MONO 1+2");

    // Outside the standalone program the button is never added and stays invisible, which is what
    // resized() tests before giving it room.
    if (ehStandalone())
    {
        addAndMakeVisible (botaoTelaCheia);
        botaoTelaCheia.setTooltip (juce::String::fromUTF8 ("Tela cheia (⌃⌘F). Esc ou o mesmo botão saem."));
        botaoTelaCheia.onClick = [this] { aoClicarTelaCheia(); };

        // The wrapper puts the editor into its window only after this returns.
        juce::MessageManager::callAsync ([seguro = juce::Component::SafePointer<CorvanaEditor> (this)]
        {
            // The editor may be deleted before the queued message runs; the safe pointer is then
            // null.
            if (seguro == nullptr)
                return;

            seguro->mostrarBotoesJanela();
            seguro->ouvirTeclasDaJanela();
        });
    }

    boardView.onAtualizar = [this] { recarregarBiblioteca(); };
    addAndMakeVisible (cadeiaStrip);
    addAndMakeVisible (boardView);
    cadeiaStrip.onAbrirPedal = [this] (Slot* vaga) { abrirPedal (vaga); };
    boardView.onAbrirPedal = [this] (Slot* vaga) { abrirPedal (vaga); };
    cadeiaStrip.onMudou = [this] { atualizarVistas(); };
    boardView.onMudou = [this] { atualizarVistas(); };

    addChildComponent (avisoMidi);

    // Without a tooltip window the buttons' tooltips are never shown.
    dicas = std::make_unique<juce::TooltipWindow> (this, 700);

    // Notices can arrive from here on, and their handlers touch the views, so all of those must
    // already exist.
    processador.ouvintes.add (this);

    setResizable (true, true);
    setResizeLimits (1060, 660, 3200, 2200);
    // Calls resized() synchronously, so every child it places must be built by now; the pedal page
    // and MIDI panel are still null there.
    setSize (1280, 800);

    setWantsKeyboardFocus (true);
    // 41 ms gives about 24 ticks a second, so work done every 24th tick runs roughly once a
    // second.
    startTimer (41);

    // Baseline for the first board notice: without it, a mere on/off change would look like a
    // change of the whole board.
    estruturaMostrada = estruturaDoBoard (processador);
    ligadosMostrados = ligadosDoBoard (processador);

    midiMudou();
}

CorvanaEditor::~CorvanaEditor()
{
    processador.ouvintes.remove (this);
    stopTimer();

    // The window must not stay in kiosk mode after its stage is gone (the
    // wrapper removes the editor from the window before deleting it).
    auto& desktop = juce::Desktop::getInstance();
    // Once the wrapper has detached the editor, only the remembered window can identify the
    // full-screen one. The null test matters: with no window and no kiosk component, the two null
    // pointers would compare equal.
    if (estaEmTelaCheia() || (janelaComTeclas != nullptr && desktop.getKioskModeComponent() == janelaComTeclas.getComponent()))
        desktop.setKioskModeComponent (nullptr);

    // The window can outlive its stage (the standalone's reset makes a new
    // one inside it): its frame comes back once this editor is gone, as
    // changing the title bar now would lay out a window still holding it.
    if (molduraAntes.janela != nullptr)
        juce::MessageManager::callAsync ([moldura = molduraAntes] { restaurarMoldura (moldura); });

    // The listener is a member of this editor, so a surviving window would otherwise keep a
    // dangling pointer to it.
    if (janelaComTeclas != nullptr)
        janelaComTeclas->removeKeyListener (&teclasDaJanela);

    dicas.reset();

    // Closed by hand because reverse member order would destroy the board view and the strip
    // before this panel.
    if (painelMidi != nullptr)
    {
        removeChildComponent (painelMidi.get());
        painelMidi.reset();
    }

    if (pedalAberto != nullptr)
    {
        removeChildComponent (pedalAberto.get());
        pedalAberto.reset();
    }

    // Detached before the member visual is destroyed, as components must not refer to a dead look
    // and feel.
    setLookAndFeel (nullptr);
}

void CorvanaEditor::ouvirTeclasDaJanela()
{
    auto* janela = getTopLevelComponent();

    // With no parent the top-level component is the editor itself, so there is no window to listen
    // to yet. An unchanged window is skipped too, which makes repeated calls harmless.
    if (janela == this || janela == janelaComTeclas.getComponent())
        return;

    if (janelaComTeclas != nullptr)
        janelaComTeclas->removeKeyListener (&teclasDaJanela);

    janela->addKeyListener (&teclasDaJanela);
    janelaComTeclas = janela;

    // Focus can only be taken by a component that is on screen.
    if (isShowing())
        grabKeyboardFocus();
}

bool CorvanaEditor::ehStandalone() const noexcept
{
    return processador.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

void CorvanaEditor::resized()
{
    const auto l = calcularLayoutPalco (getWidth(), getHeight(), botaoTelaCheia.isVisible());

    cadeiaStrip.setBounds (l.cadeiaStrip);
    boardView.setBounds (l.boardView);

    if (pedalAberto != nullptr)
        pedalAberto->setBounds (l.pagina);
    if (painelMidi != nullptr)
    {
        painelMidi->setBounds (l.pagina);
        atualizarFundoPainel();
    }

    avisoMidi.setBounds (l.avisoMidi);
    avisoEntrada.setBounds (l.avisoEntrada);

    knobSaida.setBounds (l.knobSaida);
    knobEntrada.setBounds (l.knobEntrada);
    botaoCanais.setBounds (l.botaoCanais);
    botaoMidi.setBounds (l.botaoMidi);
    botaoTap.setBounds (l.botaoTap);
    if (botaoTelaCheia.isVisible())
        botaoTelaCheia.setBounds (l.botaoTelaCheia);
    barraPresets.setBounds (l.barraPresets);

    // The meters are plain rectangles, not components: paint() draws them and the knobs' callbacks
    // repaint around them, so both depend on these being current.
    medidorEntrada = l.medidorEntrada;
    medidorSaida = l.medidorSaida;
}

void CorvanaEditor::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth();
    const auto h = (float) juce::jmin (getHeight(), 54);

    g.fillAll (juce::Colour (VisualStompara::Cores::fundo));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff302f2d), 0.0f, 0.0f,
                                             juce::Colour (0xff1a1918), 0.0f, h, false));
    g.fillRect (0.0f, 0.0f, W, h);

    // Same seed at every paint: the texture must not shimmer on repaints.
    juce::Random aleatorio (7);
    for (int i = 0; i < 220; ++i)
    {
        // Alpha lies between 0.012 and 0.032, which becomes 3 to 8 out of 255: barely visible
        // streaks.
        const auto a = aleatorio.nextFloat() * 0.02f + 0.012f;
        // Truncated to a whole pixel row so that each streak stays sharp.
        const auto y = (float) (int) (aleatorio.nextFloat() * h);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (a * 255.0f)));
        g.fillRect (0.0f, y, W, 1.0f);
    }

    const auto linha = juce::jmin (h, 1.0f);
    g.setColour (juce::Colours::black);
    g.fillRect (0.0f, h - linha, W, linha);

    const auto alturaTexto = (int) h;
    g.setColour (juce::Colour (VisualStompara::Cores::ambar));
    g.setFont (visual.fonte ("Avenir Next", "Italic", 15.0f));
    g.drawText ("a", juce::Rectangle<int> (18, -1, 40, alturaTexto), juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (VisualStompara::Cores::texto));
    g.setFont (visual.fonte ("Avenir Next Condensed", "Bold", 25.0f));
    // The 62 is the 44 px left offset plus an 18 px right margin: a 1280 px window leaves 1218 px,
    // and a very narrow one is held at 0.
    g.drawText ("STOMPARA", juce::Rectangle<int> (44, 0, juce::jmax (0, (int) W - 62), alturaTexto),
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (VisualStompara::Cores::textoApagado));
    g.setFont (juce::Font (9.5f));
    // The box starts 8 px down at the same height, so the version is centred 8 px below the
    // title's middle.
    g.drawText ("v0.5.0", juce::Rectangle<int> (180, 8, 40, alturaTexto), juce::Justification::centredLeft, true);

    desenharMedidor (g, medidorEntrada, nivelEntrada, "ENTRADA", knobEntrada);
    desenharMedidor (g, medidorSaida, nivelSaida, juce::String::fromUTF8 ("SAÍDA"), knobSaida);
}
