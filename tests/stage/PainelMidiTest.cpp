/*
 * Checks the MIDI panel around its rows: the card's geometry, the ways to close it, the Program
 * Change controls, the texts and the moment the list is rebuilt. Geometry and painting are tested
 * on a PainelMidi alone. Tests of closing for real and of the Program Change controls open it
 * through a CorvanaEditor, which removes the panel and refreshes it after a change. A setting is
 * then compared in the map in memory, the saved file and retratoMidi.
 */
#include "stage/AjudaPainelMidi.h"

namespace
{
    juce::String u (const char* t) { return juce::String::fromUTF8 (t); }
}

TEST (PainelMidi, CartaoCentradoOuComMargemDe20)
{
    // The side margin is half of what exceeds 860 px, but at least 20, and the width is what two
    // margins leave. At 901 px the half is cut from 20.5 to 20, so the card gets 901 - 40 = 861
    // px. The height loses 16 px at each end, and neither size goes below zero.
    struct Caso { int largura, altura; juce::Rectangle<int> cartao; };
    for (const auto c : { Caso { 1280, 684, { 210, 16, 860, 652 } },
                          Caso { 900, 684, { 20, 16, 860, 652 } },
                          Caso { 901, 684, { 20, 16, 861, 652 } },   // (901 - 860) / 2 = 20
                          Caso { 800, 684, { 20, 16, 760, 652 } },
                          Caso { 30, 20, { 20, 16, 0, 0 } } })
    {
        SCOPED_TRACE (c.largura);
        EXPECT_EQ (PainelMidi::retanguloCartao (c.largura, c.altura), c.cartao);
    }
}

TEST (PainelMidi, DisposicaoNoCartao)
{
    auto p = palco::processadorPlugin();
    PainelMidi painel (*p);
    painel.setSize (1280, 684);

    // These numbers follow from a card at 210, 16 of 860 x 652. Its content is inset by 16 px,
    // hence x 226 and width 828. The channel box ends at 904 + 150 = 1054, the same right edge as
    // the note and the list.
    EXPECT_EQ (painel.botaoVoltar.getBounds(), juce::Rectangle<int> (220, 25, 160, 30));
    EXPECT_EQ (painel.comboCanal.getBounds(), juce::Rectangle<int> (904, 110, 150, 26));
    EXPECT_EQ (painel.alternarPC.getBounds(), juce::Rectangle<int> (226, 108, 678, 30));
    EXPECT_EQ (painel.areaNota, juce::Rectangle<int> (226, 138, 828, 34));
    EXPECT_EQ (painel.visorLinhas.getBounds(), juce::Rectangle<int> (226, 172, 828, 456));

    // Rows stacked under each other, the width of the view less its scroll bar.
    const int largura = 828 - painel.visorLinhas.getScrollBarThickness();
    int y = 0;

    for (auto* item : painel.itens)
    {
        const int altura = dynamic_cast<PainelMidi::Cabecalho*> (item) != nullptr ? 34 : 38;
        EXPECT_EQ (item->getBounds(), juce::Rectangle<int> (0, y, largura, altura));
        y += altura;
    }

    EXPECT_EQ (painel.conteudo.getWidth(), largura);
    // Four headers and six rows give 136 + 228 = 364, and 8 px of space below them make 372.
    EXPECT_EQ (painel.conteudo.getHeight(), 4 * 34 + 6 * 38 + 8);

    // Too small for anything: nothing gets a negative size.
    painel.setSize (40, 100);
    // At 40 x 100 the card is 0 px wide and 68 px high, less than what comes above the list. The
    // positions still follow the card, so the channel box stays at x 20 + 16 = 36 with no size.
    EXPECT_EQ (painel.visorLinhas.getHeight(), 0);
    EXPECT_EQ (painel.areaNota.getHeight(), 0);
    EXPECT_EQ (painel.comboCanal.getBounds(), juce::Rectangle<int> (36, 110, 0, 0));
}

TEST (PainelMidi, CliqueForaDoCartaoPedeParaFechar)
{
    auto p = palco::processadorPlugin();
    PainelMidi painel (*p);
    painel.setSize (1280, 684);
    int pedidos = 0;
    painel.onFechar = [&] { ++pedidos; };

    // The card covers x from 210 up to but not including 1070. The fractional points catch
    // rounding: 209.6 rounded would land inside and 1069.6 outside, the reverse of what is
    // expected.
    struct Caso { juce::Point<float> ponto; int pedidos; };
    for (const auto c : { Caso { { 600.0f, 8.0f }, 1 },      // dimmed area above the card
                          Caso { { 600.0f, 400.0f }, 0 },    // the card's empty area
                          Caso { { 210.0f, 16.0f }, 0 },     // its top-left corner is inside
                          Caso { { 209.6f, 300.0f }, 1 },    // a fraction left of it is not
                          Caso { { 1069.6f, 400.0f }, 0 },   // a fraction short of its right edge is inside
                          Caso { { 1070.0f, 400.0f }, 1 },   // just right of it
                          Caso { { 100.0f, 400.0f }, 1 } })
    {
        SCOPED_TRACE (c.ponto.toString());
        pedidos = 0;
        // A press of the right button asks to close just as the left one would; no release is
        // needed.
        painel.mouseDown (palcoMidi::pressao (painel, c.ponto, juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (pedidos, c.pedidos);
    }

    pedidos = 0;
    palcoMidi::clicar (painel.botaoVoltar);
    EXPECT_EQ (pedidos, 1);

    // Without a callback nothing happens.
    painel.onFechar = nullptr;
    // Calling an empty std::function throws, so the panel has to test onFechar first, on both
    // paths: the press outside the card and the back button.
    painel.mouseDown (palcoMidi::pressao (painel, { 5.0f, 5.0f }));
    palcoMidi::clicar (painel.botaoVoltar);
}

TEST (PainelMidi, VoltarFechaOPainelDoEditorDepoisDoClique)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);
    editor.abrirPainelMidi();
    p->definirAlvoAprendizado ("tap");

    palcoMidi::clicar (editor.painelMidi->botaoVoltar);
    // The button belongs to the panel it closes, so the editor removes the panel only in a later
    // message. The wait runs messages until then, with a limit in case it does not happen.
    AmbienteTeste::esperarAte ([&] { return editor.painelMidi == nullptr; }, 1000);
    EXPECT_EQ (editor.painelMidi, nullptr);
    EXPECT_TRUE (p->alvoAprendizado.isEmpty());
}

TEST (PainelMidi, ProgramChangeLigadoECanal)
{
    auto p = palco::processadorPlugin();
    CorvanaEditor editor (*p);
    editor.abrirPainelMidi();
    auto& painel = *editor.painelMidi;

    EXPECT_TRUE (painel.alternarPC.getToggleState());
    EXPECT_EQ (painel.comboCanal.getSelectedId(), 1);
    EXPECT_EQ (painel.comboCanal.getText(), "qualquer canal");
    // One item for "qualquer canal" and sixteen channels. The id is the channel plus one, as id 0
    // means no selection in a ComboBox.
    EXPECT_EQ (painel.comboCanal.getNumItems(), 17);
    EXPECT_EQ (painel.comboCanal.getItemText (16), "canal 16");
    EXPECT_TRUE (painel.comboCanal.isEnabled());

    // Off: stored, written, and the refresh the change causes disables the channel.
    palcoMidi::clicar (painel.alternarPC);
    // The same switch is checked in three places: the map in memory, the file and retratoMidi.
    EXPECT_FALSE (p->mapaMidi.pcTrocaPreset);
    EXPECT_FALSE (palcoMidi::mapaDoArquivo().pcTrocaPreset);
    EXPECT_FALSE (p->retratoMidi.pcTrocaPreset);
    EXPECT_FALSE (painel.comboCanal.isEnabled());

    palcoMidi::clicar (painel.alternarPC);
    EXPECT_TRUE (p->mapaMidi.pcTrocaPreset);
    EXPECT_TRUE (painel.comboCanal.isEnabled());

    struct Caso { int id; int canal; };
    // Id 4 stands for channel 3 and id 17 for channel 16; id 1 stores 0, meaning no particular
    // channel.
    for (const auto c : { Caso { 4, 3 }, Caso { 17, 16 }, Caso { 1, 0 } })
    {
        SCOPED_TRACE (c.id);
        painel.comboCanal.setSelectedId (c.id, juce::sendNotificationSync);
        EXPECT_EQ (p->mapaMidi.canalPC, c.canal);
        EXPECT_EQ (palcoMidi::mapaDoArquivo().canalPC, c.canal);
        EXPECT_EQ (p->retratoMidi.canalPC, c.canal);
    }

    // A channel read from a file outside 0..16 selects nothing; a valid one is shown.
    for (const auto c : { Caso { 0, 20 }, Caso { 0, -1 }, Caso { 6, 5 } })
    {
        SCOPED_TRACE (c.canal);
        // Written straight into the map, past the processor's own calls, so the panel learns of it
        // only through atualizar.
        p->mapaMidi.canalPC = c.canal;
        painel.atualizar();
        // Channel 5 shows as id 6. For 20 and -1 there is no matching item, and the box reports 0.
        EXPECT_EQ (painel.comboCanal.getSelectedId(), c.id);
        EXPECT_EQ (p->mapaMidi.canalPC, c.canal);  // showing it changes nothing
    }
}

TEST (PainelMidi, UltimaMensagem)
{
    auto p = palco::processadorPlugin();
    PainelMidi painel (*p);
    EXPECT_EQ (painel.textoUltimaMensagem(), u ("Última mensagem recebida:  nenhuma ainda"));

    p->ultimaMensagemMidi = u ("CC 64 · canal 1  =  127");
    // The text is made from the processor's current value when asked for, so no atualizar is
    // needed in between.
    EXPECT_EQ (painel.textoUltimaMensagem(), u ("Última mensagem recebida:  CC 64 · canal 1  =  127"));
}

TEST (PainelMidi, NotaDosPedaisQueRecebemMidi)
{
    const auto resto = u (" o MIDI que o board não usa: os CCs do pedal original e o Program Change no canal escolhido"
                          " no botão MIDI do próprio pedal (para não brigar com o board, ponha o PC do board num canal"
                          " e o do pedal em outro).");

    struct Caso { juce::StringArray nomes; juce::String inicio; };
    // One name takes the singular verb; from two on, the last is joined with "e" and the others
    // with commas. With no names the result is empty, without even the fixed ending.
    const Caso casos[] = {
        { {}, {} },
        { { "Alfa" }, "Alfa recebe" },
        { { "Alfa", "Beta" }, "Alfa e Beta recebem" },
        { { "A", "B", "C", "D" }, "A, B, C e D recebem" },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.inicio);
        EXPECT_EQ (PainelMidi::textoNotaPedaisMidi (c.nomes), c.nomes.isEmpty() ? juce::String() : c.inicio + resto);
    }
}

TEST (PainelMidi, NotaSoComPedalMidiNoCatalogo)
{
    // Paints the note area of the panel with and without a pedal that takes MIDI.
    auto tinta = [] (CorvanaProcessor& p)
    {
        PainelMidi painel (p);
        painel.setSize (1280, 684);
        juce::Image imagem (juce::Image::ARGB, 1280, 684, true);
        juce::Graphics g (imagem);
        painel.paint (g);

        int claros = 0;
        // Counts only inside areaNota, so the light text elsewhere on the card does not matter.
        for (int y = painel.areaNota.getY(); y < painel.areaNota.getBottom(); ++y)
            for (int x = painel.areaNota.getX(); x < painel.areaNota.getRight(); ++x)
                if (imagem.getPixelAt (x, y).getBrightness() > 0.4f)
                    ++claros;

        return claros;
    };

    {
        ajudaMidi::instalar ({ "Ganho" });
        auto p = palco::processadorPlugin();
        // Zero also proves that the background of the area stays under the brightness limit; the
        // count further down can therefore come only from the note.
        EXPECT_EQ (tinta (*p), 0);
    }

    ajudaMidi::instalar ({ "PedalMidi" });
    auto p = palco::processadorPlugin();
    EXPECT_GT (tinta (*p), 0);
}

TEST (PainelMidi, RecontaAsLinhasSoQuandoMudaONumeroDePresets)
{
    palcoMidi::criarPresets ({ "um" });
    auto p = palco::processadorPlugin();
    PainelMidi painel (*p);
    // Watches the first header: it survives as long as the list is not rebuilt.
    juce::Component::SafePointer<juce::Component> primeiro (painel.itens[0]);

    // Another name for the same file: only the counts are compared.
    const auto pasta = CorvanaProcessor::pastaPresets();
    ASSERT_TRUE (pasta.getChildFile ("um.corvset").moveFileTo (pasta.getChildFile ("dois.corvset")));
    painel.atualizar();
    EXPECT_EQ (painel.itens[0], primeiro.getComponent());
    // The row still carries the old name, since one preset before and one after looks like no
    // change.
    EXPECT_EQ (painel.linhas.getLast()->acao, "preset:=um");

    palcoMidi::criarPresets ({ "tres" });
    painel.atualizar();
    // Outside a row's callback the old header is gone as soon as atualizar returns, without
    // running messages.
    EXPECT_EQ (primeiro, nullptr);
    EXPECT_EQ (painel.presetsVistos, 2);
    EXPECT_EQ (painel.linhas.getLast()->acao, "preset:=tres");
    // The rebuild reads the names again, so the earlier rename shows up only now.
    EXPECT_EQ (painel.linhas[painel.linhas.size() - 2]->acao, "preset:=dois");
}
