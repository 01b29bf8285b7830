/*
 * Feeds hand-made mouse events to the board canvas and checks what they do to the processor's
 * chain and amplifiers, and to the canvas's own drag and hover fields. The tests are tables of
 * cases: a row gives a point or gesture and the state expected after it. Where a row may reorder
 * or remove pedals, the fixture is built anew inside the loop; where one fixture serves several
 * rows, the slot state is put back or the rows are chosen not to disturb one another. The last
 * tests need a display, and the final one paints a card's controls to image buffers and uses the
 * changed pixels as the points to press, which ties the hit areas to the drawing.
 */
#include <functional>
#include <map>

#include "stage/AjudaMouseBoard.h"

using palco::MouseTeste;
using R = juce::Rectangle<float>;
using P = juce::Point<float>;

namespace
{
    // These are the names handed to the fixture for installation, while chains and lookups use the
    // ids, such as "ganho" for "Ganho" and "amp-esquerdo-100" for "AmpEsquerdo100". The arrays
    // behind these lists live as long as the program, so fixtures can be built from them
    // repeatedly.
    const std::initializer_list<const char*> pedaisFixture { "Ganho", "Inversor", "Mono", "Divisor", "Juncao" };
    const std::initializer_list<const char*> todasFixtures { "Ganho", "Inversor", "Mono", "Divisor", "Juncao",
                                                             "AmpEsquerdo", "AmpDireito", "AmpEsquerdo100" };

    // Turns literals into juce::String so that a comparison with the fixture's order compares
    // text, not pointers.
    std::vector<juce::String> ids (std::initializer_list<const char*> lista)
    {
        // The two pointers select the vector's iterator-range constructor, which converts the
        // literals one by one; an empty list gives an empty vector.
        return { lista.begin(), lista.end() };
    }
}

// Clicks one region of the middle card per row. The card stands between a split and a merge
// because the path badge has a job there: its row expects the path to go from 0 to 1.
TEST (BoardViewMouse, CadaAreaDoCartaoFazASuaParte)
{
    struct Caso
    {
        const char* nome;
        std::function<P (R)> ponto;
        bool ligado;
        int caminho;
        // False means the click took the pedal off the chain. The expected switch and path values
        // of such a row are not looked at.
        bool presente;
        bool abre;
        // Whether the fixture's change counter rose. Toggling and changing path raise it; the
        // removal row expects it to stay at zero.
        bool mudou;
    };

    // The last row aims at a point 32 px in from the left edge and 2 px below the card, which is
    // in the control band but on none of its buttons, so the click neither opens nor toggles the
    // pedal.
    const Caso casos[] = {
        { "pisante", [] (R r) { return BoardView::retanguloPisante (r).getCentre(); }, false, 0, true, false, true },
        { "selo de caminho", [] (R r) { return BoardView::retanguloSeloCaminho (r).getCentre(); }, true, 1, true, false, true },
        { "canto de remover", [] (R r) { return BoardView::retanguloRemover (r).getCentre(); }, true, 0, false, false, false },
        { "corpo", [] (R r) { return r.getCentre(); }, true, 0, true, true, false },
        { "alca", [] (R r) { return BoardView::retanguloAlca (r).getCentre(); }, true, 0, true, false, false },
        { "faixa fora dos botoes", [] (R r) { return P (r.getX() + 32.0f, r.getBottom() + 2.0f); }, true, 0, true, false, false },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        // Built again per row, since the remove row leaves a chain of two.
        MouseTeste t (pedaisFixture, { "divisor", "ganho", "juncao" });
        ASSERT_TRUE (t.instalados);
        // Taken before the click and read afterwards only when the row expects the pedal to
        // remain; after a removal the pointer must not be followed.
        auto* ganho = t.vagaPorId ("ganho");
        ASSERT_NE (ganho, nullptr);
        ASSERT_EQ (t.processador->caminhoDe (1), 0);

        t.clicar (caso.ponto (t.cartao (1)));

        EXPECT_FALSE (t.canvas->arrastando);
        // Fatal on purpose: the block below reads through the slot pointer, which is valid only if
        // the pedal's presence matches the row.
        ASSERT_EQ (t.vagaPorId ("ganho") != nullptr, caso.presente);
        EXPECT_EQ (t.processador->cadeia.size(), caso.presente ? 3u : 2u);

        if (caso.presente)
        {
            EXPECT_EQ (ganho->ligado.load(), caso.ligado);
            EXPECT_EQ (ganho->caminho.load(), caso.caminho);
            EXPECT_EQ (t.ordem(), ids ({ "divisor", "ganho", "juncao" }));
        }

        EXPECT_EQ (t.abertos.size(), caso.abre ? 1u : 0u);
        // The size check above does not stop the test, so the list is tested for emptiness again
        // before its first element is read.
        if (caso.abre && ! t.abertos.empty())
        {
            EXPECT_EQ (t.abertos[0], ganho);
        }

        EXPECT_EQ (t.mudancas > 0, caso.mudou);
        EXPECT_EQ (t.canvas->cartaoPressionado, -1);
    }
}

// A press becomes a drag only when its rounded distance from the press point exceeds 5 px, on the
// body and on the handle alike. So (4, 3.5) from the handle stays a press and (4.5, 3.5) does not.
TEST (BoardViewMouse, ArrastoComecaSoPassadosCincoPixels)
{
    struct Caso
    {
        float dx, dy;
        bool naAlca;
        bool arrasta;
    };

    // Distances: 5, 5 (3-4-5), 5.32 (rounds to 5), 6, 5.70 (rounds to 6).
    const Caso casos[] = {
        { 5.0f, 0.0f, false, false }, { 3.0f, 4.0f, false, false }, { 4.0f, 3.5f, true, false },
        { 6.0f, 0.0f, false, true },  { 4.5f, 3.5f, true, true },
    };

    // One fixture serves the five rows, so the opened pedals add up across them and are counted
    // once after the loop.
    MouseTeste t (pedaisFixture, { "ganho", "inversor", "mono" });
    ASSERT_TRUE (t.instalados);

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (juce::String (caso.dx) + ", " + juce::String (caso.dy) + (caso.naAlca ? " (alca)" : ""));
        const auto r = t.cartao (0);
        const auto de = caso.naAlca ? BoardView::retanguloAlca (r).getCentre() : r.getCentre();
        const auto para = de + P (caso.dx, caso.dy);

        // The second argument is where the button went down. The drag and release events below
        // repeat it, as the distance moved is measured from that point.
        t.canvas->mouseDown (t.evento (de, de));
        t.canvas->mouseDrag (t.evento (para, de));
        EXPECT_EQ (t.canvas->arrastando, caso.arrasta);
        EXPECT_EQ (t.canvas->indiceArrastado, caso.arrasta ? 0 : -1);

        // Released where it was dragged to: a drag puts the card back in its own
        // place, a click on the handle opens nothing.
        t.canvas->mouseUp (t.evento (para, de));
        EXPECT_FALSE (t.canvas->arrastando);
        EXPECT_EQ (t.ordem(), ids ({ "ganho", "inversor", "mono" }));
        t.assentar();
    }

    // Rows one and two are body presses within the threshold. Row three is equally short but on
    // the handle, and the last two are drags, so two pedals opened in total.
    EXPECT_EQ (t.abertos.size(), 2u) << "only the short presses on the body are clicks";
}

// Starts on a button and then moves 200 px left and 60 px up, far past the drag threshold. The
// button must act once and the card must stay where it is.
TEST (BoardViewMouse, PressaoNosBotoesNuncaViraArrasto)
{
    MouseTeste t (pedaisFixture, { "divisor", "ganho", "juncao" });
    ASSERT_TRUE (t.instalados);
    auto* ganho = t.vagaPorId ("ganho");

    // Both functions share one signature, which lets a single list of function pointers hold them.
    for (auto area : { &BoardView::retanguloPisante, &BoardView::retanguloSeloCaminho })
    {
        // The card's rectangle is read again per round, because the board may have been laid out
        // anew after the previous control acted.
        const auto de = area (t.cartao (1)).getCentre();
        t.arrastar (de, de + P (-200.0f, -60.0f));
        EXPECT_FALSE (t.canvas->arrastando);
        EXPECT_EQ (t.canvas->indiceArrastado, -1);
        EXPECT_EQ (t.ordem(), ids ({ "divisor", "ganho", "juncao" }));
    }

    // Final values reveal a double action: a second toggle would bring the switch back to on, and
    // a second path change would bring the path back to 0.
    EXPECT_FALSE (ganho->ligado.load()) << "the footswitch toggled once";
    EXPECT_EQ (ganho->caminho.load(), 1) << "the badge moved the path once";

    // The remove corner takes the pedal off once; the rest of the gesture drags nothing.
    const auto canto = BoardView::retanguloRemover (t.cartao (1)).getCentre();
    // Once the pedal is gone, "juncao" moves up to index 1. The order checked below shows that the
    // remainder of the gesture did not act on the card that took its place.
    t.arrastar (canto, canto + P (-200.0f, -60.0f));
    EXPECT_FALSE (t.canvas->arrastando);
    EXPECT_EQ (t.canvas->indiceArrastado, -1);
    EXPECT_EQ (t.ordem(), ids ({ "divisor", "juncao" }));
}

// Drags the first chain card and drops it on another card's place, on its own, or on the drawer,
// which removes it from the chain.
TEST (BoardViewMouse, CartaoSoltoMudaDeLugarOuVoltaParaABiblioteca)
{
    struct Caso
    {
        const char* nome;
        std::function<P (MouseTeste&)> destino;
        std::vector<juce::String> ordem;
    };

    // The drop index counts places among the remaining cards. Dropping "ganho" on the third card
    // takes it out, leaving inversor and mono, and inserts it at 2, which gives inversor, mono,
    // ganho.
    const Caso casos[] = {
        { "no lugar do ultimo", [] (MouseTeste& t) { return t.cartao (2).getCentre(); }, ids ({ "inversor", "mono", "ganho" }) },
        { "no seu proprio lugar", [] (MouseTeste& t) { return t.cartao (0).getCentre(); }, ids ({ "ganho", "inversor", "mono" }) },
        { "na gaveta", [] (MouseTeste& t) { return t.canvas->areaBiblioteca.getCentre(); }, ids ({ "inversor", "mono" }) },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        MouseTeste t (pedaisFixture, { "ganho", "inversor", "mono" });
        ASSERT_TRUE (t.instalados);

        const auto de = t.cartao (0).getCentre();
        // Worked out before the press, so that the target is a place in the resting layout.
        const auto para = caso.destino (t);

        // Away first, so the drag really starts even when it ends where it began.
        t.canvas->mouseDown (t.evento (de, de));
        t.canvas->mouseDrag (t.evento (de + P (0.0f, -80.0f), de));
        t.canvas->mouseDrag (t.evento (para, de));
        ASSERT_TRUE (t.canvas->arrastando);
        EXPECT_EQ (t.canvas->sobreBiblioteca, t.canvas->areaBiblioteca.contains (para));
        // The two drop targets exclude each other: over the drawer there is no index among the
        // pedals, and elsewhere there must be one.
        EXPECT_EQ (t.canvas->indiceSoltura < 0, t.canvas->sobreBiblioteca);
        t.canvas->mouseUp (t.evento (para, de));

        EXPECT_EQ (t.ordem(), caso.ordem);
        EXPECT_FALSE (t.canvas->arrastando);
        EXPECT_EQ (t.canvas->indiceArrastado, -1);
        EXPECT_EQ (t.canvas->indiceSoltura, -1);
        EXPECT_FALSE (t.canvas->sobreBiblioteca);
        // Even the row that returns the card to its own place is a drag, so its release must not
        // count as a click that opens the pedal.
        EXPECT_TRUE (t.abertos.empty());
    }
}

// Changes the chain through the processor between the drag and the release, then drops on the
// drawer.
TEST (BoardViewMouse, CadeiaMudaDuranteOArrasto)
{
    // A preset loaded from MIDI may change the chain under a drag: the drop
    // acts on the dragged pedal wherever it is now, or on nothing once it is gone.
    struct Caso
    {
        const char* nome;
        std::function<void (CorvanaProcessor&)> mudanca;
        std::vector<juce::String> ordem;
    };

    // Both rows end alike, yet acting on the old index 0 would fail in both. After the move the
    // chain is inversor, mono, ganho, so index 0 would remove inversor; after the removal it would
    // take inversor as well and leave mono alone.
    const Caso casos[] = {
        { "movido para o fim", [] (CorvanaProcessor& p) { p.moverPedal (0, 2); }, ids ({ "inversor", "mono" }) },
        { "removido", [] (CorvanaProcessor& p) { p.removerPedal (0); }, ids ({ "inversor", "mono" }) },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        MouseTeste t (pedaisFixture, { "ganho", "inversor", "mono" });
        ASSERT_TRUE (t.instalados);

        const auto de = t.cartao (0).getCentre();
        const auto gaveta = t.canvas->areaBiblioteca.getCentre();
        // The false leaves the button held, so the chain can change before the release is sent by
        // hand below.
        t.arrastar (de, gaveta, false);
        ASSERT_EQ (t.canvas->indiceArrastado, 0);

        caso.mudanca (*t.processador);
        t.canvas->mouseUp (t.evento (gaveta, de));

        EXPECT_EQ (t.ordem(), caso.ordem);
    }
}

// Drags a pedal from the drawer onto the board. It joins the chain at the index shown during the
// drag, or not at all when let go over the drawer.
TEST (BoardViewMouse, PedalDaBibliotecaEntraOndeFoiSolto)
{
    struct Caso
    {
        const char* nome;
        std::function<P (MouseTeste&)> destino;
        int indice;   ///< where "mono" lands, -1 when it is not added
    };

    // With two cards there are three places, 0 to 2. A drop outside the pedal area still counts:
    // over the amplifier it gives the last place, and near the top left corner of the stage the
    // first.
    const Caso casos[] = {
        { "antes do primeiro", [] (MouseTeste& t) { return t.cartao (0).getCentre().translated (-40.0f, 0.0f); }, 0 },
        { "depois do ultimo", [] (MouseTeste& t) { return t.cartao (1).getCentre().translated (40.0f, 0.0f); }, 2 },
        { "sobre o amplificador", [] (MouseTeste& t) { return t.canvas->vagaAmp[0].getCentre(); }, 2 },
        { "no alto do palco", [] (MouseTeste&) { return P (10.0f, 5.0f); }, 0 },
        { "de volta na gaveta", [] (MouseTeste& t) { return t.canvas->areaBiblioteca.getTopLeft().translated (300.0f, 10.0f); }, -1 },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        MouseTeste t (pedaisFixture, { "ganho", "inversor" });
        ASSERT_TRUE (t.instalados);
        ASSERT_GE (t.itemDe ("mono"), 0);

        const auto de = t.centroItem ("mono");
        t.arrastar (de, caso.destino (t), false);
        ASSERT_TRUE (t.canvas->arrastando);
        ASSERT_NE (t.canvas->fichaArrastada, nullptr);
        EXPECT_EQ (t.canvas->fichaArrastada->id, "mono");
        // Width over height, 240 / 360 or about 0.667. The drop index is computed for a card of
        // this shape, so the ratio has to be known while the item is still in the air.
        EXPECT_FLOAT_EQ (t.canvas->aspectoArrastado, 240.0f / 360.0f);
        EXPECT_EQ (t.canvas->indiceSoltura, caso.indice);
        t.canvas->mouseUp (t.evento (caso.destino (t), de));

        if (caso.indice < 0)
        {
            EXPECT_EQ (t.ordem(), ids ({ "ganho", "inversor" }));
        }
        else
        {
            ASSERT_EQ (t.processador->cadeia.size(), 3u);
            EXPECT_EQ (t.processador->cadeia[(size_t) caso.indice]->id, "mono");
        }

        EXPECT_EQ (t.canvas->fichaArrastada, nullptr);
        EXPECT_FALSE (t.canvas->arrastando);
    }
}

// Drags an amplifier from the drawer. It has two slots of its own and must leave the pedal chain
// and the gap shown among the pedals untouched.
TEST (BoardViewMouse, AmplificadorSoltoNumaVagaOcupaA)
{
    struct Caso
    {
        const char* nome;
        std::function<P (MouseTeste&)> destino;
        int soltura;    ///< the slot highlighted while dragging
        int vaga;       ///< the slot filled, -1 for none
        bool ampNa0 = false;    ///< slot 0 holds another amplifier before the drop
    };

    // Shared by two rows, one with slot 0 empty and one with it taken, to show that the slot
    // filled does not depend on what slot 0 holds.
    const auto vao = [] (MouseTeste& t)
    {
        // The middle of the 12 px gap lies in both grown slots: the drop goes
        // to slot 1, which the drag highlighted, not to the amplifier in slot 0.
        return P ((t.canvas->vagaAmp[0].getRight() + t.canvas->vagaAmp[1].getX()) / 2.0f, t.canvas->vagaAmp[1].getCentreY());
    };

    // A point 6 px to the right of slot 1 still hits it, so a slot accepts drops slightly beyond
    // its drawn edge. The middle of the 12 px gap is likewise 6 px from both slots, which is why
    // that drop has two candidates.
    const Caso casos[] = {
        { "vaga 0", [] (MouseTeste& t) { return t.canvas->vagaAmp[0].getCentre(); }, 0, 0 },
        { "vaga 1", [] (MouseTeste& t) { return t.canvas->vagaAmp[1].getCentre(); }, 1, 1 },
        { "a 6 px da vaga 1", [] (MouseTeste& t) { return P (t.canvas->vagaAmp[1].getRight() + 6.0f, t.canvas->vagaAmp[1].getCentreY()); }, 1, 1 },
        { "entre as vagas", vao, 1, 1 },
        { "entre as vagas com amp na vaga 0", vao, 1, 1, true },
        { "no board", [] (MouseTeste& t) { return t.canvas->areaPedais.getCentre(); }, -1, -1 },
        { "na gaveta", [] (MouseTeste& t) { return t.canvas->areaBiblioteca.getCentre(); }, -1, -1 },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        MouseTeste t (todasFixtures, { "ganho" });
        ASSERT_TRUE (t.instalados);
        ASSERT_GE (t.itemDe ("amp-direito"), 0);

        if (caso.ampNa0)
        {
            t.processador->definirAmp (0, "amp-esquerdo");
            t.assentar();
            ASSERT_NE (t.processador->amps[0], nullptr);
        }

        const auto de = t.centroItem ("amp-direito");
        // Read after slot 0 has been filled, so the point comes from the slots as they are now
        // laid out.
        const auto para = caso.destino (t);
        t.arrastar (de, para, false);
        ASSERT_TRUE (t.canvas->arrastando);
        EXPECT_EQ (t.canvas->ampSoltura, caso.soltura);
        EXPECT_EQ (t.canvas->indiceSoltura, -1) << "an amplifier opens no gap among the pedals";
        t.canvas->mouseUp (t.evento (para, de));

        // Looks at both slots, so that an amplifier placed twice or in the wrong slot fails. With
        // an expected slot of -1 the right side is false for both, meaning neither may hold it.
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ (t.processador->amps[s] != nullptr && t.processador->amps[s]->id == "amp-direito", s == caso.vaga) << s;

        if (caso.ampNa0)
        {
            ASSERT_NE (t.processador->amps[0], nullptr);
            EXPECT_EQ (t.processador->amps[0]->id, "amp-esquerdo") << "the amplifier in slot 0 stays";
        }

        EXPECT_EQ (t.ordem(), ids ({ "ganho" }));
        EXPECT_EQ (t.canvas->ampSoltura, -1);
    }
}

// A double-click on a drawer item adds it without a drag: an amplifier goes to a slot, a pedal to
// the end of the chain.
TEST (BoardViewMouse, DoisCliquesNaGavetaPoemOItemNoBoard)
{
    struct Caso
    {
        const char* amp0;
        const char* amp1;
        const char* item;
        const char* esperado0;
        const char* esperado1;
    };

    // The first free slot is taken, starting at slot 0. With "amp-esquerdo" in slot 0 the new one
    // goes to slot 1; with both taken it replaces the one in slot 0 and slot 1 is kept.
    const Caso casos[] = {
        { "", "", "amp-direito", "amp-direito", "" },
        { "amp-esquerdo", "", "amp-direito", "amp-esquerdo", "amp-direito" },
        { "amp-esquerdo", "amp-direito", "amp-esquerdo-100", "amp-esquerdo-100", "amp-direito" },
        { "", "amp-direito", "amp-esquerdo", "amp-esquerdo", "amp-direito" },
    };

    // A null slot gives an empty string, so filled and free slots can be compared in the same way.
    const auto idDe = [] (const std::unique_ptr<Slot>& v) { return v != nullptr ? v->id : juce::String(); };

    for (const auto& caso : casos)
    {
        // The first operand is wrapped in juce::String because two plain literals cannot be joined
        // with +.
        SCOPED_TRACE (juce::String (caso.amp0) + " | " + caso.amp1 + " <- " + caso.item);
        MouseTeste t (todasFixtures, { "ganho" });
        ASSERT_TRUE (t.instalados);

        for (int s = 0; s < 2; ++s)
            if (juce::String ((s == 0 ? caso.amp0 : caso.amp1)).isNotEmpty())
                t.processador->definirAmp (s, s == 0 ? caso.amp0 : caso.amp1);

        const auto p = t.centroItem (caso.item);
        // The handler is called directly, with no press or release before it, so the result comes
        // from the double-click alone. The 2 is the click count.
        t.canvas->mouseDoubleClick (t.evento (p, p, false, 2));

        EXPECT_EQ (idDe (t.processador->amps[0]), caso.esperado0);
        EXPECT_EQ (idDe (t.processador->amps[1]), caso.esperado1);
    }

    MouseTeste t (todasFixtures, { "ganho", "inversor" });
    const auto p = t.centroItem ("mono");
    t.canvas->mouseDoubleClick (t.evento (p, p, false, 2));
    EXPECT_EQ (t.ordem(), ids ({ "ganho", "inversor", "mono" })) << "a pedal goes to the end of the chain";

    // The point is read while the drawer is open, then used after closing it. The same position
    // must no longer reach the item, and the chain stays at three pedals.
    const auto q = t.centroItem ("divisor");
    t.canvas->definirBibliotecaAberta (false);
    t.canvas->mouseDoubleClick (t.evento (q, q, false, 2));
    EXPECT_EQ (t.processador->cadeia.size(), 3u) << "a closed drawer takes no double-click";
}

// Exercises the drop index calculation directly, without a gesture, for empty, full and partly
// dragged chains.
TEST (BoardViewMouse, IndiceDeSolturaEscolheOLugarMaisPerto)
{
    MouseTeste vazio (pedaisFixture, {});
    ASSERT_TRUE (vazio.instalados);

    // An empty chain offers a single place, so the index is 0 however far the point is from the
    // board.
    for (auto p : { P (0.0f, 0.0f), vazio.canvas->areaPedais.getCentre(), P (5000.0f, 5000.0f) })
        EXPECT_EQ (vazio.canvas->calcularIndiceSoltura (p, 0.8f), 0);

    MouseTeste t (pedaisFixture, { "ganho", "inversor", "mono" });
    const float aspecto = 240.0f / 360.0f;
    const auto area = t.canvas->areaDaGrade();

    // Three cards and one newcomer give four places, 0 to 3. A point well outside either end must
    // settle on the nearest end, not fall out of range.
    EXPECT_EQ (t.canvas->calcularIndiceSoltura ({ area.getX() - 200.0f, area.getCentreY() }, aspecto), 0);
    EXPECT_EQ (t.canvas->calcularIndiceSoltura ({ area.getRight() + 200.0f, area.getCentreY() }, aspecto), 3);

    // Sweeps the middle of the grid in 37 px steps and checks the range only; the row layout may
    // make the index go up and down along the way, so no order is required.
    for (float x = area.getX(); x < area.getRight(); x += 37.0f)
    {
        const int i = t.canvas->calcularIndiceSoltura ({ x, area.getCentreY() }, aspecto);
        EXPECT_GE (i, 0);
        EXPECT_LE (i, 3);
    }

    // While a chain card is dragged it is left out: the other two give three places.
    t.canvas->indiceArrastado = 0;
    // Setting the dragged index by hand stands for a drag of the first card. With that card left
    // out, the far right gives 2 where it gave 3 above.
    EXPECT_EQ (t.canvas->calcularIndiceSoltura ({ area.getRight() + 200.0f, area.getCentreY() }, aspecto), 2);
    t.canvas->indiceArrastado = -1;

    // One other card: its two places lie mirrored about the area's centre, so
    // the centre is an exact tie, which keeps the lower place.
    MouseTeste um (pedaisFixture, { "ganho" });
    const auto centro = um.canvas->areaDaGrade().getCentre();
    float altura = 0.0f;
    // Lays out two cards, the existing one and the newcomer, as the drop calculation has to do.
    // The two rectangles are the candidate places 0 and 1.
    const auto grade = um.canvas->calcularGrade ({ aspecto, aspecto }, um.canvas->areaDaGrade(), altura);
    ASSERT_EQ (grade.size(), 2u);
    // Compared exactly and not within a tolerance: the slightest difference would make one place
    // nearer, and the expectation below would no longer test a tie.
    const auto d0 = grade[0].getCentre().getDistanceFrom (centro), d1 = grade[1].getCentre().getDistanceFrom (centro);
    ASSERT_EQ (d0, d1) << "the layout is not mirrored at this size";
    EXPECT_EQ (um.canvas->calcularIndiceSoltura (centro, aspecto), 0);
}

// Calls the menu's result handler with the chosen id, so no menu has to be shown and no display is
// needed. Every row starts with the pedal on and on path 1.
TEST (BoardViewMouse, ResultadoDoMenuDoPedal)
{
    struct Caso
    {
        int resultado;
        std::vector<juce::String> ordem;
        bool ligado;
        int caminho;
        const char* aprendizado;
        bool abre;
        bool mudou;
    };

    const auto normal = ids ({ "divisor", "ganho", "inversor", "juncao" });

    // Result 0, a dismissed menu, and the unknown 42 do nothing. Result 2 toggles, 3 and 4 move to
    // the start and end, 5 removes, 6 starts learning for "pedal:ganho", and 7 and 8 choose path 0
    // and 1. Choosing 8 with path 1 already set still reports a change.
    const Caso casos[] = {
        { 0, normal, true, 1, "", false, false },
        { 1, normal, true, 1, "", true, false },
        { 2, normal, false, 1, "", false, true },
        { 3, ids ({ "ganho", "divisor", "inversor", "juncao" }), true, 1, "", false, false },
        { 4, ids ({ "divisor", "inversor", "juncao", "ganho" }), true, 1, "", false, false },
        { 5, ids ({ "divisor", "inversor", "juncao" }), true, 1, "", false, false },
        { 6, normal, true, 1, "pedal:ganho", false, false },
        { 7, normal, true, 0, "", false, true },
        { 8, normal, true, 1, "", false, true },
        { 42, normal, true, 1, "", false, false },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.resultado);
        MouseTeste t (pedaisFixture, { "divisor", "ganho", "inversor", "juncao" });
        ASSERT_TRUE (t.instalados);
        auto* ganho = t.vagaPorId ("ganho");
        // Starting on path 1 makes result 7 visible as a change to 0. The counter is cleared
        // afterwards so that this setup does not count as the menu's doing.
        t.processador->definirCaminho (1, 1);
        t.mudancas = 0;

        t.canvas->aoEscolherNoMenuPedal (caso.resultado, ganho);

        EXPECT_EQ (t.ordem(), caso.ordem);
        EXPECT_EQ (t.processador->alvoAprendizado, caso.aprendizado);
        EXPECT_EQ (t.abertos.size(), caso.abre ? 1u : 0u);
        EXPECT_EQ (t.mudancas > 0, caso.mudou);

        // Result 5 takes the slot out of the chain, so its pointer is not read afterwards.
        if (caso.resultado != 5)
        {
            EXPECT_EQ (ganho->ligado.load(), caso.ligado);
            EXPECT_EQ (ganho->caminho.load(), caso.caminho);
        }
    }
}

// The handler is given the slot and not its index, so a chain that changes while the menu is open
// cannot redirect the choice to another pedal.
TEST (BoardViewMouse, MenuDoPedalSegueOSlotQueMudouOuSaiu)
{
    MouseTeste t (pedaisFixture, { "ganho", "inversor", "mono" });
    ASSERT_TRUE (t.instalados);

    // Moved while the menu was open: "Mover para o início" moves the same pedal.
    auto* mono = t.vagaPorId ("mono");
    // The chain becomes ganho, mono, inversor. The old index 2 would now bring inversor to the
    // front; following the slot brings mono.
    t.processador->moverPedal (2, 1);
    t.canvas->aoEscolherNoMenuPedal (3, mono);
    EXPECT_EQ (t.ordem(), ids ({ "mono", "ganho", "inversor" }));

    // Removed while the menu was open: every result is ignored.
    auto* ganho = t.vagaPorId ("ganho");
    // Index 1 is "ganho" after the move above. From here its pointer serves as an identity: the
    // handler has to find it in the chain before reading through it, since the slot may no longer
    // exist.
    t.processador->removerPedal (1);
    t.mudancas = 0;

    for (int resultado : { 1, 2, 3, 4, 5, 6, 7, 8 })
        t.canvas->aoEscolherNoMenuPedal (resultado, ganho);

    EXPECT_EQ (t.ordem(), ids ({ "mono", "inversor" }));
    EXPECT_EQ (t.mudancas, 0);
    EXPECT_TRUE (t.abertos.empty());
    EXPECT_TRUE (t.processador->alvoAprendizado.isEmpty());
}

// Walks the built menu without showing it and checks which entries appear, their order and their
// state.
TEST (BoardViewMouse, ItensDoMenuDoPedal)
{
    struct Caso
    {
        // The list only refers to its array, which lives as long as the table below. A copied row
        // would still point into that table.
        std::initializer_list<const char*> cadeia;
        int indice;
        bool caminhos;
    };

    // The path entries depend on position: the pedal must come after a split with no merge in
    // between. The split and merge themselves do not get them.
    const Caso casos[] = {
        { { "divisor", "ganho", "juncao" }, 1, true },
        { { "divisor", "inversor", "ganho" }, 2, true },    // no merge after it: still inside the split
        { { "divisor", "ganho", "juncao" }, 0, false },     // the split itself
        { { "divisor", "ganho", "juncao" }, 2, false },     // the merge itself
        { { "divisor", "juncao", "ganho" }, 2, false },     // after the merge
        { { "ganho", "inversor" }, 1, false },              // no split before it
    };

    struct Item
    {
        bool ativo;
        bool marcado;
        juce::String texto;
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (juce::String (caso.indice) + " of " + juce::String ((int) caso.cadeia.size()));
        MouseTeste t (pedaisFixture, caso.cadeia);
        ASSERT_TRUE (t.instalados);
        const int n = (int) caso.cadeia.size();

        std::map<int, Item> itens;
        std::vector<int> ordem;

        const auto menu = t.canvas->montarMenuPedal (caso.indice);

        // The iterator starts before the first item and refers to the menu, so next() comes before
        // getItem() and the menu is held in a named variable for the length of the walk.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            // Separators are recorded as -1, so the expected list checks the grouping as well as
            // the order.
            if (item.isSeparator)
                ordem.push_back (-1);
            else
            {
                ordem.push_back (item.itemID);
                itens[item.itemID] = { item.isEnabled, item.isTicked, item.text };
            }
        }

        // Inside a split, the group 7, 8 and its separator are inserted between remove (5) and
        // learn (6); the rest of the menu is the same.
        const std::vector<int> esperado = caso.caminhos ? std::vector<int> { 1, 2, -1, 3, 4, -1, 5, -1, 7, 8, -1, 6 }
                                                        : std::vector<int> { 1, 2, -1, 3, 4, -1, 5, -1, 6 };
        EXPECT_EQ (ordem, esperado);
        EXPECT_TRUE (itens[1].ativo) << "the fixture pedal has its plug-in";
        EXPECT_EQ (itens[2].texto, "Desligar");
        // Moving to the start is disabled on the first card and moving to the end on the last. For
        // index 2 of 3, entry 3 is enabled and entry 4 is not.
        EXPECT_EQ (itens[3].ativo, caso.indice > 0);
        EXPECT_EQ (itens[4].ativo, caso.indice < n - 1);

        if (caso.caminhos)
        {
            // The tick marks the current path, which is 0 for a newly built chain.
            EXPECT_TRUE (itens[7].marcado);
            EXPECT_FALSE (itens[8].marcado);
        }
    }

    MouseTeste t (pedaisFixture, { "ganho" });
    t.processador->cadeia[0]->ligado = false;
    const auto desligado = t.canvas->montarMenuPedal (0);
    juce::PopupMenu::MenuItemIterator it (desligado);
    // Two steps reach the second entry, the on/off one, whose label names the action it will
    // perform: "Ligar" for a pedal that is off.
    ASSERT_TRUE (it.next() && it.next());
    EXPECT_EQ (it.getItem().text, "Ligar");
    EXPECT_EQ (t.canvas->montarMenuPedal (1).getNumItems(), 0) << "no such card";
}

// Moves the pointer without a button and checks the hover fields and the cursor they lead to.
TEST (BoardViewMouse, PassarPorCimaDestacaEMudaOCursor)
{
    using C = juce::MouseCursor;

    struct Caso
    {
        const char* nome;
        std::function<P (MouseTeste&)> ponto;
        // The card, amplifier and amplifier footswitch fields use -1 for none.
        int cartao;
        bool pisante, remover, alca, menu;
        int amp, pisanteAmp;
        C::StandardCursorType cursor;
    };

    // A card's controls also report the card itself as hovered. An amplifier differs: over its
    // footswitch the amplifier's own index is -1, so the two highlights do not show together.
    const Caso casos[] = {
        { "corpo", [] (MouseTeste& t) { return t.cartao (1).getCentre(); }, 1, false, false, false, false, -1, -1, C::PointingHandCursor },
        { "alca", [] (MouseTeste& t) { return BoardView::retanguloAlca (t.cartao (0)).getCentre(); }, 0, false, false, true, false, -1, -1, C::DraggingHandCursor },
        { "pisante", [] (MouseTeste& t) { return BoardView::retanguloPisante (t.cartao (0)).getCentre(); }, 0, true, false, false, false, -1, -1, C::PointingHandCursor },
        { "remover", [] (MouseTeste& t) { return BoardView::retanguloRemover (t.cartao (0)).getCentre(); }, 0, false, true, false, false, -1, -1, C::PointingHandCursor },
        { "menu", [] (MouseTeste& t) { return BoardView::retanguloMenuCartao (t.cartao (0)).getCentre(); }, 0, false, false, false, true, -1, -1, C::PointingHandCursor },
        { "amplificador", [] (MouseTeste& t) { return t.canvas->fotoAmp[0].getCentre(); }, -1, false, false, false, false, 0, -1, C::PointingHandCursor },
        { "pisante do amplificador", [] (MouseTeste& t) { return t.canvas->pisanteAmp[0].getCentre(); }, -1, false, false, false, false, -1, 0, C::PointingHandCursor },
        { "botao da gaveta", [] (MouseTeste& t) { return t.canvas->botaoBiblioteca.getCentre(); }, -1, false, false, false, false, -1, -1, C::PointingHandCursor },
        { "nada", [] (MouseTeste&) { return P (3.0f, 3.0f); }, -1, false, false, false, false, -1, -1, C::NormalCursor },
    };

    // Shared by the rows on purpose: every move has to replace the whole hover state, so a flag
    // left over from one row makes a later one fail.
    MouseTeste t (todasFixtures, { "ganho", "inversor" });
    ASSERT_TRUE (t.instalados);
    t.processador->definirAmp (0, "amp-esquerdo");
    // Makes sure the amplifier's photo has been laid out; an empty rectangle would turn the
    // amplifier row into a test of some other point.
    ASSERT_GT (t.canvas->fotoAmp[0].getWidth(), 0.0f);

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        t.mover (caso.ponto (t));
        EXPECT_EQ (t.canvas->cartaoSobMouse, caso.cartao);
        EXPECT_EQ (t.canvas->sobrePisante, caso.pisante);
        EXPECT_EQ (t.canvas->sobreRemover, caso.remover);
        EXPECT_EQ (t.canvas->sobreAlca, caso.alca);
        EXPECT_EQ (t.canvas->sobreMenu, caso.menu);
        EXPECT_EQ (t.canvas->ampSobMouse, caso.amp);
        EXPECT_EQ (t.canvas->pisanteAmpSobMouse, caso.pisanteAmp);
        EXPECT_EQ (t.canvas->itemSobMouse, -1);
        EXPECT_TRUE (t.canvas->getMouseCursor() == C (caso.cursor));
    }

    const auto item = t.centroItem ("mono");
    t.mover (item);
    EXPECT_EQ (t.canvas->itemSobMouse, t.itemDe ("mono"));
    EXPECT_TRUE (t.canvas->getMouseCursor() == C (C::PointingHandCursor));

    t.mover (BoardView::retanguloPisante (t.cartao (0)).getCentre());
    // The position is left at the origin, as leaving the canvas must clear the hover state
    // wherever the pointer was.
    t.canvas->mouseExit (t.evento ({}, {}));
    EXPECT_EQ (t.canvas->cartaoSobMouse, -1);
    EXPECT_FALSE (t.canvas->sobrePisante);
}

// Opens the real pop-up menu, by a right click on the card or a left click on its menu button.
TEST (BoardViewMouse, MenuDoPedalAbrePeloCliqueDireitoOuPeloBotao)
{
    if (! palco::temTela())
        GTEST_SKIP() << "pop-up menus need a display";

    struct Caso
    {
        const char* nome;
        std::function<P (R)> ponto;
        bool direito;
        bool menu;
    };

    // The right button takes precedence over the control under it, so on the footswitch it shows
    // the menu and does not toggle.
    const Caso casos[] = {
        { "clique direito no corpo", [] (R r) { return r.getCentre(); }, true, true },
        { "clique direito no pisante", [] (R r) { return BoardView::retanguloPisante (r).getCentre(); }, true, true },
        { "botao •••", [] (R r) { return BoardView::retanguloMenuCartao (r).getCentre(); }, false, true },
        { "clique no corpo", [] (R r) { return r.getCentre(); }, false, false },
    };

    MouseTeste t (pedaisFixture, { "ganho" });
    ASSERT_TRUE (t.instalados);
    auto* ganho = t.vagaPorId ("ganho");

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        t.clicar (caso.ponto (t.cartao (0)), caso.direito);
        // Returns whether a menu was open while closing it, so one call both checks the row and
        // cleans up for the next.
        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), caso.menu);
        // Closing a menu finishes through the message queue, which has to run before the next
        // click.
        AmbienteTeste::bombearMensagens (50);
    }

    EXPECT_TRUE (ganho->ligado.load()) << "a right click on the footswitch only opens the menu";
    EXPECT_EQ (t.ordem(), ids ({ "ganho" }));
    // The plain click on the body in the last row is the one that opens the pedal; the three menu
    // rows must not add to this.
    EXPECT_EQ (t.abertos.size(), 1u);
}

TEST (BoardViewMouse, CartaoEstreitoAtendeSeloAlcaEMenuAntesDoPisante)
{
    // On a narrow card the footswitch's area reaches over the path badge, the
    // handle and "•••": a press on any of those must do that control's job and
    // leave the pedal on. Handle and "•••" are pressed where they overlap the
    // footswitch's area, when they do.
    if (! palco::temTela())
        GTEST_SKIP() << "pop-up menus need a display";

    // Gives the middle of the part an area shares with the footswitch, the point where the wrong
    // control could win. Without an overlap it falls back to the area's own middle.
    const auto dentroDoPisante = [] (R r, R area)
    {
        const auto comum = area.getIntersection (BoardView::retanguloPisante (r));
        return comum.isEmpty() ? area.getCentre() : comum.getCentre();
    };

    struct Area
    {
        const char* nome;
        std::function<P (R)> ponto;
        bool ligado;
        int caminho;
        bool menu;
    };

    // The last row keeps the others honest: 2 px right of the card's middle and 18 px below it,
    // the footswitch itself must still toggle.
    const Area areas[] = {
        { "selo", [] (R r) { return BoardView::retanguloSeloCaminho (r).getCentre(); }, true, 1, false },
        { "alca", [&] (R r) { return dentroDoPisante (r, BoardView::retanguloAlca (r)); }, true, 0, false },
        { "menu", [&] (R r) { return dentroDoPisante (r, BoardView::retanguloMenuCartao (r)); }, true, 0, true },
        { "pisante desenhado", [] (R r) { return P (r.getCentreX() + 2.0f, r.getBottom() + 18.0f); }, false, 0, false },
    };

    MouseTeste t (pedaisFixture, { "divisor", "ganho", "juncao" });
    ASSERT_TRUE (t.instalados);
    auto* ganho = t.vagaPorId ("ganho");
    ASSERT_EQ (t.processador->caminhoDe (1), 0);

    // The cards are placed by hand at x = 100, 380 and 660. Even at 160 px wide, 120 px remain
    // between neighbours, so a press cannot land on the wrong card.
    for (float largura : { 90.0f, 96.0f, 104.0f, 118.0f, 130.0f, 145.0f, 160.0f })
    {
        for (const auto& area : areas)
        {
            SCOPED_TRACE (juce::String (largura) + " px, " + area.nome);

            // The three cards side by side, well apart, the middle one this wide.
            for (size_t i = 0; i < 3; ++i)
                t.canvas->cartoes[i].atual = t.canvas->cartoes[i].alvo = R (100.0f + 280.0f * (float) i, 150.0f, largura, 1.5f * largura);

            // Written straight to the slot, so that a toggle or path change made by the previous
            // press does not carry over.
            ganho->ligado = true;
            ganho->caminho = 0;
            t.abertos.clear();

            t.clicar (area.ponto (t.cartao (1)));

            EXPECT_EQ (ganho->ligado.load(), area.ligado);
            EXPECT_EQ (ganho->caminho.load(), area.caminho);
            EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), area.menu);
            EXPECT_TRUE (t.abertos.empty());
            EXPECT_EQ (t.ordem(), ids ({ "divisor", "ganho", "juncao" }));
            AmbienteTeste::bombearMensagens (20);
        }
    }
}

namespace
{
    /** The control band of card r and its remove corner, painted on an opaque
        dark ground into an image that covers r's surroundings only; its pixel
        (0, 0) is the canvas's point origem. */
    struct Controles
    {
        juce::Image imagem;
        P origem;
    };

    Controles pintarControles (BoardView& canvas, const Slot& vaga, R r, bool destacado)
    {
        // Rounded down to whole pixels, so the shift of the drawing origin below is exact and
        // pixels line up with canvas points.
        const P origem (std::floor (r.getX()) - 30.0f, std::floor (r.getY()) - 10.0f);
        // Leaves room around the card for controls that stick out. For a card at (300, 150) of 100
        // by 150, the image is 162 by 206 and starts at (270, 140), which leaves 32 px on the
        // right and 46 px below.
        Controles c { juce::Image (juce::Image::ARGB, (int) r.getWidth() + 62, (int) r.getHeight() + 56, true), origem };
        juce::Graphics g (c.imagem);
        // With an opaque ground the stored pixels, which are premultiplied by alpha, hold the
        // plain colour, so their channels can be compared directly.
        g.fillAll (juce::Colour (0xff101010));
        g.setOrigin (juce::Point<int> ((int) -origem.x, (int) -origem.y));
        canvas.desenharFaixaControles (g, vaga, r, destacado);
        return c;
    }

    /** The smallest rectangle of canvas points whose pixels quer accepts; empty when there is none. */
    R pixelsOnde (const Controles& c, std::function<bool (juce::PixelARGB, juce::PixelARGB, P)> quer, const Controles* outro = nullptr)
    {
        // The loop takes its size from this image alone. A second image must therefore have the
        // same size and origin, which holds when both are painted for the same card rectangle.
        const juce::Image::BitmapData a (c.imagem, juce::Image::BitmapData::readOnly);
        std::unique_ptr<juce::Image::BitmapData> b;
        if (outro != nullptr)
            b = std::make_unique<juce::Image::BitmapData> (outro->imagem, juce::Image::BitmapData::readOnly);

        juce::Rectangle<int> caixa;
        bool algum = false;

        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                // Reading the bytes as PixelARGB relies on the ARGB format chosen when the image
                // was made. Without a second image, the condition receives the same pixel twice.
                const auto pa = *reinterpret_cast<const juce::PixelARGB*> (a.getPixelPointer (x, y));
                const auto pb = b != nullptr ? *reinterpret_cast<const juce::PixelARGB*> (b->getPixelPointer (x, y)) : pa;

                if (quer (pa, pb, c.origem + P ((float) x, (float) y)))
                {
                    const juce::Rectangle<int> px (x, y, 1, 1);
                    caixa = algum ? caixa.getUnion (px) : px;
                    algum = true;
                }
            }

        // Shifts the box from image pixels to canvas points: with the origin at (270, 140), pixels
        // (4, 2) and (9, 5) give a box at (274, 142), 6 wide and 4 high. With no match the result
        // is an empty rectangle at (0, 0), which the caller recognises by its centre.
        return algum ? caixa.toFloat() + c.origem : R();
    }

    /** Where two paintings of the same place differ. */
    R diferenca (const Controles& a, const Controles& b)
    {
        return pixelsOnde (a, [] (juce::PixelARGB pa, juce::PixelARGB pb, P) { return pa.getNativeARGB() != pb.getNativeARGB(); }, &b);
    }
}

// Derives the press points from the painting and not from the hit rectangles, so moving a control
// in one place but not in the other makes this test fail.
TEST (BoardViewMouse, CadaControleAtendeOndeEDesenhadoEmQualquerLargura)
{
    // Each control of a card's band (and its corners) is found where the
    // painting puts it, from the pixels that its own state changes, for every
    // card width from the narrowest the layout makes to 200 px; pointing there
    // must hover that control alone and a press must do that control's job.
    if (! palco::temTela())
        GTEST_SKIP() << "pop-up menus need a display";

    MouseTeste t (pedaisFixture, { "divisor", "ganho", "juncao" });
    ASSERT_TRUE (t.instalados);
    ASSERT_EQ (t.processador->caminhoDe (1), 0);
    auto& c = *t.canvas;
    const float aspecto = c.cartoes[1].aspecto;

    float alturaMinima = 0.0f;
    // Sixty cards in a 40 by 40 area push the layout down to the smallest card it will make, which
    // gives the sweep its lower end.
    const auto grade = c.calcularGrade (std::vector<float> (60, aspecto), R (0.0f, 0.0f, 40.0f, 40.0f), alturaMinima);
    ASSERT_FALSE (grade.empty());
    const float maisEstreito = grade.front().getWidth();
    ASSERT_GT (maisEstreito, 0.0f);
    ASSERT_LT (maisEstreito, 60.0f);

    // The names below follow this order, and the last entry gives the array size. The remove
    // corner must stay the last control, because pressing it takes away the slot that the other
    // controls' checks read.
    enum Controle { pisante, pisanteEsquerda, pisanteDireita, luz, selo, alca, menu, remover, nControles };
    const char* nomes[] = { "pisante", "esquerda do pisante", "direita do pisante", "luz do pisante",
                            "selo", "alca", "menu", "canto de remover" };

    for (float largura = std::floor (maisEstreito); largura <= 200.0f; largura += 1.0f)
    {
        // The sweep starts at the rounded-down width, so the first step is raised to the exact
        // minimum; later steps are whole pixels.
        const float w = juce::jmax (largura, maisEstreito);
        const R r (300.0f, 150.0f, w, w / aspecto);
        // Keeps the neighbours clear of the tested card: they cover x 20 to 220 and 700 to 900,
        // while the card spans at most 300 to 500. It is called again whenever a press may have
        // caused a new layout.
        const auto colocar = [&]
        {
            c.cartoes[0].atual = c.cartoes[0].alvo = R (20.0f, 150.0f, 200.0f, 250.0f);
            c.cartoes[1].atual = c.cartoes[1].alvo = r;
            c.cartoes[2].atual = c.cartoes[2].alvo = R (700.0f, 150.0f, 200.0f, 250.0f);
        };
        colocar();

        // Looked up again per width, because the previous round ended by removing the pedal and
        // adding it back.
        auto* ganho = t.vagaPorId ("ganho");
        ASSERT_NE (ganho, nullptr);
        ganho->ligado = false;
        ganho->caminho = 0;

        // The drawn places, from the painting alone.
        c.mouseExit (t.evento ({}, {}));
        const auto semDestaque = pintarControles (c, *ganho, r, false);
        P centros[nControles];

        const auto metal = pixelsOnde (semDestaque, [&] (juce::PixelARGB p, juce::PixelARGB, P onde)
        {
            // The switch's metal: bright and grey, unlike the dots, the badge and the dark light.
            return onde.y > r.getBottom() && p.getRed() >= 0xb0
                && std::abs (p.getRed() - p.getGreen()) < 6 && std::abs (p.getGreen() - p.getBlue()) < 6;
        });
        centros[pisante] = metal.getCentre();
        // Three tenths of the width to either side stays within the metal: on a 20 px switch that
        // is 6 px from the middle, with the edge at 10.
        centros[pisanteEsquerda] = metal.getCentre().translated (-0.3f * metal.getWidth(), 0.0f);
        centros[pisanteDireita] = metal.getCentre().translated (0.3f * metal.getWidth(), 0.0f);

        // From here on, one piece of state is changed, the band painted again and the state put
        // back. The pixels that differ are then the place of the control that shows it.
        ganho->ligado = true;
        centros[luz] = diferenca (semDestaque, pintarControles (c, *ganho, r, false)).getCentre();
        ganho->ligado = false;

        ganho->caminho = 1;
        centros[selo] = diferenca (semDestaque, pintarControles (c, *ganho, r, false)).getCentre();
        ganho->caminho = 0;

        // The handle, the menu button and the remove corner are compared on a highlighted card.
        // The reference is painted with the card already hovered, so a difference comes from the
        // one flag set after it.
        c.cartaoSobMouse = 1;
        const auto destacado = pintarControles (c, *ganho, r, true);
        c.sobreAlca = true;
        centros[alca] = diferenca (destacado, pintarControles (c, *ganho, r, true)).getCentre();
        c.sobreAlca = false;
        c.sobreMenu = true;
        centros[menu] = diferenca (destacado, pintarControles (c, *ganho, r, true)).getCentre();
        c.sobreMenu = false;
        c.sobreRemover = true;
        centros[remover] = diferenca (destacado, pintarControles (c, *ganho, r, true)).getCentre();
        c.sobreRemover = false;
        c.mouseExit (t.evento ({}, {}));

        for (int k = pisante; k <= remover; ++k)
        {
            SCOPED_TRACE (juce::String (w) + " px, " + nomes[k] + " at " + centros[k].toString());
            // The centre of an empty rectangle is (0, 0). The painted image begins at x = 270, so
            // a control that was found cannot give that point.
            if (centros[k].isOrigin())
            {
                ADD_FAILURE() << "not drawn";
                continue;
            }

            const auto p = centros[k];

            t.mover (p);
            EXPECT_EQ (c.cartaoSobMouse, 1);
            // Four of the points, including the light, belong to the footswitch and expect the
            // same response.
            const bool noPisante = k == pisante || k == pisanteEsquerda || k == pisanteDireita || k == luz;
            EXPECT_EQ (c.sobrePisante, noPisante);
            EXPECT_EQ (c.sobreAlca, k == alca);
            EXPECT_EQ (c.sobreMenu, k == menu);
            EXPECT_EQ (c.sobreRemover, k == remover);

            t.abertos.clear();
            c.mouseDown (t.evento (p, p));
            // Checked between press and release, because the release clears the pressed card.
            EXPECT_EQ (c.pressionouAlca && c.cartaoPressionado == 1, k == alca);
            c.mouseUp (t.evento (p, p));
            EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), k == menu);
            AmbienteTeste::bombearMensagens (k == menu ? 20 : 0);
            EXPECT_TRUE (t.abertos.empty());
            EXPECT_FALSE (c.arrastando);

            if (k == remover)
            {
                EXPECT_EQ (t.ordem(), ids ({ "divisor", "juncao" }));
                // Puts the pedal back in the middle for the next width. The old slot pointer is
                // not used after this.
                t.processador->adicionarPedal ("ganho", 1);
                ASSERT_EQ (t.ordem(), ids ({ "divisor", "ganho", "juncao" }));
                colocar();
                continue;
            }

            ASSERT_EQ (t.ordem(), ids ({ "divisor", "ganho", "juncao" }));
            // The pedal starts off, so it ends up on exactly when one of the footswitch points was
            // pressed.
            EXPECT_EQ (ganho->ligado.load(), noPisante);
            EXPECT_EQ (ganho->caminho.load(), k == selo ? 1 : 0);
            ganho->ligado = false;
            ganho->caminho = 0;
            colocar();    // a path change rebuilds the board and lays the cards out again
        }
    }
}
