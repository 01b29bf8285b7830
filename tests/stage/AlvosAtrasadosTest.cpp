#include "stage/AjudaMouseBoard.h"
#include "stage/CorvanaEditor.h"

// A MIDI program change or a host state can change the board between a press
// and its release, or while a menu is open: what was pressed or chosen must
// reach that pedal or nothing, never the pedal that has taken its place.

using palco::MouseTeste;
using P = juce::Point<float>;

namespace
{
    const std::initializer_list<const char*> fixtures { "Ganho", "Inversor", "Mono" };

    std::vector<juce::String> ordemDe (const CorvanaProcessor& p)
    {
        std::vector<juce::String> ids;

        for (auto& v : p.cadeia)
            ids.push_back (v->id);

        return ids;
    }

    Slot* vagaDe (const CorvanaProcessor& p, const juce::String& id)
    {
        for (auto& v : p.cadeia)
            if (v->id == id)
                return v.get();

        return nullptr;
    }

    /** Puts "mono" on the board and takes it off again, so its module is loaded
        and a later slot for it is created like any other. */
    void aquecer (CorvanaProcessor& p)
    {
        p.adicionarPedal ("mono", (int) p.cadeia.size());
        p.removerPedal ((int) p.cadeia.size() - 1);
    }

    /** Takes the slot off the board and puts "mono" in its place; true when the
        new slot was given the old one's address (the allocator's choice). */
    bool novoNoMesmoLugar (CorvanaProcessor& p, Slot* vaga)
    {
        const int i = p.indiceDe (vaga);
        p.removerPedal (i);
        p.adicionarPedal ("mono", i);
        return p.cadeia[(size_t) i].get() == vaga;
    }

    /** What happens to the board while a gesture is pending on "ganho", the
        first pedal of ganho, inversor. */
    struct Mudanca
    {
        const char* nome;
        std::function<void (CorvanaProcessor&, Slot* ganho)> aplicar;
        bool ganhoFica;
    };

    const Mudanca mudancas[] = {
        { "saiu e o vizinho tomou o indice", [] (CorvanaProcessor& p, Slot*) { p.removerPedal (0); }, false },
        { "saiu e um novo pedal tomou o lugar", [] (CorvanaProcessor& p, Slot* g) { novoNoMesmoLugar (p, g); }, false },
        { "foi para o fim", [] (CorvanaProcessor& p, Slot*) { p.moverPedal (0, 1); }, true },
    };

    juce::MouseEvent evento (juce::Component& c, P p, P inicio)
    {
        const auto agora = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, agora, inicio, agora, 1, false);
    }

    /** The editor on a processor with ganho and inversor on its board. */
    struct PalcoTeste
    {
        PalcoTeste()
        {
            for (auto* f : fixtures)
                instalados = FixturesPedais::instalarFixture (f).isDirectory() && instalados;

            p = palco::processadorPlugin();
            p->adicionarPedal ("ganho", 0);
            p->adicionarPedal ("inversor", 1);
            aquecer (*p);
            editor = std::make_unique<CorvanaEditor> (*p);
        }

        ~PalcoTeste()
        {
            editor.reset();
            p.reset();
        }

        bool instalados = true;
        std::unique_ptr<CorvanaProcessor> p;
        std::unique_ptr<CorvanaEditor> editor;
    };
}

TEST (AlvosAtrasados, CliqueNoCanvasAbreSoOPedalPressionado)
{
    for (const auto& mudanca : mudancas)
    {
        SCOPED_TRACE (mudanca.nome);
        MouseTeste t (fixtures, { "ganho", "inversor" });
        ASSERT_TRUE (t.instalados);
        aquecer (*t.processador);
        auto* ganho = t.vagaPorId ("ganho");

        const auto p = t.cartao (0).getCentre();
        t.canvas->mouseDown (t.evento (p, p));
        mudanca.aplicar (*t.processador, ganho);
        t.canvas->mouseUp (t.evento (p, p));

        EXPECT_EQ (t.abertos, mudanca.ganhoFica ? std::vector<Slot*> { ganho } : std::vector<Slot*>());
        EXPECT_EQ (t.canvas->cartaoPressionado, -1);
    }
}

TEST (AlvosAtrasados, ArrastoNoCanvasSegueOPedalArrastado)
{
    for (const auto& mudanca : mudancas)
    {
        SCOPED_TRACE (mudanca.nome);
        MouseTeste t (fixtures, { "ganho", "inversor" });
        ASSERT_TRUE (t.instalados);
        aquecer (*t.processador);
        auto* ganho = t.vagaPorId ("ganho");

        const auto de = t.cartao (0).getCentre();
        const auto gaveta = t.canvas->areaBiblioteca.getCentre();
        t.arrastar (de, gaveta, false);
        ASSERT_EQ (t.canvas->indiceArrastado, 0);

        mudanca.aplicar (*t.processador, ganho);
        const auto depois = t.ordem();
        auto& c = *t.canvas;

        // The dragged card is the pedal's own, or none once it is gone; every
        // other card stays on the board, hit and painted as itself.
        if (mudanca.ganhoFica)
        {
            EXPECT_TRUE (c.arrastando);
            EXPECT_EQ (c.indiceArrastado, t.cartaoDe ("ganho"));
        }
        else
        {
            EXPECT_FALSE (c.arrastando);
            EXPECT_EQ (c.indiceArrastado, -1);
        }

        for (int k = 0; k < (int) c.cartoes.size(); ++k)
            if (k != c.indiceArrastado)
            {
                EXPECT_EQ (c.cartaoNoPonto (t.cartao (k).getCentre()), k) << k;
                ASSERT_NE (c.cartoes[(size_t) k].vaga, nullptr) << k;
                EXPECT_NE (c.cartoes[(size_t) k].vaga->id, "ganho") << k;
            }

        // Released over the drawer: only the dragged pedal may go back.
        c.mouseUp (t.evento (gaveta, de));
        auto esperada = depois;

        if (mudanca.ganhoFica)
            esperada.erase (std::find (esperada.begin(), esperada.end(), "ganho"));

        EXPECT_EQ (t.ordem(), esperada);
    }
}

TEST (AlvosAtrasados, FaixaDaCadeiaAgeSoNoPedalPressionado)
{
    for (const bool arrasto : { false, true })
    {
        for (const auto& mudanca : mudancas)
        {
            SCOPED_TRACE (juce::String (arrasto ? "arrasto, " : "clique, ") + mudanca.nome);
            PalcoTeste t;
            ASSERT_TRUE (t.instalados);
            auto& faixa = t.editor->cadeiaStrip;
            auto* ganho = vagaDe (*t.p, "ganho");
            ASSERT_EQ (faixa.caixas.size(), 2u);

            // A drag of ganho past the last box's centre: to the last place.
            const auto de = faixa.caixas[0].getCentre();
            const auto para = arrasto ? faixa.caixas[1].getCentre().translated (20.0f, 0.0f) : de;
            faixa.mouseDown (evento (faixa, de, de));

            if (arrasto)
                faixa.mouseDrag (evento (faixa, para, de));

            mudanca.aplicar (*t.p, ganho);
            auto esperada = ordemDe (*t.p);
            faixa.mouseUp (evento (faixa, para, de));

            if (arrasto && mudanca.ganhoFica)
            {
                esperada.erase (std::find (esperada.begin(), esperada.end(), "ganho"));
                esperada.push_back ("ganho");
            }

            EXPECT_EQ (ordemDe (*t.p), esperada);

            if (! arrasto && mudanca.ganhoFica)
            {
                ASSERT_NE (t.editor->pedalAberto, nullptr);
                EXPECT_EQ (t.editor->pedalAberto->vaga, ganho);
            }
            else
            {
                EXPECT_EQ (t.editor->pedalAberto, nullptr);
            }

            EXPECT_EQ (faixa.pedalPressionado, -1);
        }
    }
}

TEST (AlvosAtrasados, MenuDoPedalNaoAgeNoPedalNovoNoMesmoEndereco)
{
    MouseTeste t (fixtures, { "inversor", "ganho" });
    ASSERT_TRUE (t.instalados);
    aquecer (*t.processador);
    int reusados = 0;

    for (int resultado = 1; resultado <= 8; ++resultado)
    {
        SCOPED_TRACE (resultado);
        auto* ganho = t.vagaPorId ("ganho");
        ASSERT_NE (ganho, nullptr);
        const auto resposta = t.canvas->respostaMenuPedal (ganho);

        const bool mesmo = novoNoMesmoLugar (*t.processador, ganho);
        reusados += mesmo ? 1 : 0;
        auto* mono = t.vagaPorId ("mono");
        t.mudancas = 0;
        t.abertos.clear();
        t.processador->definirAlvoAprendizado ({});

        resposta (resultado);

        EXPECT_EQ (t.ordem(), std::vector<juce::String> ({ "inversor", "mono" }));
        EXPECT_TRUE (mono->ligado.load());
        EXPECT_EQ (mono->caminho.load(), 0);
        EXPECT_TRUE (t.abertos.empty());
        EXPECT_TRUE (t.processador->alvoAprendizado.isEmpty());
        EXPECT_EQ (t.mudancas, 0);

        // Back to inversor, ganho for the next result.
        t.processador->removerPedal (t.processador->indiceDe (mono));
        t.processador->adicionarPedal ("ganho", 1);
    }

    if (reusados == 0)
        GTEST_SKIP() << "the allocator never gave the new slot the old address";
}

TEST (AlvosAtrasados, SuspensosSoGuardamVagasDaCadeia)
{
    for (const bool novo : { false, true })
    {
        SCOPED_TRACE (novo ? "novo pedal no lugar" : "pedal saiu");
        PalcoTeste t;
        ASSERT_TRUE (t.instalados);
        auto* ganho = vagaDe (*t.p, "ganho");
        auto& canvas = t.editor->boardView;

        t.editor->abrirPedal (ganho);
        ASSERT_EQ (canvas.suspensos.count (ganho), 1u);

        if (novo)
            novoNoMesmoLugar (*t.p, ganho);
        else
            t.p->removerPedal (0);

        for (auto* v : canvas.suspensos)
            EXPECT_GE (t.p->indiceDe (v), 0) << "a removed slot is still held";

        EXPECT_EQ (t.editor->pedalAberto, nullptr);
        EXPECT_TRUE (canvas.suspensos.empty());
    }
}

TEST (AlvosAtrasados, ArrastoDaBibliotecaAtravessaAtualizarABiblioteca)
{
    // "↻ atualizar" (or a host state that rescans) rebuilds the catalogue's
    // sheets while a library pedal is being dragged: the drag goes on with the
    // sheet found again, or ends once that pedal has been uninstalled.
    for (const bool desinstalado : { false, true })
    {
        SCOPED_TRACE (desinstalado ? "desinstalado" : "ainda instalado");
        MouseTeste t (fixtures, { "ganho" });
        ASSERT_TRUE (t.instalados);
        ASSERT_GE (t.itemDe ("mono"), 0);

        const auto de = t.centroItem ("mono");
        const auto para = t.cartao (0).getCentre().translated (t.cartao (0).getWidth(), 0.0f);
        t.arrastar (de, para, false);
        ASSERT_NE (t.canvas->fichaArrastada, nullptr);

        if (desinstalado)
            ASSERT_TRUE (AmbienteTeste::pastaPedaisUsuario().getChildFile ("Mono.vst3").deleteRecursively());

        t.processador->reescanearPedais();
        const auto* ficha = t.processador->catalogo.encontrar ("mono");
        ASSERT_EQ (ficha == nullptr, desinstalado);
        EXPECT_EQ (t.canvas->fichaArrastada, ficha);
        EXPECT_EQ (t.canvas->arrastando, ! desinstalado);

        palco::desenhar (*t.canvas);
        t.canvas->mouseDrag (t.evento (para.translated (2.0f, 0.0f), de));
        t.canvas->mouseUp (t.evento (para.translated (2.0f, 0.0f), de));

        const auto esperada = desinstalado ? std::vector<juce::String> { "ganho" }
                                           : std::vector<juce::String> { "ganho", "mono" };
        EXPECT_EQ (t.ordem(), esperada);
    }
}
