#include "stage/AjudaPalco.h"
#include "stage/PluginDeTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    /** A slot (outside any chain) whose in-process plug-in has an editor of
        w x h; w <= 0: a plug-in without an editor. */
    std::unique_ptr<Slot> vagaComEditor (const juce::String& id, int w, int h)
    {
        auto vaga = palco::vaga (id, true);
        vaga->plugin = std::make_unique<PluginDeTeste> (w, h);
        return vaga;
    }

    /** The editor's last child, tooltips and the resize corner aside. */
    juce::Component* filhoDoTopo (CorvanaEditor& e)
    {
        for (int i = e.getNumChildComponents(); --i >= 0;)
        {
            auto* c = e.getChildComponent (i);
            if (dynamic_cast<juce::TooltipWindow*> (c) == nullptr && dynamic_cast<juce::ResizableCornerComponent*> (c) == nullptr)
                return c;
        }

        return nullptr;
    }
}

TEST (PaginasPaineis, OEditorCresceParaOPedalESoVoltaOTamanho)
{
    struct Caso
    {
        const char* nome;
        int W, H;           // editor before
        int w, h;           // pedal editor; w = 0: none
        int novoW, novoH;   // editor with the page open
    };

    const Caso casos[] = {
        { "editor 600 x 400 cabe", 1280, 800, 600, 400, 1280, 800 },
        { "editor 1400 x 700 cresce nos dois sentidos", 1280, 800, 1400, 700, 1460, 924 },
        { "so a altura cresce", 1280, 800, 500, 700, 1280, 924 },
        { "sem editor pede 540 x 396", 1060, 660, 0, 0, 1060, 660 },
        { "alem do limite de redimensionamento", 1280, 800, 3300, 100, 3360, 800 },
    };

    auto p = palco::processadorPlugin();

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        auto vaga = vagaComEditor ("grande", c.w, c.h);
        CorvanaEditor e (*p);
        e.setBounds (30, 20, c.W, c.H);

        e.abrirPedal (vaga.get());
        ASSERT_NE (e.pedalAberto, nullptr);
        const bool cresceu = c.novoW != c.W || c.novoH != c.H;

        EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (30, 20, c.novoW, c.novoH));
        EXPECT_EQ (e.limitesAntes, cresceu ? juce::Rectangle<int> (30, 20, c.W, c.H) : juce::Rectangle<int>());
        EXPECT_EQ (e.pedalAberto->getBounds(), juce::Rectangle<int> (0, 116, c.novoW, c.novoH - 116));
        EXPECT_EQ (filhoDoTopo (e), e.pedalAberto.get());
        EXPECT_TRUE (e.pedalAberto->isVisible());

        // The grown editor fits the card inside the page.
        if (c.w > 0)
        {
            EXPECT_TRUE (e.pedalAberto->getLocalBounds().contains (e.pedalAberto->retanguloCartao()));
        }

        // Closing takes the old size where the editor is now, and keeps its limits.
        e.setTopLeftPosition (70, 50);
        e.fecharPedalAberto();
        EXPECT_EQ (e.pedalAberto, nullptr);
        EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (70, 50, c.W, c.H));
        EXPECT_TRUE (e.limitesAntes.isEmpty());
        ASSERT_NE (e.getConstrainer(), nullptr);
        EXPECT_EQ (e.getConstrainer()->getMaximumWidth(), 3200);
        EXPECT_EQ (e.getConstrainer()->getMaximumHeight(), 2200);
        EXPECT_EQ (vaga->plugin->getActiveEditor(), nullptr);
    }
}

TEST (PaginasPaineis, TrocarDePedalVoltaOTamanhoAntesDeCrescerDeNovo)
{
    auto p = palco::processadorPlugin();
    auto grande = vagaComEditor ("grande", 1400, 700);
    auto pequeno = vagaComEditor ("pequeno", 300, 200);
    auto outroGrande = vagaComEditor ("outro", 1300, 900);
    CorvanaEditor e (*p);

    e.abrirPedal (grande.get());
    ASSERT_EQ (e.getWidth(), 1460);

    // The old page closes first and restores 1280 x 800; the small one needs no room.
    e.abrirPedal (pequeno.get());
    EXPECT_EQ (e.pedalAberto->vaga, pequeno.get());
    EXPECT_EQ (e.getWidth(), 1280);
    EXPECT_EQ (e.getHeight(), 800);
    EXPECT_TRUE (e.limitesAntes.isEmpty());
    EXPECT_EQ (grande->plugin->getActiveEditor(), nullptr);

    // Big after big: the size saved is the stage's, not the first page's.
    e.abrirPedal (grande.get());
    e.abrirPedal (outroGrande.get());
    EXPECT_EQ (e.getWidth(), 1360);
    EXPECT_EQ (e.getHeight(), 1124);
    EXPECT_EQ (e.limitesAntes.getWidth(), 1280);
    EXPECT_EQ (e.limitesAntes.getHeight(), 800);

    e.fecharPedalAberto();
    EXPECT_EQ (e.getWidth(), 1280);
    EXPECT_EQ (e.getHeight(), 800);

    e.abrirPedal (nullptr);
    EXPECT_EQ (e.pedalAberto, nullptr);
}

TEST (PaginasPaineis, PaginaEPainelNuncaAbertosJuntos)
{
    auto p = palco::processadorPlugin();
    auto vaga = palco::vaga ("pedal", true);
    CorvanaEditor e (*p);
    ASSERT_TRUE (e.boardView.palcoLivre);

    e.abrirPedal (vaga.get());
    EXPECT_FALSE (e.boardView.palcoLivre);              // at once, not at the next tick
    EXPECT_EQ (e.boardView.suspensos.count (vaga.get()), 1u);

    e.aoClicarMidi();
    EXPECT_EQ (e.pedalAberto, nullptr);
    ASSERT_NE (e.painelMidi, nullptr);
    EXPECT_EQ (e.boardView.suspensos.count (vaga.get()), 0u);
    EXPECT_FALSE (e.boardView.palcoLivre);
    EXPECT_EQ (e.painelMidi->getBounds(), juce::Rectangle<int> (0, 116, 1280, 684));
    EXPECT_EQ (filhoDoTopo (e), e.painelMidi.get());

    // The second click closes at once: nothing deferred.
    e.aoClicarMidi();
    EXPECT_EQ (e.painelMidi, nullptr);

    e.aoClicarMidi();
    ASSERT_NE (e.painelMidi, nullptr);
    e.abrirPedal (vaga.get());
    EXPECT_EQ (e.painelMidi, nullptr);
    EXPECT_NE (e.pedalAberto, nullptr);

    e.fecharPedalAberto();
    e.timerCallback();
    EXPECT_TRUE (e.boardView.palcoLivre);
}

TEST (PaginasPaineis, PainelEscondeOAvisoDeAprendizadoEFecharParaDeAprender)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor e (*p);

    // Learning started from the board's pedal menu shows the banner.
    p->definirAlvoAprendizado ("pedal:ganho");
    EXPECT_TRUE (e.avisoMidi.isVisible());

    e.abrirPainelMidi();
    EXPECT_FALSE (e.avisoMidi.isVisible());
    EXPECT_EQ (p->alvoAprendizado, "pedal:ganho");   // opening does not change learning

    // Learning notices while the panel is open keep the banner hidden.
    p->definirAlvoAprendizado ("tap");
    EXPECT_FALSE (e.avisoMidi.isVisible());

    e.fecharPainelMidi();
    EXPECT_TRUE (p->alvoAprendizado.isEmpty());
    EXPECT_FALSE (e.avisoMidi.isVisible());

    // An editor opened while learning shows the banner from the start.
    p->definirAlvoAprendizado ("tap");
    CorvanaEditor outro (*p);
    EXPECT_TRUE (outro.avisoMidi.isVisible());
}

TEST (PaginasPaineis, PedidoDeFecharDeDentroSoFechaDepoisDoCallback)
{
    auto p = palco::processadorPlugin();
    auto vaga = palco::vaga ("pedal", true);
    CorvanaEditor e (*p);

    struct Caso { const char* nome; bool painel; };
    for (const auto& c : { Caso { "pagina do pedal pelo veu", false }, Caso { "painel MIDI", true } })
    {
        SCOPED_TRACE (c.nome);
        juce::Component* aberto = nullptr;

        if (c.painel)
        {
            e.abrirPainelMidi();
            aberto = e.painelMidi.get();
            e.painelMidi->onFechar();
        }
        else
        {
            e.abrirPedal (vaga.get());
            aberto = e.pedalAberto.get();
            palco::pressionar (*e.pedalAberto, { 2, 2 });   // a click on the veil
        }

        // Still there when the handler returns; gone once the message ran.
        EXPECT_EQ (c.painel ? (juce::Component*) e.painelMidi.get() : (juce::Component*) e.pedalAberto.get(), aberto);
        AmbienteTeste::bombearMensagens (20);
        EXPECT_EQ (e.painelMidi, nullptr);
        EXPECT_EQ (e.pedalAberto, nullptr);
    }

    // A request that arrives after Escape closed the page finds nothing to close.
    e.abrirPedal (vaga.get());
    e.pedalAberto->botaoVoltar.onClick();
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (e.pedalAberto, nullptr);
    AmbienteTeste::bombearMensagens (20);
    EXPECT_EQ (e.pedalAberto, nullptr);
    EXPECT_EQ (e.getWidth(), 1280);
}

TEST (PaginasPaineis, PedidoDeFecharAtrasadoSoFechaQuemPediu)
{
    // The player asks to leave a page and opens another before the deferred
    // close runs: the new page must stay open.
    auto p = palco::processadorPlugin();
    auto a = palco::vaga ("a", true);
    auto b = palco::vaga ("b", true);

    struct Caso
    {
        const char* nome;
        std::function<void (CorvanaEditor&)> pedirEReabrir;
        bool ficaPedal;     // what must be open after the messages: the page of b, else the panel
    };

    const Caso casos[] = {
        { "voltar de um pedal e abrir outro",
          [&] (CorvanaEditor& e) { e.abrirPedal (a.get()); e.pedalAberto->onVoltar(); e.abrirPedal (b.get()); }, true },
        { "voltar de um pedal e reabrir o mesmo",
          [&] (CorvanaEditor& e) { e.abrirPedal (b.get()); e.pedalAberto->onVoltar(); e.abrirPedal (b.get()); }, true },
        { "fechar o painel e reabrir pelo botao MIDI",
          [&] (CorvanaEditor& e) { e.abrirPainelMidi(); e.painelMidi->onFechar(); e.aoClicarMidi(); e.aoClicarMidi(); }, false },
        { "fechar o painel, abrir um pedal e o painel de novo",
          [&] (CorvanaEditor& e) { e.abrirPainelMidi(); e.painelMidi->onFechar(); e.abrirPedal (a.get()); e.abrirPainelMidi(); }, false },
        { "voltar de um pedal, abrir o painel e outro pedal",
          [&] (CorvanaEditor& e) { e.abrirPedal (a.get()); e.pedalAberto->onVoltar(); e.abrirPainelMidi(); e.abrirPedal (b.get()); }, true },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        CorvanaEditor e (*p);
        c.pedirEReabrir (e);
        juce::Component* aberto = c.ficaPedal ? (juce::Component*) e.pedalAberto.get() : (juce::Component*) e.painelMidi.get();
        ASSERT_NE (aberto, nullptr);

        AmbienteTeste::bombearMensagens (20);

        if (c.ficaPedal)
        {
            ASSERT_EQ (e.pedalAberto.get(), aberto);
            EXPECT_EQ (e.pedalAberto->vaga, b.get());
            EXPECT_EQ (e.boardView.suspensos.count (b.get()), 1u);
        }
        else
        {
            ASSERT_EQ (e.painelMidi.get(), aberto);
        }

        // The page that stayed still closes when it asks itself.
        if (c.ficaPedal)
            e.pedalAberto->onVoltar();
        else
            e.painelMidi->onFechar();

        AmbienteTeste::bombearMensagens (20);
        EXPECT_EQ (e.pedalAberto, nullptr);
        EXPECT_EQ (e.painelMidi, nullptr);
    }
}

TEST (PaginasPaineis, PedidoDeFecharDepoisDoEditorIrNaoFazNada)
{
    auto p = palco::processadorPlugin();
    auto vaga = vagaComEditor ("grande", 1400, 700);

    {
        CorvanaEditor e (*p);
        e.abrirPedal (vaga.get());
        e.pedalAberto->onVoltar();
        e.abrirPainelMidi();
        e.painelMidi->onFechar();
    }

    AmbienteTeste::bombearMensagens (30);
    EXPECT_EQ (p->ouvintes.size(), 0);
    EXPECT_EQ (vaga->plugin->getActiveEditor(), nullptr);
}

TEST (PaginasPaineis, VagaRemovidaFechaSuaPaginaAntesDeIr)
{
    // Pedals that are not installed: their slots have no plug-in, so this runs
    // without a display (PaginaPedal does the same with a hosted editor).
    auto p = palco::processadorPlugin();
    p->adicionarPedal ("fantasma", 0);
    p->adicionarPedal ("outro", 1);
    ASSERT_EQ (p->cadeia.size(), 2u);
    ASSERT_TRUE (p->salvarPreset ("Um"));
    const auto arquivoUm = p->listarPresets()[0];

    struct Caso { const char* nome; std::function<void()> remover; };
    const Caso casos[] = {
        { "removido da cadeia", [&] { p->removerPedal (0); } },
        { "carregar um preset troca o board", [&] { ASSERT_TRUE (p->carregarPreset (arquivoUm)); } },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        CorvanaEditor e (*p);
        ASSERT_GE (p->cadeia.size(), 2u);
        auto* vaga = p->cadeia[0].get();
        auto* outra = p->cadeia[1].get();

        e.abrirPedal (vaga);
        ASSERT_NE (e.pedalAberto, nullptr);
        EXPECT_TRUE (e.pedalAberto->textoSemEditor().startsWith (juce::String::fromUTF8 ("Este pedal não está instalado")));

        // Another slot going leaves the page alone.
        e.vagaRemovida (outra);
        EXPECT_NE (e.pedalAberto, nullptr);

        c.remover();
        EXPECT_EQ (e.pedalAberto, nullptr);

        // Put the board back for the next case.
        if (p->cadeia.size() < 2)
            p->adicionarPedal ("fantasma", 0);
    }
}

TEST (PaginasPaineis, BoardMudouAtualizaABarraDePresetsNaHora)
{
    auto p = palco::processadorPlugin();
    ASSERT_TRUE (p->salvarPreset ("Limpo"));
    ASSERT_TRUE (p->carregarPreset (p->listarPresets()[0]));
    CorvanaEditor e (*p);
    EXPECT_FALSE (e.barraPresets.mostraModificado);

    // No timer tick between the change and the check.
    p->adicionarPedal ("fantasma", 0);
    EXPECT_TRUE (e.barraPresets.mostraModificado);

    p->removerPedal (0);
    EXPECT_FALSE (e.barraPresets.mostraModificado);
}

TEST (PaginasPaineis, AtualizarBibliotecaDaOPluginAQuemNaoTinha)
{
    auto p = palco::processadorPlugin();
    p->adicionarPedal ("ganho", 0);
    p->adicionarPedal ("ausente", 1);
    ASSERT_EQ (p->cadeia.size(), 2u);
    ASSERT_EQ (p->cadeia[0]->plugin, nullptr);
    ASSERT_TRUE (p->salvarPreset ("Dois"));
    ASSERT_TRUE (p->carregarPreset (p->listarPresets()[0]));

    CorvanaEditor e (*p);
    EXPECT_FALSE (e.barraPresets.mostraModificado);
    const auto erroAusente = p->cadeia[1]->erro;
    ASSERT_TRUE (FixturesPedais::instalarFixture ("Ganho").isDirectory());

    // The drawer's "↻ atualizar".
    ASSERT_TRUE (e.boardView.onAtualizar != nullptr);
    e.boardView.onAtualizar();

    ASSERT_NE (p->cadeia[0]->plugin, nullptr) << p->cadeia[0]->erro;
    EXPECT_TRUE (p->cadeia[0]->erro.isEmpty());
    EXPECT_EQ (p->cadeia[1]->plugin, nullptr);
    EXPECT_EQ (p->cadeia[1]->erro, erroAusente);

    // The board notice came at once: the hosted pedal's settings now differ
    // from the preset's, and the preset bar already shows it.
    EXPECT_TRUE (e.barraPresets.mostraModificado);
}
