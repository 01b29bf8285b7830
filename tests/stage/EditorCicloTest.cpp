/*
 * Builds CorvanaEditor on a real processor and checks what its constructor sets up, how it stays
 * in step with the processor, and what its destructor must leave clean. Each test declares the
 * processor before the editor, so the editor is destroyed first and can still unregister from it.
 * Messages are delivered only where a test pumps them through AmbienteTeste, so a check with no
 * pump before it sees just the synchronous effects. The last test reads pixels from a snapshot
 * rather than from a window, so it needs no display.
 */
#include <thread>
#include "stage/AjudaPalco.h"
#include "support/FixturesPedais.h"
#include "stage/EditorAtivo.h"

TEST (EditorCiclo, EstadoPendenteAplicadoAntesDasVistas)
{
    for (auto* f : { "Ganho", "Inversor" })
        ASSERT_TRUE (FixturesPedais::instalarFixture (f).isDirectory()) << f;

    // The block outlives the processor that fills it: origem is gone before p exists, so the two
    // pedals can reach p only through these bytes.
    juce::MemoryBlock estado;
    {
        auto origem = palco::processadorPlugin();
        origem->adicionarPedal ("ganho", 0);
        origem->adicionarPedal ("inversor", 1);
        origem->getStateInformation (estado);
    }

    // A host restores its session on its own thread just before it opens the
    // editor: the state waits for the message thread.
    auto p = palco::processadorPlugin();
    // Joining at once means the call has returned before p is read, so the checks below don't race
    // with the thread.
    std::thread ([&] { p->setStateInformation (estado.getData(), (int) estado.getSize()); }).join();
    // Pending and empty together prove that nothing is restored yet. Without this, the checks
    // after the editor is built could pass even if the constructor applied nothing.
    ASSERT_TRUE (p->isUpdatePending());
    ASSERT_TRUE (p->cadeia.empty());

    // No message runs between here and the checks: what the views show, they
    // took from the board as restored when they were built.
    CorvanaEditor editor (*p);
    EXPECT_TRUE (p->primeiraAtualizacaoFeita);
    // The pending update must be consumed by the constructor, not merely duplicated, or the board
    // would be applied a second time when messages run.
    EXPECT_FALSE (p->isUpdatePending());
    ASSERT_EQ (p->cadeia.size(), 2u);

    // The sizes are asserted, not just expected, because the loop below indexes both lists and
    // would read past the end of a shorter one.
    ASSERT_EQ (editor.boardView.cartoes.size(), 2u);
    ASSERT_EQ (editor.cadeiaStrip.caixas.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ (editor.boardView.cartoes[i].vaga, p->cadeia[i].get()) << i;
}

TEST (EditorCiclo, FilhosNaOrdemDeEmpilhamentoEVisibilidade)
{
    for (const bool standalone : { false, true })
    {
        SCOPED_TRACE (standalone ? "standalone" : "plugin");
        auto p = standalone ? palco::processadorStandalone() : palco::processadorPlugin();
        CorvanaEditor e (*p);

        // JUCE keeps children from back to front, so this list is also the stacking order:
        // avisoMidi comes last and is drawn over the strip and the board. The plug-in has 10
        // entries; standalone has 11, with the full-screen button between botaoCanais and
        // cadeiaStrip.
        std::vector<juce::Component*> esperados { &e.knobEntrada, &e.knobSaida, &e.barraPresets, &e.botaoTap,
                                                  &e.botaoMidi, &e.avisoEntrada, &e.botaoCanais };
        if (standalone)
            esperados.push_back (&e.botaoTelaCheia);
        // The casts give the braced list a single element type; three different pointer types
        // would not deduce.
        for (auto* c : { (juce::Component*) &e.cadeiaStrip, (juce::Component*) &e.boardView, (juce::Component*) &e.avisoMidi })
            esperados.push_back (c);

        std::vector<juce::Component*> filhos;
        // The tooltip window and the resize corner are skipped so that their place among the
        // children doesn't affect the comparison.
        for (auto* c : e.getChildren())
            if (dynamic_cast<juce::TooltipWindow*> (c) == nullptr && dynamic_cast<juce::ResizableCornerComponent*> (c) == nullptr)
                filhos.push_back (c);

        EXPECT_EQ (filhos, esperados);
        EXPECT_FALSE (e.avisoEntrada.isVisible());
        EXPECT_FALSE (e.avisoMidi.isVisible());
        EXPECT_EQ (e.botaoMidi.getComponentID(), "midi");
        EXPECT_EQ (e.botaoMidi.getButtonText(), "MIDI");
        // No setSize was called, so this is the size the constructor chooses.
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
        EXPECT_EQ (p->ouvintes.size(), 1);
    }
    // The processor outlives its editors, so a listener left registered here would be a dangling
    // pointer at the next notification.
    EXPECT_EQ (p->ouvintes.size(), 0);
}

TEST (EditorCiclo, KnobsPresosAosParametrosEDuploCliqueVoltaAZero)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor e (*p);

    // The two ranges differ, but both contain 0, -6.5 and 3, so the values used below are never
    // clipped by a knob's limits.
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
        // The angles are 1.2 pi and 2.8 pi, clockwise from the top: a sweep of 288 degrees that
        // leaves a 72 degree gap centred at the bottom.
        EXPECT_NEAR (arco.startAngleRadians, 3.7699112f, 1.0e-5f);
        EXPECT_NEAR (arco.endAngleRadians, 8.7964594f, 1.0e-5f);
        EXPECT_TRUE (arco.stopAtEnd);

        // The host moves the parameter: the knob follows (the attachment
        // delivers it on the message thread).
        ajuda::definir (*p, c.id, -6.5f);
        // The result of the wait is dropped; a timeout shows up as a wrong value in the next
        // check.
        AmbienteTeste::esperarAte ([&] { return std::abs (c.knob->getValue() + 6.5) < 1.0e-3; }, 1000);
        EXPECT_NEAR (c.knob->getValue(), -6.5, 1.0e-3);

        // The knob moves: the parameter follows.
        c.knob->setValue (3.0, juce::sendNotificationSync);
        // The synchronous notification has already run the attachment, so no pump is needed. The
        // raw value is in dB, not normalised.
        EXPECT_NEAR (p->parametros.getRawParameterValue (c.id)->load(), 3.0f, 1.0e-3f);
    }
}

TEST (EditorCiclo, DestruirComPainelOuPaginaAbertos)
{
    auto p = palco::processadorPlugin();
    // This slot belongs to the test, not to the processor's chain, and is declared outside the
    // loop so that it outlives the page opened on it.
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
        e->pedirFecharPedalAberto();
        // The editor must go before the pump. In the other order the requests would run on a live
        // editor and the late arrival would go untested.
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

    primeiro.reset();
    // Destroying the editor must also clear the processor's active editor, otherwise the next
    // request would be refused.
    EXPECT_EQ (p->getActiveEditor(), nullptr);
    EXPECT_NE (criarEditorAtivo (*p), nullptr);
}

TEST (EditorCiclo, PintaEmQualquerTamanho)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor e (*p);

    // Down to a header cut short and up to the largest size: every pixel is
    // covered, the header ends in its black line, and the title and a full
    // input meter are drawn where the layout put them.
    for (const auto& [W, H] : { std::pair { 1280, 800 }, { 1060, 660 }, { 1060, 40 }, { 3200, 2200 } })
    {
        SCOPED_TRACE (juce::String (W) + "x" + juce::String (H));
        e.setBounds (0, 0, W, H);
        // Set after the resize and with no pump before the snapshot, so no timer tick can change
        // the level before it is drawn.
        e.nivelEntrada = 1.0f;
        const auto imagem = e.createComponentSnapshot (e.getLocalBounds());
        ASSERT_EQ (imagem.getWidth(), W);
        ASSERT_EQ (imagem.getHeight(), H);

        for (const auto& canto : { juce::Point<int> (0, 0), { W - 1, 0 }, { 0, H - 1 }, { W - 1, H - 1 } })
            EXPECT_EQ (imagem.getPixelAt (canto.x, canto.y).getAlpha(), 255) << canto.toString();

        // At a height of 40 the header is cut to 40 and its black line is at y = 39; at the other
        // sizes it is at y = 53.
        const auto h = juce::jmin (H, 54);
        EXPECT_EQ (imagem.getPixelAt (W / 2, h - 1), juce::Colours::black);

        int ambar = 0, claro = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 18; x < 180; ++x)
            {
                const auto c = imagem.getPixelAt (x, y);
                // Amber needs red well above blue, so white text doesn't count: 255 is not more
                // than 255 + 70. Counting pixels instead of comparing exact ones tolerates
                // antialiasing.
                ambar += (x < 44 && c.getRed() > 140 && c.getRed() > c.getBlue() + 70) ? 1 : 0;
                claro += (x >= 44 && c.getBrightness() > 0.7f) ? 1 : 0;
            }
        EXPECT_GT (ambar, 10) << "the lead word";
        EXPECT_GT (claro, 60) << "STOMPARA";

        const auto m = e.medidorEntrada;
        ASSERT_FALSE (m.isEmpty());
        // The samples sit 3 pixels inside each end, away from the bar's edges. At 1280x800 the bar
        // is 1004, 28, 102, 8, so they are at x = 1007 and x = 1103, y = 32.
        const auto inicio = imagem.getPixelAt (m.getX() + 3, m.getCentreY());
        const auto fim = imagem.getPixelAt (m.getRight() - 3, m.getCentreY());
        EXPECT_GT (inicio.getGreen(), inicio.getRed()) << "green at the bar's foot: " << inicio.toDisplayString (true);
        EXPECT_GT (fim.getRed(), 2 * fim.getGreen()) << "red at its tip: " << fim.toDisplayString (true);
    }
}
