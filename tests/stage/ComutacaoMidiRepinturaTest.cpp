#include <map>

#include "stage/AjudaPainelMidi.h"
#include "stage/PainelMidi.h"
#include "support/FixturesPedais.h"
#include "support/VigiaRepintura.h"

// A foot switch bound to a pedal's on/off changes one card's look: the stage
// repaints that card, the strip and the preset bar, not the whole editor, and
// the message thread stays free for the next switch.
namespace
{
    using Contagem = std::shared_ptr<VigiaRepintura::Contagem>;

    /** The editor (visible, off screen) with the gain and inverting pedals
        hosted, CC 64 on channel 1 bound in follow mode to the inverter, and a
        watch on the editor, the canvas and the strip. */
    struct Palco
    {
        explicit Palco (bool painelAberto)
        {
            for (auto* f : { "Ganho", "Inversor" })
                instalados = FixturesPedais::instalarFixture (f).isDirectory() && instalados;

            processador = palco::processadorPlugin();
            processador->adicionarPedal ("ganho", 0);
            processador->adicionarPedal ("inversor", 1);
            palcoMidi::ligar (*processador, "pedal:inversor", 1, 1, 64, true);
            processador->mapaMidiAlterado();

            editor = std::make_unique<CorvanaEditor> (*processador);
            editor->setVisible (true);

            if (painelAberto)
                editor->abrirPainelMidi();

            // The cards in their places, the board painted once, the timer's
            // on/off signature taken.
            editor->boardView.posicionarCartoes (false);
            editor->timerCallback();

            vigias["editor"] = VigiaRepintura::vigiar (*editor);
            vigias["board"] = VigiaRepintura::vigiar (editor->boardView);
            vigias["strip"] = VigiaRepintura::vigiar (editor->cadeiaStrip);
        }

        ~Palco()
        {
            for (auto* c : { (juce::Component*) editor.get(), (juce::Component*) &editor->boardView, (juce::Component*) &editor->cadeiaStrip })
                VigiaRepintura::largar (*c);

            editor.reset();
            processador.reset();
        }

        /** The switch's message as the audio thread queues it, then the dispatcher's tick. */
        void pisar (int valor)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, valor), 0);
            processador->capturarMidi (midi, 64);
            processador->despacharMidi();
        }

        void zerar()
        {
            for (auto& [nome, contagem] : vigias)
                contagem->zerar();
        }

        const BoardView::Cartao& cartao (const juce::String& id) const
        {
            for (auto& c : editor->boardView.cartoes)
                if (c.vaga != nullptr && c.vaga->id == id)
                    return c;

            ADD_FAILURE() << "no card for " << id;
            return editor->boardView.cartoes.front();
        }

        Slot& vaga (const juce::String& id) const { return *cartao (id).vaga; }

        bool instalados = true;
        std::unique_ptr<CorvanaProcessor> processador;
        std::unique_ptr<CorvanaEditor> editor;
        std::map<juce::String, Contagem> vigias;
    };
}

TEST (ComutacaoMidiRepintura, PisanteRepintaSoOCartaoComutadoEOStrip)
{
    for (const bool painelAberto : { false, true })
    {
        SCOPED_TRACE (painelAberto ? "MIDI panel open" : "MIDI panel closed");
        Palco palco (painelAberto);
        ASSERT_TRUE (palco.instalados);
        ASSERT_EQ (palco.editor->boardView.cartoes.size(), 2u);
        auto& inversor = palco.vaga ("inversor");
        ASSERT_TRUE (inversor.ligado.load());
        palco.zerar();

        palco.pisar (0);

        ASSERT_FALSE (inversor.ligado.load()) << "the switch in follow mode turns the pedal off";
        const auto& board = *palco.vigias["board"];
        const auto cartaoComutado = palco.cartao ("inversor").atual.getSmallestIntegerContainer();
        const auto outroCartao = palco.cartao ("ganho").atual.getSmallestIntegerContainer();
        EXPECT_GT (board.pedidos, 0) << "the switched card must show its new look";
        EXPECT_TRUE (board.areaPedida.contains (cartaoComutado)) << board.areaPedida.toString();
        EXPECT_FALSE (board.areaPedida.intersects (outroCartao)) << board.areaPedida.toString();
        const auto& strip = *palco.vigias["strip"];
        const auto& caixas = palco.editor->cadeiaStrip.caixas;
        ASSERT_EQ (caixas.size(), 2u);
        EXPECT_GT (strip.pedidos, 0);
        EXPECT_TRUE (strip.areaPedida.contains (caixas[1].getSmallestIntegerContainer())) << strip.areaPedida.toString();
        EXPECT_FALSE (strip.areaPedida.intersects (caixas[0].getSmallestIntegerContainer())) << strip.areaPedida.toString();
        EXPECT_EQ (palco.vigias["editor"]->pedidosInteiros, 0) << "the header, knobs and buttons did not change";
        EXPECT_EQ (board.pedidosInteiros, 0);

        // The editor's timer sees the new on/off signature, already shown.
        palco.zerar();
        palco.editor->timerCallback();
        EXPECT_EQ (board.pedidos, 0);
        EXPECT_EQ (palco.vigias["strip"]->pedidos, 0);

        // A switch in follow mode that finds the pedal already off changes nothing.
        palco.zerar();
        palco.pisar (10);
        EXPECT_EQ (board.pedidos, 0);
        EXPECT_EQ (palco.vigias["strip"]->pedidos, 0);
    }
}

TEST (ComutacaoMidiRepintura, PainelAbertoMostraOPisanteSemRedesenharOCartao)
{
    Palco palco (true);
    ASSERT_TRUE (palco.instalados);
    auto& painel = *palco.editor->painelMidi;
    auto& board = palco.editor->boardView;
    palcoMidi::pixel (painel, 0, 0);   // the panel draws its card once
    const auto desenhos = painel.desenhosCartao;
    ASSERT_GT (desenhos, 0);

    palco.pisar (0);
    palcoMidi::pixel (painel, 0, 0);

    EXPECT_EQ (painel.desenhosCartao, desenhos) << "the card, its shadow and texts do not depend on the board below";

    // The backdrop below the dimming shows the switched card as the board now draws it.
    const auto area = palco.cartao ("inversor").atual.getSmallestIntegerContainer();
    const auto agora = board.createComponentSnapshot (area, false, 1.0f);
    const auto fundo = painel.fundoAtual().getClippedImage (painel.getLocalArea (&board, area));
    ASSERT_EQ (fundo.getWidth(), agora.getWidth());
    ASSERT_EQ (fundo.getHeight(), agora.getHeight());
    int diferentes = 0;

    for (int y = 0; y < agora.getHeight(); y += 2)
        for (int x = 0; x < agora.getWidth(); x += 2)
            diferentes += fundo.getPixelAt (x, y) != agora.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (diferentes, 0);
}

TEST (ComutacaoMidiRepintura, BoardCobertoPeloPainelNaoPedeRepinturaAoDeslizar)
{
    Palco palco (true);
    ASSERT_TRUE (palco.instalados);
    auto& board = palco.editor->boardView;
    ASSERT_TRUE (palco.editor->painelMidi->isOpaque());

    // The cards glide back to their places over the next ticks, below the panel.
    const auto deslizar = [&board]
    {
        for (auto& c : board.cartoes)
            c.atual = c.alvo.translated (80.0f, 0.0f);

        board.posicionarCartoes (true);
    };

    deslizar();
    ASSERT_TRUE (board.animando());
    palco.zerar();
    AmbienteTeste::bombearMensagens (120);
    EXPECT_EQ (palco.vigias["board"]->pedidos, 0) << "nobody sees the board below the panel";

    // Closed, the panel uncovers the board: it is repainted, and glides are seen again.
    palco.editor->fecharPainelMidi();
    EXPECT_GT (palco.vigias["board"]->pedidosInteiros, 0);
    deslizar();
    palco.zerar();
    AmbienteTeste::bombearMensagens (120);
    EXPECT_GT (palco.vigias["board"]->pedidos, 0);
}

TEST (ComutacaoMidiRepintura, MudancaDoBoardAindaRepintaTudo)
{
    struct Caso
    {
        const char* nome;
        std::function<void (CorvanaProcessor&)> fazer;
    };

    const Caso casos[] = {
        { "a pedal removed", [] (CorvanaProcessor& p) { p.removerPedal (0); } },
        { "a pedal moved", [] (CorvanaProcessor& p) { p.moverPedal (0, 1); } },
        { "a new board while a switch flips too", [] (CorvanaProcessor& p)
          {
              p.cadeia[1]->ligado = ! p.cadeia[1]->ligado.load();
              p.novoBoard();
          } },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        Palco palco (false);
        ASSERT_TRUE (palco.instalados);
        palco.zerar();

        caso.fazer (*palco.processador);

        EXPECT_GT (palco.vigias["board"]->pedidosInteiros, 0);
        EXPECT_GT (palco.vigias["editor"]->pedidosInteiros, 0);
    }
}

namespace
{
    /** The editor's picture of the panel's area, taken at this pixel scale. */
    juce::Image fotoDoPainel (CorvanaEditor& editor, float escala)
    {
        return editor.createComponentSnapshot (editor.painelMidi->getBounds(), true, escala);
    }

    /** Pixels whose colour channels differ by more than tolerancia somewhere. */
    int pixelsDiferentes (const juce::Image& a, const juce::Image& b, int tolerancia = 6)
    {
        if (a.getBounds() != b.getBounds())
            return a.getWidth() * a.getHeight() + 1;

        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
        int n = 0;

        for (int y = 0; y < da.height; ++y)
            for (int x = 0; x < da.width; ++x)
            {
                const auto ca = da.getPixelColour (x, y), cb = db.getPixelColour (x, y);
                n += (std::abs (ca.getRed() - cb.getRed()) > tolerancia || std::abs (ca.getGreen() - cb.getGreen()) > tolerancia
                      || std::abs (ca.getBlue() - cb.getBlue()) > tolerancia) ? 1 : 0;
            }

        return n;
    }
}

TEST (ComutacaoMidiRepintura, PainelMostraOBoardAssentadoPorQualquerCaminho)
{
    // The open panel must look exactly like the panel drawn over the board
    // as it finally is (its cards in their places), at the display's pixel
    // scale, whichever way the board changed as the panel opened.
    struct Caso
    {
        const char* nome;
        std::function<void (Palco&, float escala)> fazer;
    };

    const auto deslizar = [] (BoardView& board)
    {
        for (auto& c : board.cartoes)
            c.atual = c.alvo.translated (80.0f, 0.0f);

        board.posicionarCartoes (true);
    };

    const Caso casos[] = {
        { "aberto sobre o board parado", [] (Palco& p, float) { p.editor->aoClicarMidi(); } },
        { "pisante com o painel aberto", [] (Palco& p, float escala)
          {
              p.editor->aoClicarMidi();
              p.editor->createComponentSnapshot (p.editor->getLocalBounds(), true, escala);   // shown before the switch
              p.pisar (0);
              ASSERT_FALSE (p.vaga ("inversor").ligado.load());
          } },
        { "pedal removido e MIDI logo depois", [] (Palco& p, float)
          {
              p.processador->removerPedal (0);
              ASSERT_TRUE (p.editor->boardView.animando());
              p.editor->aoClicarMidi();
          } },
        { "pedal removido, pisante no deslize e MIDI", [] (Palco& p, float)
          {
              p.processador->removerPedal (0);
              p.pisar (0);
              ASSERT_TRUE (p.editor->boardView.animando());
              p.editor->aoClicarMidi();
          } },
        { "pedal removido, MIDI e pisante no deslize", [] (Palco& p, float)
          {
              p.processador->removerPedal (0);
              p.editor->aoClicarMidi();
              p.pisar (0);
          } },
        { "pisante com os cartoes deslizando sob o painel", [&] (Palco& p, float)
          {
              p.editor->aoClicarMidi();
              deslizar (p.editor->boardView);
              p.pisar (0);
          } },
    };

    for (const float escala : { 1.0f, 2.0f })
    {
        for (const auto& caso : casos)
        {
            SCOPED_TRACE (juce::String (caso.nome) + " at " + juce::String (escala) + "x");
            Palco palco (false);
            ASSERT_TRUE (palco.instalados);
            auto& editor = *palco.editor;
            editor.createComponentSnapshot (editor.getLocalBounds(), true, escala);   // the stage shown at this scale

            caso.fazer (palco, escala);
            ASSERT_NE (editor.painelMidi, nullptr);
            const auto aberto = fotoDoPainel (editor, escala);

            // The board kept behind the panel (much of it under the card) is
            // the settled board, at this scale.
            const auto fundo = editor.painelMidi->fundoAtual();
            editor.boardView.posicionarCartoes (false);
            const auto assentado = editor.boardView.createComponentSnapshot (
                editor.boardView.getLocalArea (&editor, editor.painelMidi->getBounds()), true, escala);
            EXPECT_EQ (pixelsDiferentes (fundo, assentado, 2), 0) << "backdrop, of " << assentado.getWidth() * assentado.getHeight();

            // The same panel, see-through, over the board once it has settled.
            palco.editor->boardView.posicionarCartoes (false);
            palco.editor->painelMidi->definirFundo ({});
            const auto esperado = fotoDoPainel (editor, escala);

            EXPECT_EQ (pixelsDiferentes (aberto, esperado, 2), 0) << "of " << aberto.getWidth() * aberto.getHeight();
        }
    }
}

TEST (ComutacaoMidiRepintura, CartaoDoPainelNaoDeixaVerOBoard)
{
    // The card covers the stage: over a black or a white backdrop its inside is the same.
    Palco palco (true);
    ASSERT_TRUE (palco.instalados);
    auto& painel = *palco.editor->painelMidi;
    const auto cartao = PainelMidi::retanguloCartao (painel.getWidth(), painel.getHeight()).reduced (12);

    for (const float escala : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (juce::String (escala) + "x");
        juce::Image fotos[2];

        for (int i = 0; i < 2; ++i)
        {
            juce::Image fundo (juce::Image::RGB, juce::roundToInt ((float) painel.getWidth() * escala),
                               juce::roundToInt ((float) painel.getHeight() * escala), false);
            fundo.clear (fundo.getBounds(), i == 0 ? juce::Colours::black : juce::Colours::white);
            painel.definirFundo (fundo);
            fotos[i] = painel.createComponentSnapshot (cartao, true, escala);
        }

        EXPECT_EQ (pixelsDiferentes (fotos[0], fotos[1], 0), 0) << "of " << fotos[0].getWidth() * fotos[0].getHeight();
    }
}
