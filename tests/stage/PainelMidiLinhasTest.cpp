/*
 * Checks the rows of the MIDI panel: which are listed and in what order, their labels, and what
 * the learn, clear and mode controls do to the processor's MIDI map. What a test wants listed from
 * the start is installed or saved before the panel is made, because the panel reads it while
 * building its rows. Tests that only look at rows use a PainelMidi on its own. Those that click go
 * through a CorvanaEditor, since a change in the map comes back to the rows by way of the editor.
 */
#include "stage/AjudaPainelMidi.h"
#include "stage/RotuloAcaoMidi.h"

namespace
{
    /** The panel's list as text: "# title" for a header, "key = label" for a row,
        with " [modo]" when the row shows the mode box. */
    juce::StringArray descrever (const PainelMidi& painel)
    {
        juce::StringArray texto;

        // Follows the order of itens, so comparing the text also checks the order on the panel. An
        // item of another type would add no text.
        for (auto* item : painel.itens)
        {
            if (auto* c = dynamic_cast<PainelMidi::Cabecalho*> (item))
                texto.add ("# " + c->titulo);
            else if (auto* l = dynamic_cast<PainelMidi::Linha*> (item))
                texto.add (l->acao + " = " + l->rotulo + (l->comboModo.getParentComponent() == l ? " [modo]" : ""));
        }

        return texto;
    }

    // Matches the exact key and returns nullptr when no row has it. Several callers use the result
    // unchecked, so they must ask for a key the panel lists. A rebuild of the list replaces the
    // rows: look the row up again afterwards.
    PainelMidi::Linha* linha (PainelMidi& painel, const juce::String& acao)
    {
        for (auto* l : painel.linhas)
            if (l->acao == acao)
                return l;

        return nullptr;
    }

    // The literals hold accents, dashes and curly quotes; juce::String's plain char constructor is
    // meant for ASCII only, so such text has to go through fromUTF8.
    juce::String u (const char* t) { return juce::String::fromUTF8 (t); }

    // The part of the list that does not depend on what is installed. It ends at the pedal header
    // because pedal rows come next, then the preset header and its rows; tests copy this array and
    // append those.
    const juce::StringArray cabecaDaLista { "# BOARD",
                                            u ("preset:prox = Próximo preset"),
                                            "preset:ant = Preset anterior",
                                            "tap = Tap tempo",
                                            "bypass = Bypass do board inteiro [modo]",
                                            "# AMPLIFICADORES",
                                            "amp:0 = Amplificador (liga/desliga) [modo]",
                                            "amp:1 = Amplificador R (liga/desliga) [modo]",
                                            "# PEDAIS (vale em todos os presets; pedal fora do board ignora)" };
}

TEST (PainelMidiLinhas, ListaVaziaTemOsQuatroCabecalhosEAsSeisLinhasFixas)
{
    auto p = palco::processadorPlugin();
    PainelMidi painel (*p);

    auto esperado = cabecaDaLista;
    esperado.add (u ("# PRESETS (um botão para cada preset)"));
    EXPECT_EQ (descrever (painel).joinIntoString ("\n"), esperado.joinIntoString ("\n"));
    // Two preset steps, tap, bypass and two amplifiers make six; headers are in itens but not in
    // linhas.
    EXPECT_EQ (painel.linhas.size(), 6);
    EXPECT_EQ (painel.presetsVistos, 0);
    EXPECT_EQ (painel.pedaisVistos, 0);
}

TEST (PainelMidiLinhas, PedaisDoCatalogoEPresetsEmOrdem)
{
    ajudaMidi::instalar ({ "Ganho", "PedalMidi", "PedalTap", "AmpEsquerdo" });
    // Created out of order on purpose. The list below has a2 before a10, so digits compare as
    // numbers; plain text order would put a10 first.
    palcoMidi::criarPresets ({ "b", "a10", "a2" });
    auto p = palco::processadorPlugin();
    PainelMidi painel (*p);

    // Pedals in catalogue order, amplifiers never; presets in the preset order.
    auto esperado = cabecaDaLista;
    // Neither the order of installation nor the alphabet gives this sequence: PedalMidi was
    // installed before PedalTap, and "Eco" would sort before "Ganho". Sorting the rows by label
    // would break the test.
    esperado.addArray ({ "pedal:ganho = Ganho Limpo (liga/desliga) [modo]",
                         "pedal:pedal-tap = Eco com Tap (liga/desliga) [modo]",
                         "pedal:pedal-midi = Pedal MIDI (liga/desliga) [modo]",
                         u ("# PRESETS (um botão para cada preset)"),
                         u ("preset:=a2 = Abrir o preset “a2”"),
                         u ("preset:=a10 = Abrir o preset “a10”"),
                         u ("preset:=b = Abrir o preset “b”") });
    EXPECT_EQ (descrever (painel).joinIntoString ("\n"), esperado.joinIntoString ("\n"));
    EXPECT_EQ (painel.presetsVistos, 3);
    // Four fixtures are installed, but the amplifier is not counted as a pedal.
    EXPECT_EQ (painel.pedaisVistos, 3);

    for (auto* item : painel.itens)
    {
        EXPECT_TRUE (item->isVisible());
        // Being in itens is not enough to appear: the item must also be a child of the component
        // that holds the list.
        EXPECT_EQ (item->getParentComponent(), &painel.conteudo);
    }
}

TEST (PainelMidiLinhas, RotuloDeCadaChave)
{
    ajudaMidi::instalar ({ "Ganho", "AmpEsquerdo", "AmpDireito" });
    auto p = palco::processadorPlugin();

    struct Caso { const char* chave; const char* rotulo; };
    // A preset key keeps whatever follows "preset:=", so "a=b" survives whole and an empty name
    // gives empty quotes. A pedal key falls back to its identifier when the catalogue has no
    // match, and a key of no known form comes back unchanged.
    const Caso casos[] = {
        { "preset:prox", "Próximo preset" },
        { "preset:ant", "Preset anterior" },
        { "tap", "Tap tempo" },
        { "bypass", "Bypass do board inteiro" },
        { "amp:0", "Amplificador (liga/desliga)" },
        { "amp:1", "Amplificador R (liga/desliga)" },
        { "preset:=a=b", "Abrir o preset “a=b”" },
        { "preset:=", "Abrir o preset “”" },
        { "pedal:ganho", "Ganho Limpo (liga/desliga)" },
        { "pedal:amp-direito", "Amplificador Direito (liga/desliga)" },  // amplifiers are looked up too
        { "pedal:sumido", "sumido (liga/desliga)" },                     // no longer in the catalogue
        { "pedal:Ganho", "Ganho (liga/desliga)" },                       // identifiers are case-sensitive
        { "pedal:a:b", "a:b (liga/desliga)" },
        { "TAP", "TAP" },
        { "amp:2", "amp:2" },
        { "", "" },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.chave);
        EXPECT_EQ (rotuloAcaoMidi (*p, u (c.chave)), u (c.rotulo));
    }

    // "amp:0" is the left one once amplifier slot 1 is filled.
    p->definirAmp (0, "amp-esquerdo");
    // Filling slot 0 alone adds no "L"; the letter depends on slot 1, as the next steps show.
    EXPECT_EQ (rotuloAcaoMidi (*p, "amp:0"), "Amplificador (liga/desliga)");
    p->definirAmp (1, "amp-direito");
    // Without this check, an amplifier that failed to load would show up only as a wrong label.
    ASSERT_NE (p->amps[1], nullptr);
    EXPECT_EQ (rotuloAcaoMidi (*p, "amp:0"), "Amplificador L (liga/desliga)");
}

TEST (PainelMidiLinhas, RotuloDoAmpFicaAteARecontagem)
{
    ajudaMidi::instalar ({ "AmpEsquerdo", "AmpDireito" });
    auto p = palco::processadorPlugin();
    p->definirAmp (0, "amp-esquerdo");
    CorvanaEditor editor (*p);
    editor.abrirPainelMidi();
    auto& painel = *editor.painelMidi;

    p->definirAmp (1, "amp-direito");
    painel.atualizar();
    // The row keeps the label it was built with. The preset count has not changed, so atualizar
    // leaves the rows in place although rotuloAcaoMidi would now answer with an "L".
    EXPECT_EQ (linha (painel, "amp:0")->rotulo, "Amplificador (liga/desliga)");

    // Going from 0 to 1 preset is what makes the next atualizar rebuild the rows, and the new
    // amplifier row reads its label afresh.
    palcoMidi::criarPresets ({ "novo" });
    painel.atualizar();
    EXPECT_EQ (linha (painel, "amp:0")->rotulo, "Amplificador L (liga/desliga)");
}

TEST (PainelMidiLinhas, AprenderLigaCancelaEMudaDeLinha)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);
    editor.abrirPainelMidi();
    auto& painel = *editor.painelMidi;
    auto* tap = linha (painel, "tap");
    auto* bypass = linha (painel, "bypass");

    const auto aguardando = u ("aguardando…");
    const auto ambar = juce::Colour (0xffffb43c);
    const auto texto = juce::Colour (0xffe9e4da);

    struct Passo { PainelMidi::Linha* clicada; const char* alvo; };
    // Three clicks in sequence: tap starts learning, bypass takes it over without a cancel in
    // between, and a second click on bypass ends it. Each step relies on the state left by the one
    // before.
    for (const auto& passo : { Passo { tap, "tap" }, Passo { bypass, "bypass" }, Passo { bypass, "" } })
    {
        SCOPED_TRACE (passo.alvo);
        palcoMidi::clicar (passo.clicada->botaoAprender);
        EXPECT_EQ (p->alvoAprendizado, passo.alvo);

        for (auto* l : { tap, bypass })
        {
            // In the last step the target is empty, which matches neither key, so both buttons
            // must be back to "Aprender" in the normal colour.
            const bool esta = l->acao == passo.alvo;
            EXPECT_EQ (l->botaoAprender.getButtonText(), esta ? aguardando : juce::String ("Aprender")) << l->acao;
            EXPECT_EQ (l->botaoAprender.findColour (juce::TextButton::textColourOffId), esta ? ambar : texto) << l->acao;
        }
    }

    // The panel shows learning itself: the banner stays hidden.
    palcoMidi::clicar (tap->botaoAprender);
    // The loop ended with learning cancelled, so the click above starts it again instead of
    // cancelling it.
    EXPECT_FALSE (editor.avisoMidi.isVisible());
}

TEST (PainelMidiLinhas, LimparTiraTodasAsLigacoesDaChaveEGravaOMapa)
{
    ajudaMidi::instalar ({ "Ganho" });
    auto p = palco::processadorPlugin();
    palcoMidi::ligar (*p, "pedal:ganho", 1, 1, 20, true);
    palcoMidi::ligar (*p, "tap", 1, 1, 21);
    palcoMidi::ligar (*p, "pedal:ganho", 2, 10, 60, true);  // a file may hold two
    CorvanaEditor editor (*p);
    editor.abrirPainelMidi();
    auto* ganho = linha (*editor.painelMidi, "pedal:ganho");
    ASSERT_NE (ganho, nullptr);

    EXPECT_TRUE (ganho->botaoLimpar.isEnabled());
    EXPECT_TRUE (ganho->comboModo.isEnabled());
    // Item 2 is the follow mode, item 1 the toggle mode; both bindings of this key were made with
    // the follow flag.
    EXPECT_EQ (ganho->comboModo.getSelectedId(), 2);

    palcoMidi::clicar (ganho->botaoLimpar);

    EXPECT_EQ (p->mapaMidi.encontrar ("pedal:ganho"), nullptr);
    // Both pedal bindings go, including the one stored after tap, and tap itself stays.
    ASSERT_EQ (p->mapaMidi.ligacoes.size(), 1u);
    EXPECT_EQ (p->mapaMidi.ligacoes[0].acao, "tap");

    // Read back from disk, because a map changed only in memory would pass the checks above.
    const auto arquivo = palcoMidi::mapaDoArquivo();
    EXPECT_EQ (palcoMidi::contar (arquivo, "pedal:ganho"), 0);
    EXPECT_EQ (palcoMidi::contar (arquivo, "tap"), 1);
    // retratoMidi is a further copy of the bindings held by the processor, and it has to follow
    // the map too: 3 bindings less 2 leaves 1.
    EXPECT_EQ (p->retratoMidi.contagem, 1);

    // Refreshed through the editor: nothing left to clear or to set the mode of.
    EXPECT_FALSE (ganho->botaoLimpar.isEnabled());
    EXPECT_FALSE (ganho->comboModo.isEnabled());
    EXPECT_EQ (ganho->comboModo.getSelectedId(), 1);
    EXPECT_EQ (ganho->comboModo.getText(), "Alterna a cada aperto");
}

TEST (PainelMidiLinhas, ModoSegueValeParaTodasAsLigacoesDaChave)
{
    auto p = palco::processadorPlugin();
    palcoMidi::ligar (*p, "bypass", 1, 1, 64);
    palcoMidi::ligar (*p, "tap", 1, 1, 65);
    palcoMidi::ligar (*p, "bypass", 3, 2, 4);
    CorvanaEditor editor (*p);
    editor.abrirPainelMidi();
    auto* bypass = linha (*editor.painelMidi, "bypass");

    EXPECT_EQ (bypass->comboModo.getSelectedId(), 1);
    // getItemText takes an index from zero, so index 1 is the item whose id is 2.
    EXPECT_EQ (bypass->comboModo.getItemText (1), u ("Segue o valor (≥ 64 liga)"));

    // The follow mode comes first because the box starts on toggle: selecting the item already
    // shown would send no change.
    for (const bool seguir : { true, false })
    {
        SCOPED_TRACE (seguir);
        // The synchronous notification runs the box's handler before the next line; with an
        // asynchronous one the file would still hold the old mode.
        bypass->comboModo.setSelectedId (seguir ? 2 : 1, juce::sendNotificationSync);

        const auto arquivo = palcoMidi::mapaDoArquivo();
        // Changing the mode must neither merge the two bypass bindings nor drop one.
        ASSERT_EQ (arquivo.ligacoes.size(), 3u);

        for (const MapaMidi* mapa : std::initializer_list<const MapaMidi*> { &p->mapaMidi, &arquivo })
            for (const auto& l : mapa->ligacoes)
                EXPECT_EQ (l.seguir, l.acao == "bypass" && seguir) << l.acao;
    }
}

TEST (PainelMidiLinhas, CaixaDeModoSoNasLinhasQueLigamEDesligam)
{
    ajudaMidi::instalar ({ "Ganho" });
    palcoMidi::criarPresets ({ "show" });
    auto p = palco::processadorPlugin();
    PainelMidi painel (*p);

    // A row without a binding: "—", nothing to clear, the box off on toggle.
    for (auto* l : painel.linhas)
    {
        SCOPED_TRACE (l->acao);
        const bool temModo = l->acao == "bypass" || l->acao.startsWith ("amp:") || l->acao.startsWith ("pedal:");
        EXPECT_EQ (PainelMidi::Linha::temCaixaModo (l->acao), temModo);
        // The box exists in each row, but only rows that switch something on and off adopt it as a
        // child. This must agree with temCaixaModo.
        EXPECT_EQ (l->comboModo.getParentComponent() == l, temModo);
        EXPECT_FALSE (l->botaoLimpar.isEnabled());

        if (temModo)
        {
            EXPECT_FALSE (l->comboModo.isEnabled());
            EXPECT_EQ (l->comboModo.getSelectedId(), 1);
        }
    }
}

TEST (PainelMidiLinhas, LigacaoEmAmbarNaColunaDoMeio)
{
    auto p = palco::processadorPlugin();
    palcoMidi::ligar (*p, "tap", 1, 1, 80);
    PainelMidi painel (*p);

    // The limits surround the panel's amber, 255, 180, 60, with room for the blended edges of
    // smoothed text.
    const auto ambar = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 130 && c.getGreen() < 200 && c.getBlue() < 100; };
    const auto contar = [&] (PainelMidi::Linha& l, juce::Rectangle<int> area, std::function<bool (juce::Colour)> teste)
    {
        // Starts fully transparent, so a pixel with some alpha is one the row has painted.
        juce::Image imagem (juce::Image::ARGB, l.getWidth(), l.getHeight(), true);
        {
            juce::Graphics g (imagem);
            // Calling paint directly leaves the child buttons and the mode box out of the picture;
            // only the row's own drawing is counted.
            l.paint (g);
        }

        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += teste (imagem.getPixelAt (x, y)) ? 1 : 0;

        return n;
    };

    // An 800 px row: text width 412, the label in x 8 to 255, the binding in
    // 255 to 667, the buttons right of it.
    const juce::Rectangle<int> colunaRotulo (8, 0, 247, 38), colunaLigacao (255, 0, 412, 38);
    const auto visivel = [] (juce::Colour c) { return c.getAlpha() > 0; };

    struct Caso { const char* acao; bool ligada; };
    for (const auto c : { Caso { "tap", true }, Caso { "bypass", false } })
    {
        SCOPED_TRACE (c.acao);
        auto* l = linha (painel, c.acao);
        l->setSize (800, 38);

        EXPECT_GT (contar (*l, colunaRotulo, visivel), 20);
        EXPECT_EQ (contar (*l, colunaRotulo, ambar), 0);

        // Bound: its trigger in amber. Unbound: the muted dash, no amber.
        EXPECT_EQ (contar (*l, colunaLigacao, ambar) > 20, c.ligada);
        // Height 37 leaves out the lowest pixel line of the 38 px row, so that something painted
        // along the bottom edge cannot pass for the dash.
        EXPECT_GT (contar (*l, colunaLigacao.withHeight (37), visivel), 0);
    }
}

TEST (PainelMidiLinhas, DisposicaoDaLinhaPelaDireita)
{
    auto p = palco::processadorPlugin();
    PainelMidi painel (*p);
    auto* comModo = linha (painel, "bypass");
    auto* semModo = linha (painel, "tap");

    struct Caso { PainelMidi::Linha* l; int largura; juce::Rectangle<int> limpar, modo, aprender; };
    // Placed from the right with a 4 px margin: at 800 px the clear button ends at 796, the mode
    // box at 726 and the learn button at 530, with 6 px between them. When room runs out, the
    // leftmost control shrinks first: at 100 px the box gets 22 px and the learn button none.
    // Widths stop at zero.
    const Caso casos[] = {
        { comModo, 800, { 732, 4, 64, 30 }, { 536, 4, 190, 30 }, { 430, 4, 100, 30 } },
        { semModo, 800, { 732, 4, 64, 30 }, {},                  { 620, 4, 100, 30 } },  // 12 px between the buttons
        { comModo, 100, { 32, 4, 64, 30 },  { 4, 4, 22, 30 },    { 4, 4, 0, 30 } },
        { semModo, 6,   { 4, 4, 0, 30 },    {},                  { 4, 4, 0, 30 } },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.l->acao + " " + juce::String (c.largura));
        c.l->setSize (c.largura, 38);
        EXPECT_EQ (c.l->botaoLimpar.getBounds(), c.limpar);
        EXPECT_EQ (c.l->botaoAprender.getBounds(), c.aprender);

        // Rows without a mode do not show their box, so its bounds are not compared and the empty
        // rectangle in the table is unused.
        if (c.l == comModo)
        {
            EXPECT_EQ (c.l->comboModo.getBounds(), c.modo);
        }
    }
}

TEST (PainelMidiLinhas, RecontagemDentroDoCliqueDeUmaLinhaNaoApagaALinhaEmUso)
{
    auto p = palco::processadorPlugin();
    palcoMidi::ligar (*p, "tap", 1, 1, 20);
    CorvanaEditor editor (*p);
    editor.abrirPainelMidi();
    auto& painel = *editor.painelMidi;
    // A SafePointer turns null when its component is deleted, which lets the test tell a row that
    // is still alive from one that is gone.
    juce::Component::SafePointer<PainelMidi::Linha> tap (linha (painel, "tap"));

    // A preset saved meanwhile: the refresh that the click causes rebuilds the list.
    palcoMidi::criarPresets ({ "novo" });
    // Runs the handler directly, so the row's own callback is on the stack while the list is
    // rebuilt. Deleting the row at that point would destroy the function being executed.
    tap->botaoLimpar.onClick();
    EXPECT_NE (tap, nullptr);

    EXPECT_EQ (painel.presetsVistos, 1);
    EXPECT_EQ (painel.linhas.size(), 7);
    // Between the rebuild and the deletion, the old row is alive but no longer listed; the seven
    // rows counted above are the six fixed ones and the new preset.
    EXPECT_FALSE (painel.linhas.contains (tap.getComponent()));
    EXPECT_EQ (p->mapaMidi.encontrar ("tap"), nullptr);

    // The old row went once its callback had returned.
    AmbienteTeste::esperarAte ([&] { return tap == nullptr; }, 1000);
    EXPECT_EQ (tap, nullptr);
}
