#include <functional>
#include <map>

#include "stage/AjudaPainelMidi.h"
#include "stage/PainelMidi.h"
#include "support/FixturesPedais.h"
#include "support/VigiaRepintura.h"

// A foot controller streams messages; each MIDI notice must repaint only what
// it changed, or the message thread spends the stream painting.
namespace
{
    using Contagem = std::shared_ptr<VigiaRepintura::Contagem>;

    /** The editor with two pedals and the MIDI panel open, and a watch on the
        parts a notice could repaint. The pedals are hosted fixtures, or with
        hospedar false two slots without a plug-in: a window on screen makes
        each hosted pedal's own framework copy ask the desktop for its colour
        scheme through a child process, which can hang under the address
        sanitizer. */
    struct Palco
    {
        explicit Palco (bool hospedar = true)
        {
            if (hospedar)
                for (auto* f : { "Ganho", "Inversor" })
                    instalados = FixturesPedais::instalarFixture (f).isDirectory() && instalados;

            // Saved on an earlier day: the folder's time is well behind the clock.
            palcoMidi::criarPresets ({ "Ensaio", "Show" });
            CorvanaProcessor::pastaPresets().setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (20));
            processador = palco::processadorPlugin();

            if (hospedar)
            {
                processador->adicionarPedal ("ganho", 0);
                processador->adicionarPedal ("inversor", 1);
            }
            else
            {
                const juce::ScopedLock trava (processador->travaCadeia);

                for (auto* id : { "ganho", "inversor" })
                    processador->cadeia.push_back (palco::vaga (id, true));

                processador->reconstruirRender();
            }

            editor = std::make_unique<CorvanaEditor> (*processador);
            editor->abrirPainelMidi();

            vigias["board"] = VigiaRepintura::vigiar (editor->boardView);
            vigias["strip"] = VigiaRepintura::vigiar (editor->cadeiaStrip);
            vigias["tap"] = VigiaRepintura::vigiar (editor->botaoTap);
            vigias["painel"] = VigiaRepintura::vigiar (*editor->painelMidi);

            for (auto* linha : editor->painelMidi->linhas)
                vigias["linha " + linha->acao] = VigiaRepintura::vigiar (*linha);
        }

        ~Palco()
        {
            editor.reset();
            processador.reset();
        }

        /** A batch of controller messages as the audio thread queues them,
            then the dispatcher's tick. */
        void controlador (int valor)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 11, valor), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 11, juce::jmin (127, valor + 1)), 100);
            processador->capturarMidi (midi, 256);
            processador->despacharMidi();
        }

        /** The names of the watched parts that were asked to repaint. The
            panel hears its rows' requests too; it is named only when it asked
            for more than the rows that repainted. */
        juce::StringArray repintados() const
        {
            juce::StringArray nomes;
            juce::Rectangle<int> dasLinhas;

            for (auto* linha : editor->painelMidi->linhas)
                if (vigias.at ("linha " + linha->acao)->pedidos > 0)
                    dasLinhas = dasLinhas.getUnion (editor->painelMidi->getLocalArea (linha, linha->getLocalBounds()));

            for (auto& [nome, contagem] : vigias)
                if (contagem->pedidos > 0 && ! (nome == "painel" && dasLinhas.contains (contagem->areaPedida)))
                    nomes.add (nome);

            return nomes;
        }

        void zerar()
        {
            for (auto& [nome, contagem] : vigias)
                contagem->zerar();
        }

        /** The panel's last-message line, in the panel's coordinates. */
        juce::Rectangle<int> linhaUltimaMensagem() const
        {
            const auto cartao = PainelMidi::retanguloCartao (editor->painelMidi->getWidth(), editor->painelMidi->getHeight());
            return { cartao.getX() + 16, 68, juce::jmax (cartao.getWidth() - 32, 0), 20 };
        }

        bool instalados = true;
        std::unique_ptr<CorvanaProcessor> processador;
        std::unique_ptr<CorvanaEditor> editor;
        std::map<juce::String, Contagem> vigias;
    };
}

TEST (AvisosMidiRepintura, FluxoDoControladorRepintaSoALinhaDaUltimaMensagemSemListarPresets)
{
    Palco palco;
    ASSERT_TRUE (palco.instalados);
    auto& painel = *palco.editor->painelMidi;
    palco.zerar();
    const auto listagens = painel.listagens;

    // Two seconds of an expression pedal: a batch every 10 ms.
    for (int lote = 0; lote < 200; ++lote)
        palco.controlador (lote % 127);

    EXPECT_EQ (palco.repintados().joinIntoString (", "), "painel");
    EXPECT_TRUE (palco.linhaUltimaMensagem().contains (palco.vigias["painel"]->areaPedida))
        << palco.vigias["painel"]->areaPedida.toString();
    EXPECT_EQ (painel.listagens, listagens) << "the presets folder did not change";
    EXPECT_TRUE (painel.textoUltimaMensagem().endsWith ("=  " + juce::String (juce::jmin (127, 199 % 127 + 1))))
        << painel.textoUltimaMensagem();
}

TEST (AvisosMidiRepintura, CadaAvisoRepintaOQueMudou)
{
    struct Caso
    {
        const char* nome;
        std::function<void (CorvanaProcessor&)> fazer;
        juce::StringArray repintados;
    };

    const Caso casos[] = {
        { "learning the tap", [] (CorvanaProcessor& p) { p.definirAlvoAprendizado ("tap"); },
          { "linha tap", "tap" } },
        { "a binding made on the map", [] (CorvanaProcessor& p) { palcoMidi::ligar (p, "bypass", 1, 1, 20); p.mapaMidiAlterado(); },
          { "linha bypass" } },
        { "a tempo tapped", [] (CorvanaProcessor& p) { p.registrarTap (1000.0); p.registrarTap (1500.0); },
          { "tap" } },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        Palco palco;
        ASSERT_TRUE (palco.instalados);
        palco.zerar();

        caso.fazer (*palco.processador);

        EXPECT_EQ (palco.repintados().joinIntoString (", "), caso.repintados.joinIntoString (", "));
    }
}

TEST (AvisosMidiRepintura, BoardSobOPainelNaoEPintadoPeloFluxo)
{
    if (! palco::temTela()) GTEST_SKIP() << "painting needs a window on screen";

    Palco palco (false);
    auto& editor = *palco.editor;
    ASSERT_EQ (editor.boardView.cartoes.size(), 2u);
    editor.addToDesktop (0);
    editor.setVisible (true);
    AmbienteTeste::bombearMensagens (300);

    // The panel shows the board below it, dimmed, as it was when it opened.
    auto& painel = *editor.painelMidi;
    EXPECT_TRUE (painel.isOpaque());
    palco.zerar();

    // Each line repaint reaches the screen; none may paint the board below.
    for (int lote = 0; lote < 20; ++lote)
    {
        palco.controlador (lote);
        AmbienteTeste::bombearMensagens (10);
    }

    AmbienteTeste::bombearMensagens (100);
    EXPECT_GT (palco.vigias["painel"]->pinturas, 0);
    EXPECT_EQ (palco.vigias["board"]->pinturas, 0);

    // A board change under the panel (a program change loading a preset) is
    // shown in its backdrop.
    const auto antes = painel.createComponentSnapshot (painel.getLocalBounds(), false);
    palco.processador->novoBoard();
    AmbienteTeste::bombearMensagens (100);
    const auto depois = painel.createComponentSnapshot (painel.getLocalBounds(), false);
    int diferentes = 0;
    for (int y = 0; y < antes.getHeight(); y += 2)
        for (int x = 0; x < antes.getWidth(); x += 2)
            diferentes += antes.getPixelAt (x, y) != depois.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (diferentes, 100);
    editor.removeFromDesktop();
}
