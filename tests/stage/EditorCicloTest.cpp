/*
 * Checks the stage editor through its life: what its constructor settles and builds, how it
 * follows the processor, and what remains once it is destroyed. Each test makes a processor first
 * and the editor after it, so the editor dies first and the processor can then be inspected for
 * leftovers. Where a result travels through the message queue, the test pumps messages before
 * reading it. No test here needs a display.
 */
#include "stage/AjudaPalco.h"
#include "stage/EditorAtivo.h"

TEST (EditorCiclo, EstadoPendenteAplicadoAntesDasVistas)
{
    // The processor's constructor leaves an asynchronous update pending.
    auto p = palco::processadorPlugin();
    // The precondition of the test: without a pending update, the checks after construction would
    // prove nothing.
    ASSERT_FALSE (p->primeiraAtualizacaoFeita);
    ASSERT_TRUE (p->isUpdatePending());

    // No messages are pumped between here and the checks, so the constructor itself must have run
    // the pending update.
    CorvanaEditor editor (*p);
    EXPECT_TRUE (p->primeiraAtualizacaoFeita);
    EXPECT_FALSE (p->isUpdatePending());
}

TEST (EditorCiclo, FilhosNaOrdemDeEmpilhamentoEVisibilidade)
{
    for (const bool standalone : { false, true })
    {
        SCOPED_TRACE (standalone ? "standalone" : "plugin");
        auto p = standalone ? palco::processadorStandalone() : palco::processadorPlugin();
        CorvanaEditor e (*p);

        // Children are listed from back to front, so this order decides who covers whom: the MIDI
        // notice comes last and lies above the board.
        std::vector<juce::Component*> esperados { &e.knobEntrada, &e.knobSaida, &e.barraPresets, &e.botaoTap,
                                                  &e.botaoMidi, &e.avisoEntrada, &e.botaoCanais };
        // The full-screen button exists among the children only in the standalone program, between
        // the channels button and the chain strip.
        if (standalone)
            esperados.push_back (&e.botaoTelaCheia);
        for (auto* c : { (juce::Component*) &e.cadeiaStrip, (juce::Component*) &e.boardView, (juce::Component*) &e.avisoMidi })
            esperados.push_back (c);

        std::vector<juce::Component*> filhos;
        // The tooltip window and the resize corner are framework helpers whose position is not
        // part of the order under test.
        for (auto* c : e.getChildren())
            if (dynamic_cast<juce::TooltipWindow*> (c) == nullptr && dynamic_cast<juce::ResizableCornerComponent*> (c) == nullptr)
                filhos.push_back (c);

        EXPECT_EQ (filhos, esperados);
        EXPECT_FALSE (e.avisoEntrada.isVisible());
        EXPECT_FALSE (e.avisoMidi.isVisible());
        EXPECT_EQ (e.botaoMidi.getComponentID(), "midi");
        EXPECT_EQ (e.botaoMidi.getButtonText(), "MIDI");
        EXPECT_EQ (e.getWidth(), 1280);
        EXPECT_EQ (e.getHeight(), 800);
        EXPECT_TRUE (e.isResizable());
        EXPECT_TRUE (e.getWantsKeyboardFocus());
    }
}

TEST (EditorCiclo, SemSplashDoFrameworkEComJanelaDeDicas)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor e (*p);

    int dicas = 0;
    for (auto* c : e.getChildren())
    {
        EXPECT_EQ (dynamic_cast<juce::JUCESplashScreen*> (c), nullptr);
        if (dynamic_cast<juce::TooltipWindow*> (c) != nullptr)
            ++dicas;
    }

    // One tooltip window, or the buttons' tooltips never show.
    EXPECT_EQ (dicas, 1);
    EXPECT_TRUE (e.botaoMidi.getTooltip().isNotEmpty());
    EXPECT_TRUE (e.botaoCanais.getTooltip().isNotEmpty());
}

TEST (EditorCiclo, OuvinteDoProcessadorSoEnquantoExiste)
{
    auto p = palco::processadorPlugin();
    {
        CorvanaEditor e (*p);
        // The editor is the only listener, so a count of 1 also shows that it registers once.
        EXPECT_EQ (p->ouvintes.size(), 1);
    }
    EXPECT_EQ (p->ouvintes.size(), 0);
}

TEST (EditorCiclo, KnobsPresosAosParametrosEDuploCliqueVoltaAZero)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor e (*p);

    // Both ranges contain the values used below, -6.5 and 3.0, so neither is clipped.
    struct Caso { juce::Slider* knob; const char* id; double minimo, maximo; };
    for (const auto c : { Caso { &e.knobEntrada, "entrada", -24.0, 24.0 }, Caso { &e.knobSaida, "saida", -36.0, 12.0 } })
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (c.knob->getMinimum(), c.minimo);
        EXPECT_EQ (c.knob->getMaximum(), c.maximo);
        EXPECT_EQ (c.knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (c.knob->getTextValueSuffix(), " dB");
        EXPECT_TRUE (c.knob->isDoubleClickReturnEnabled());
        EXPECT_EQ (c.knob->getDoubleClickReturnValue(), 0.0);

        const auto arco = c.knob->getRotaryParameters();
        // Angles run clockwise from the top in radians: 1.2 pi is 216 degrees and 2.8 pi is 504,
        // that is 144 on the next turn. The sweep is 288 degrees, with the gap centred at the
        // bottom.
        EXPECT_NEAR (arco.startAngleRadians, 3.7699112f, 1.0e-5f);
        EXPECT_NEAR (arco.endAngleRadians, 8.7964594f, 1.0e-5f);
        EXPECT_TRUE (arco.stopAtEnd);

        // The host moves the parameter: the knob follows (the attachment
        // delivers it on the message thread).
        ajuda::definir (*p, c.id, -6.5f);
        AmbienteTeste::esperarAte ([&] { return std::abs (c.knob->getValue() + 6.5) < 1.0e-3; }, 1000);
        EXPECT_NEAR (c.knob->getValue(), -6.5, 1.0e-3);

        // The knob moves: the parameter follows.
        c.knob->setValue (3.0, juce::sendNotificationSync);
        EXPECT_NEAR (p->parametros.getRawParameterValue (c.id)->load(), 3.0f, 1.0e-3f);
    }
}

TEST (EditorCiclo, DestruirComPainelOuPaginaAbertos)
{
    auto p = palco::processadorPlugin();
    // Declared before the editor so that the slot outlives the page opened on it.
    auto vaga = palco::vaga ("pedal", true);

    for (int caso = 0; caso < 2; ++caso)
    {
        SCOPED_TRACE (caso);
        auto e = std::make_unique<CorvanaEditor> (*p);

        if (caso == 0)
            e->abrirPainelMidi();
        else
            e->abrirPedal (vaga.get());

        // A close request posted from inside the page arrives after the editor is gone.
        e->pedirFecharPainelMidi();
        // Both requests are posted in both cases, so one of them always concerns something that
        // was never opened.
        e->pedirFecharPedalAberto();
        // The editor must go before any message is pumped; otherwise the requests would run while
        // it still exists.
        e.reset();
        AmbienteTeste::bombearMensagens (30);
    }
}

TEST (EditorCiclo, EditorAtivoNuncaTomaOEditorDeOutroDono)
{
    auto p = palco::processadorPlugin();

    auto primeiro = criarEditorAtivo (*p);
    ASSERT_NE (primeiro, nullptr);
    EXPECT_EQ (p->getActiveEditor(), primeiro.get());

    // The plug-in already shows an editor owned elsewhere: none for us, and
    // that one is left alone.
    EXPECT_EQ (criarEditorAtivo (*p), nullptr);
    EXPECT_EQ (p->getActiveEditor(), primeiro.get());

    // Destroying the editor makes the processor forget it, which is what allows the next call to
    // create one again.
    primeiro.reset();
    EXPECT_EQ (p->getActiveEditor(), nullptr);
    EXPECT_NE (criarEditorAtivo (*p), nullptr);
}

TEST (EditorCiclo, PintaEmQualquerTamanho)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor e (*p);

    // The opening size, a smaller one, one only 40 pixels high where the layout has almost no
    // room, and a very large one.
    for (const auto& [W, H] : { std::pair { 1280, 800 }, { 1060, 660 }, { 1060, 40 }, { 3200, 2200 } })
    {
        SCOPED_TRACE (juce::String (W) + "x" + juce::String (H));
        e.setBounds (0, 0, W, H);
        e.nivelEntrada = 1.0f;
        // The snapshot paints the editor and its children into an image, so no window is needed.
        // Getting through the painting at each size is the main check.
        const auto imagem = e.createComponentSnapshot (e.getLocalBounds());
        EXPECT_EQ (imagem.getWidth(), W);
    }
}
