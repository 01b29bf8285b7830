/*
 * Checks where the BoardView puts things: the fixed areas, the grid of pedal cards, the jacks, the
 * amplifier rectangles and the drawer's items. Areas and grid are first held to worked numbers;
 * later tests use calcularGrade itself to say where cards must stand. Each card has a current
 * place (atual) and a target (alvo): a layout sets targets, and the animation, run step by step or
 * by the message loop, brings the current places to them. Many tests write the drag state or
 * rectangles straight into the canvas and then call the one layout step under test, so nothing
 * else may lay it out in between.
 */
#include "stage/AjudaMouseBoard.h"

using palco::CanvasTeste;
using palco::esperarRetangulo;
using R = juce::Rectangle<float>;

namespace
{
    // One canvas size and state, with the rectangles calcularAreas must give. They are in canvas
    // pixels and are written out instead of computed, so they do not repeat the formulas under
    // test.
    struct CasoAreas
    {
        const char* nome;
        int largura, altura;
        bool comPedais;         // the catalogue has sheets, so the drawer has items
        bool segundoAmp;
        bool gavetaAberta;
        R biblioteca, palco, amps, vaga0, vaga1, pedais;
    };
}

TEST (BoardViewLayout, AreasFixasPeloTamanho)
{
    // In the first case the stage is 600 - 138 = 462 high. Slot 0 is 19 % of the 1240 px between
    // the side margins, 235.6, and 1.55 times as high, 365.18; the empty slot 1 is 46 wide and
    // 0.62 times as high as slot 0. With two amplifiers both slots get 17.1 % of 1240, 212.04. At
    // 800 px wide, 19 % of 760 would be 144.4, so the 170 px minimum applies.
    const CasoAreas casos[] = {
        { "aberta com itens, um amp", 1280, 600, true, false, true,
          { 0, 462, 1280, 138 }, { 0, 0, 1280, 462 }, { 966.4f, 14, 293.6f, 434 },
          { 966.4f, 82.82f, 235.6f, 365.18f }, { 1214, 221.5884f, 46, 226.4116f },
          { 20, 44.38f, 912.4f, 403.62f } },
        { "aberta com itens, dois amps", 1280, 600, true, true, true,
          { 0, 462, 1280, 138 }, { 0, 0, 1280, 462 }, { 823.92f, 14, 436.08f, 434 },
          { 823.92f, 119.338f, 212.04f, 328.662f }, { 1047.96f, 119.338f, 212.04f, 328.662f },
          { 20, 44.38f, 769.92f, 403.62f } },
        { "aberta sem itens, largura minima da vaga", 800, 400, false, false, true,
          { 0, 354, 800, 46 }, { 0, 0, 800, 354 }, { 552, 14, 228, 326 },
          { 552, 76.5f, 170, 263.5f }, { 734, 176.63f, 46, 163.37f },
          { 20, 36.82f, 498, 303.18f } },
        { "fechada, coluna cortada pela largura", 200, 300, false, false, false,
          { 0, 270, 200, 30 }, { 0, 0, 200, 270 }, { 20, 14, 160, 242 },
          { 20, 47.88f, 160, 208.12f }, { 180, 126.9656f, 0, 129.0344f },
          { 20, 30.94f, 0, 225.06f } },
        { "menor que a gaveta", 30, 20, true, false, true,
          { 0, 0, 30, 20 }, { 0, 0, 30, 0 }, { 20, 14, 0, 0 },
          { 20, 14, 0, 0 }, { 20, 14, 0, 0 }, { 20, 14, 0, 0 } },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        // The bundles of earlier cases would otherwise stay installed, and the cases without items
        // would find a filled drawer.
        AmbienteTeste::pastaPedaisUsuario().deleteRecursively();

        // Braced lists cannot be the operands of a conditional expression, so both choices need a
        // named list, which also keeps its elements alive through the constructor call.
        std::initializer_list<const char*> semFixtures {};
        std::initializer_list<const char*> comAmps { "Ganho", "AmpEsquerdo", "AmpDireito" };
        CanvasTeste t (caso.comPedais ? comAmps : semFixtures, {}, caso.largura, caso.altura);
        ASSERT_TRUE (t.instalados);

        if (caso.segundoAmp)
        {
            t.processador->definirAmp (1, "amp-direito");
            ASSERT_NE (t.processador->amps[1], nullptr);
        }

        EXPECT_EQ (t.canvas->itensBiblioteca.empty(), ! caso.comPedais);
        // The flag is set directly and only the areas are recomputed, so the result does not
        // depend on what opening or closing the drawer does besides.
        t.canvas->bibliotecaAberta = caso.gavetaAberta;
        t.canvas->calcularAreas();

        esperarRetangulo (t.canvas->areaBiblioteca, caso.biblioteca);
        esperarRetangulo (t.canvas->areaPalco, caso.palco);
        esperarRetangulo (t.canvas->areaAmps, caso.amps);
        esperarRetangulo (t.canvas->vagaAmp[0], caso.vaga0);
        esperarRetangulo (t.canvas->vagaAmp[1], caso.vaga1);
        esperarRetangulo (t.canvas->areaPedais, caso.pedais);

        // The buttons hang from the right edge, 8 px apart, and are not clamped: at a width of 30
        // the drawer button starts at x = -102.
        const auto W = (float) caso.largura, yGaveta = caso.biblioteca.getY();
        esperarRetangulo (t.canvas->botaoBiblioteca, { W - 132, yGaveta + 4, 120, 22 });
        esperarRetangulo (t.canvas->botaoAtualizar, { W - 260, yGaveta + 4, 120, 22 });
    }
}

TEST (BoardViewLayout, GradeEscolheAMaiorAlturaQueCabe)
{
    CanvasTeste t ({}, {});
    const auto& c = *t.canvas;

    // Three square cards in 500 x 400: one row needs h <= 144, two rows of two
    // and one fit up to h = 155, where the block fills the height exactly.
    float h = 0.0f;
    // At h = 155 the height is used up: two cards, two 34 px bands under them and 22 px between
    // the rows make 310 + 68 + 22 = 400. Across, 155 + 34 + 155 = 344 leaves margins of 78, and
    // the lone third card starts at (500 - 155) / 2 = 172.5.
    auto grade = c.calcularGrade ({ 1.0f, 1.0f, 1.0f }, { 0, 0, 500, 400 }, h);
    ASSERT_EQ (grade.size(), 3u);
    EXPECT_NEAR (h, 155.0f, 1.0e-3f);
    esperarRetangulo (grade[0], { 78, 0, 155, 155 }, 2.0e-3f);
    esperarRetangulo (grade[1], { 267, 0, 155, 155 }, 2.0e-3f);
    esperarRetangulo (grade[2], { 172.5f, 211, 155, 155 }, 2.0e-3f);

    std::vector<std::vector<int>> fileiras;
    EXPECT_TRUE (c.quebrarEmFileiras ({ 1.0f, 1.0f, 1.0f }, { 0, 0, 500, 400 }, h, fileiras));
    EXPECT_EQ (fileiras, (std::vector<std::vector<int>> { { 0, 1 }, { 2 } }));
    // Half a pixel more per card makes the two rows 401 high, one more than the area has.
    EXPECT_FALSE (c.quebrarEmFileiras ({ 1.0f, 1.0f, 1.0f }, { 0, 0, 500, 400 }, h + 0.5f, fileiras));

    struct Caso { const char* nome; std::vector<float> aspectos; R area; float altura; };
    // The first height is 200 less the 34 px band. The card of aspect 40 would be 12800 px wide at
    // 320, yet a card alone in its row is accepted at any width. The 80 squares need 14 rows of
    // six at h = 30, far more than 300 px: the floor wins over fitting.
    const Caso casos[] = {
        { "um cartao limitado pela altura", { 1.0f }, { 10, 20, 1000, 200 }, 166.0f },
        { "teto de 320", { 0.5f }, { 0, 0, 2000, 2000 }, 320.0f },
        { "largo demais fica sozinho na fileira", { 40.0f }, { 0, 0, 300, 400 }, 320.0f },
        { "piso de 30", std::vector<float> (80, 1.0f), { 0, 0, 400, 300 }, 30.0f },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        grade = c.calcularGrade (caso.aspectos, caso.area, h);
        ASSERT_EQ (grade.size(), caso.aspectos.size());
        EXPECT_NEAR (h, caso.altura, 1.0e-3f);

        // Rows are centred: the block's top and bottom margins match, and so do
        // each row's left and right margins.
        float topo = grade.front().getY(), fundo = grade.back().getBottom() + 34.0f;
        EXPECT_NEAR (topo - caso.area.getY(), caso.area.getBottom() - fundo, 1.0e-2f);

        for (size_t i = 0; i < grade.size();)
        {
            // Cards of one row share exactly the same y, so equality finds the last card of the
            // row.
            size_t fim = i;
            while (fim + 1 < grade.size() && grade[fim + 1].getY() == grade[i].getY())
                ++fim;

            EXPECT_NEAR (grade[i].getX() - caso.area.getX(), caso.area.getRight() - grade[fim].getRight(), 1.0e-2f);
            i = fim + 1;
        }
    }

    EXPECT_TRUE (c.calcularGrade ({}, { 0, 0, 500, 400 }, h).empty());
}

TEST (BoardViewLayout, CartoesEJaquesNoCanvas)
{
    CanvasTeste t ({ "Ganho", "Inversor", "Mono" }, { "ganho", "inversor", "mono" });
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    ASSERT_EQ (c.cartoes.size(), 3u);

    float h = 0.0f;
    // The fixture photos are 240 x 360. The grid is computed again from the same aspects and area,
    // so this test checks that the canvas uses calcularGrade, not the arithmetic itself.
    const auto grade = c.calcularGrade ({ 240.0f / 360.0f, 240.0f / 360.0f, 240.0f / 360.0f }, c.areaDaGrade(), h);
    EXPECT_FLOAT_EQ (c.alturaCartao, h);
    esperarRetangulo (c.areaDaGrade(), c.areaPedais.withTrimmedLeft (54).withTrimmedRight (54)
                                                   .withTrimmedTop (20).withTrimmedBottom (20));

    for (size_t i = 0; i < 3; ++i)
    {
        // A card is tied to its chain slot by address; refreshes rely on this to recognise a card
        // that moved.
        EXPECT_EQ (c.cartoes[i].vaga, t.processador->cadeia[i].get());
        EXPECT_TRUE (c.cartoes[i].foto.isValid());
        EXPECT_FLOAT_EQ (c.cartoes[i].aspecto, 240.0f / 360.0f);
        esperarRetangulo (c.cartoes[i].alvo, grade[i]);
        EXPECT_EQ (c.cartoes[i].atual, c.cartoes[i].alvo) << "a resize jumps";
    }

    // The frame jacks stand at the first card's input and the last card's output.
    EXPECT_FLOAT_EQ (c.jaqueEntrada.getCentreY(), BoardView::pontoEntradaCartao (grade.front()).y);
    EXPECT_FLOAT_EQ (c.jaqueSaida.getCentreY(), BoardView::pontoSaidaCartao (grade.back()).y);
    EXPECT_FLOAT_EQ (c.jaqueEntrada.getX(), c.areaPedais.getX() + 4);
    EXPECT_FLOAT_EQ (c.jaqueSaida.getRight(), c.areaPedais.getRight() - 4);
}

TEST (BoardViewLayout, QuadroVazioGuardaAAlturaEBaixaOsJaques)
{
    CanvasTeste t ({ "Ganho" }, {});
    auto& c = *t.canvas;
    EXPECT_TRUE (c.cartoes.empty());
    EXPECT_FLOAT_EQ (c.alturaCartao, 120.0f);
    EXPECT_FLOAT_EQ (c.jaqueEntrada.getCentreY(), c.areaPedais.getBottom() - 70);
    EXPECT_FLOAT_EQ (c.jaqueSaida.getCentreY(), c.areaPedais.getBottom() - 70);

    // A library pedal dragged over the empty board opens the hole alone, and
    // the jacks follow it.
    const auto* ficha = c.itensBiblioteca[0].ficha;
    // The hole opens only for pedals, so an amplifier here would make the rest of the test
    // meaningless.
    ASSERT_FALSE (ficha->ehAmp);
    c.arrastando = true;
    c.fichaArrastada = ficha;
    c.aspectoArrastado = 0.5f;
    // Past the end of an empty chain on purpose: the hole must still become the only entry of the
    // grid.
    c.indiceSoltura = 3;
    c.posicionarCartoes (true);

    float h = 0.0f;
    const auto buraco = c.calcularGrade ({ 0.5f }, c.areaDaGrade(), h)[0];
    EXPECT_FLOAT_EQ (c.alturaCartao, h);
    // The hole is first and last at once, so both jacks stand at the same height, 30 % down from
    // its top.
    EXPECT_FLOAT_EQ (c.jaqueEntrada.getCentreY(), buraco.getY() + 0.3f * buraco.getHeight());
    EXPECT_FLOAT_EQ (c.jaqueSaida.getCentreY(), buraco.getY() + 0.3f * buraco.getHeight());
}

TEST (BoardViewLayout, ArrastoAbreBuracoSoParaPedal)
{
    CanvasTeste t ({ "Ganho", "Inversor", "Mono", "AmpEsquerdo" }, { "ganho", "inversor" });
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    const float a = 240.0f / 360.0f;
    const auto area = c.areaDaGrade();
    float h = 0.0f;

    const FichaPedal* pedal = t.processador->catalogo.encontrar ("mono");
    const FichaPedal* amp = t.processador->catalogo.encontrar ("amp-esquerdo");
    ASSERT_NE (pedal, nullptr);
    ASSERT_NE (amp, nullptr);

    struct Caso
    {
        const char* nome;
        // A drag comes either from the chain (card index, no sheet) or from the drawer (-1 and a
        // sheet). soltura is the drop position counted without the dragged card, or -1 for none.
        int arrastado; const FichaPedal* ficha; int soltura; bool sobreGaveta;
        std::vector<float> aspectos;    // expected layout list
        std::vector<int> donos;         // card of each entry, -1 for the hole
    };

    // In the second case card 0 is in the air, so the list is card 1 alone; dropping at 1 puts the
    // hole after it, giving { a, 1.3 }.
    const Caso casos[] = {
        { "cartao arrastado sai e os outros fecham", 0, nullptr, -1, false, { a }, { 1 } },
        { "cartao arrastado abre buraco", 0, nullptr, 1, false, { a, 1.3f }, { 1, -1 } },
        { "sobre a gaveta nao abre buraco", 0, nullptr, 0, true, { a }, { 1 } },
        { "pedal da biblioteca abre buraco na frente", -1, pedal, 0, false, { 1.3f, a, a }, { -1, 0, 1 } },
        { "amplificador nao abre buraco", -1, amp, 0, false, { a, a }, { 0, 1 } },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        // Each case writes all of the drag state, so nothing carries over from the case before.
        c.indiceArrastado = caso.arrastado;
        c.fichaArrastada = caso.ficha;
        c.indiceSoltura = caso.soltura;
        c.sobreBiblioteca = caso.sobreGaveta;
        // Unlike the cards' aspect of about 0.67, so a hole at the wrong position shifts the
        // expected grid.
        c.aspectoArrastado = 1.3f;
        c.posicionarCartoes (false);

        const auto grade = c.calcularGrade (caso.aspectos, area, h);
        EXPECT_FLOAT_EQ (c.alturaCartao, h);

        // donos must have one entry per aspect. The dragged card appears in none of them, so its
        // target is not checked.
        for (size_t k = 0; k < grade.size(); ++k)
            if (caso.donos[k] >= 0)
                esperarRetangulo (c.cartoes[(size_t) caso.donos[k]].alvo, grade[k]);
    }
}

TEST (BoardViewLayout, AnimacaoChegaAoAlvo)
{
    CanvasTeste t ({ "Ganho", "Inversor", "Mono" }, { "ganho", "inversor" });
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    for (auto& cartao : c.cartoes)
        EXPECT_EQ (cartao.atual, cartao.alvo) << "the first layout runs with a zero size, then resized jumps";

    // Moving a pedal animates both cards from their old places.
    const auto antes0 = c.cartoes[0].atual, antes1 = c.cartoes[1].atual;
    t.processador->moverPedal (1, 0);
    c.atualizar();
    ASSERT_EQ (c.cartoes.size(), 2u);
    EXPECT_EQ (c.cartoes[0].vaga, t.processador->cadeia[0].get());
    EXPECT_EQ (c.cartoes[0].atual, antes1);
    EXPECT_EQ (c.cartoes[1].atual, antes0);
    esperarRetangulo (c.cartoes[0].alvo, antes0);
    EXPECT_TRUE (c.animando());

    // The first step covers 28 % of the way.
    const auto d = c.cartoes[0].alvo.getX() - c.cartoes[0].atual.getX();
    ASSERT_TRUE (c.passoAnimacao());
    EXPECT_NEAR (c.cartoes[0].atual.getX(), antes1.getX() + 0.28f * d, 1.0e-3f);

    const int passos = t.animarAteParar();
    // After five steps 0.72 to the fifth power, about 19 % of the way, is still left, so a glide
    // that ends sooner would have jumped.
    EXPECT_GT (passos, 5);
    for (auto& cartao : c.cartoes)
        EXPECT_EQ (cartao.atual, cartao.alvo);

    // A pedal that has just been added shows at its place at once; the others glide.
    t.processador->adicionarPedal ("mono", 0);
    c.atualizar();
    ASSERT_EQ (c.cartoes.size(), 3u);
    EXPECT_EQ (c.cartoes[0].atual, c.cartoes[0].alvo);
    EXPECT_NE (c.cartoes[1].atual, c.cartoes[1].alvo);

    // A resize never animates.
    c.setSize (1000, 700);
    for (auto& cartao : c.cartoes)
        EXPECT_EQ (cartao.atual, cartao.alvo);

    // The timer stops itself: an empty chain stops at the next tick.
    t.processador->removerPedal (0);
    t.processador->removerPedal (0);
    t.processador->removerPedal (0);
    c.atualizar();
    EXPECT_TRUE (c.cartoes.empty());
    EXPECT_TRUE (c.animando());
    // The timer is still running right after the refresh, and it stops only when the message loop
    // delivers a tick, hence the wait of up to a second.
    EXPECT_TRUE (AmbienteTeste::esperarAte ([&] { return ! c.animando(); }, 1000));
}

TEST (BoardViewLayout, AtualizarReconciliaPorVaga)
{
    CanvasTeste t ({ "Ganho", "Inversor", "Mono", "AmpEsquerdo", "AmpDireito" }, { "ganho", "inversor" });
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;
    t.processador->definirAmp (0, "amp-esquerdo");

    // The drawer: pedals off the board, then every amplifier, also one in use.
    c.atualizar();
    const auto& amps = t.processador->catalogo.amps;
    ASSERT_EQ (amps.size(), 2);
    ASSERT_EQ (c.itensBiblioteca.size(), 3u);
    EXPECT_EQ (c.itensBiblioteca[0].ficha->id, "mono");
    EXPECT_EQ (c.itensBiblioteca[1].ficha, &amps.getReference (0));
    EXPECT_EQ (c.itensBiblioteca[2].ficha, &amps.getReference (1));
    for (auto& item : c.itensBiblioteca)
        EXPECT_TRUE (item.area.isEmpty());

    // A refresh keeps the photo cache.
    juce::Image cache (juce::Image::ARGB, 7, 9, true);
    c.cartoes[1].fotoEmCache = cache;
    // The marked card moves from index 1 to 0, so its cache survives only if cards are matched by
    // chain slot and not by position.
    t.processador->removerPedal (0);
    c.atualizar();
    ASSERT_EQ (c.cartoes.size(), 1u);
    EXPECT_EQ (c.cartoes[0].fotoEmCache, cache);

    // A pedal whose sheet left the catalogue keeps the photo it had; one never
    // seen with a sheet has none and the default aspect.
    const auto foto = c.cartoes[0].foto;
    ASSERT_TRUE (foto.isValid());
    t.processador->adicionarPedal ("sumiu", 1);
    // Drawer items point into the catalogue, so the refresh must come straight after the clearing,
    // before anything reads those sheets.
    t.processador->catalogo.pedais.clear();
    c.atualizar();
    ASSERT_EQ (c.cartoes.size(), 2u);
    EXPECT_EQ (c.cartoes[0].foto, foto);
    EXPECT_FLOAT_EQ (c.cartoes[0].aspecto, 240.0f / 360.0f);
    EXPECT_FALSE (c.cartoes[1].foto.isValid());
    EXPECT_FLOAT_EQ (c.cartoes[1].aspecto, 0.8f);
    // With no pedal sheets left, the drawer holds just the two amplifiers.
    EXPECT_EQ (c.itensBiblioteca.size(), 2u);
}

TEST (BoardViewLayout, RetangulosDosAmps)
{
    CanvasTeste t ({ "AmpEsquerdo", "AmpDireito" }, {});
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;

    // Both slots empty: slot 0's jack near its top-left, slot 1's at its top centre.
    {
        const auto v0 = c.vagaAmp[0], v1 = c.vagaAmp[1];
        // The free strip at the top of slot 0, never negative. For a slot 300 px high it is 108 -
        // 12 = 96, and the jack's centre sits 6 + 48 = 54 px below the slot's top.
        const auto folga = juce::jmax (0.36f * v0.getHeight() - 12.0f, 0.0f);
        esperarRetangulo (c.jaqueAmp[0], { v0.getX() + 0.03f * v0.getWidth() + 14, v0.getY() + 6 + folga / 2 - 5, 10, 10 });
        esperarRetangulo (c.jaqueAmp[1], { v1.getCentreX() - 5, v1.getY() + 21, 10, 10 });
        EXPECT_TRUE (c.fotoAmp[0].isEmpty());
        EXPECT_TRUE (c.pisanteAmp[0].isEmpty());
        EXPECT_TRUE (c.pisanteAmp[1].isEmpty());
    }

    // An amplifier with its photo (420 x 260) rests 38 px above the slot's bottom.
    t.processador->definirAmp (0, "amp-esquerdo");
    ASSERT_NE (t.processador->amps[0], nullptr);
    ASSERT_NE (t.processador->amps[0]->plugin, nullptr) << t.processador->amps[0]->erro;
    c.atualizar();

    const auto v = c.vagaAmp[0];
    const float p = 420.0f / 260.0f;
    const float livre = v.getHeight() - 38.0f;
    // The photo takes the slot's full width, and is narrowed only if it would then be higher than
    // the free part. A slot of 235.6 x 365.18 leaves 327.18; the photo is 145.85 high, so it keeps
    // the width and starts 181.33 px down.
    float pw = v.getWidth(), ph = pw / p;
    if (ph > livre) { ph = livre; pw = livre * p; }

    const R foto (v.getCentreX() - pw / 2, v.getY() + livre - ph, pw, ph);
    esperarRetangulo (c.fotoAmp[0], foto);
    esperarRetangulo (c.jaqueAmp[0], { foto.getX() + 0.08f * pw - 5, foto.getY() + 0.55f * ph - 5, 10, 10 });
    // The footswitch ends 2 px above the slot's bottom, inside the 38 px the photo leaves free, so
    // the two never overlap.
    esperarRetangulo (c.pisanteAmp[0], { v.getCentreX() - 18, v.getBottom() - 28, 40, 26 });

    // An amplifier whose plug-in could not be made has a footswitch but no photo.
    t.processador->amps[0]->plugin.reset();
    // posicionarCartoes places the amplifier rectangles too, so it is enough here; the jack
    // returns to the spot it has in an empty slot.
    c.posicionarCartoes (false);
    EXPECT_TRUE (c.fotoAmp[0].isEmpty());
    EXPECT_FALSE (c.pisanteAmp[0].isEmpty());
    EXPECT_FLOAT_EQ (c.jaqueAmp[0].getX(), v.getX() + 0.03f * v.getWidth() + 14);
}

TEST (BoardViewLayout, ToquesNosCartoesENaGaveta)
{
    CanvasTeste t ({ "Ganho", "Inversor" }, { "ganho", "inversor" });
    ASSERT_TRUE (t.instalados);
    auto& c = *t.canvas;

    // Two overlapping cards: the one drawn last wins; the control band counts.
    c.cartoes[0].atual = { 100, 100, 80, 120 };
    // Hits are tested against the current places, where the cards are drawn, so writing atual is
    // enough and the targets do not matter.
    c.cartoes[1].atual = { 150, 100, 80, 120 };

    struct Caso { float x, y; int esperado; int arrastado; };
    const Caso casos[] = {
        { 100, 100, 0, -1 },
        { 99.9f, 150, -1, -1 },
        { 160, 150, 1, -1 },
        { 160, 150, 0, 1 },     // the dragged card is skipped
        { 120, 253.9f, 0, -1 }, // in the 34 px band under the card
        { 120, 254, -1, -1 },
        { 229.9f, 110, 1, -1 },
        { 230, 110, -1, -1 },
    };

    for (const auto& caso : casos)
    {
        c.indiceArrastado = caso.arrastado;
        EXPECT_EQ (c.cartaoNoPonto ({ caso.x, caso.y }), caso.esperado) << caso.x << ", " << caso.y;
    }

    c.indiceArrastado = -1;

    // Drawer items count only inside the item band, 30 px below the drawer's top.
    ASSERT_EQ (c.itensBiblioteca.size(), 0u);
    c.areaBiblioteca = { 0, 400, 1280, 138 };
    // The hit test needs only the rectangles, so the sheets can be null. The items overlap between
    // x = 50 and 110: at 60 the first in the list wins, unlike the cards, where the last one does.
    c.itensBiblioteca.push_back ({ nullptr, { 10, c.areaBiblioteca.getY() + 10, 100, 100 } });
    c.itensBiblioteca.push_back ({ nullptr, { 50, c.areaBiblioteca.getY() + 40, 100, 80 } });
    const auto topo = c.areaBiblioteca.getY();
    EXPECT_EQ (c.itemBibliotecaNoPonto ({ 20, topo + 29.9f }), -1);
    EXPECT_EQ (c.itemBibliotecaNoPonto ({ 20, topo + 30 }), 0);
    EXPECT_EQ (c.itemBibliotecaNoPonto ({ 60, topo + 50 }), 0);
    EXPECT_EQ (c.itemBibliotecaNoPonto ({ 130, topo + 50 }), 1);
    EXPECT_EQ (c.itemBibliotecaNoPonto ({ 160, topo + 50 }), -1);

    // The dragged card is 4 % larger and keeps the grabbed point under the pointer.
    c.alturaCartao = 100;
    c.aspectoArrastado = 0.5f;
    c.pega = { 10, 20 };
    c.pontoArrasto = { 300, 200 };
    // 100 x 1.04 = 104 high and half of that wide. The grabbed point scales along: 300 - 10 x 1.04
    // = 289.6 and 200 - 20 x 1.04 = 179.2.
    esperarRetangulo (c.retanguloArrastado(), { 289.6f, 179.2f, 52, 104 });
}

TEST (BoardViewLayout, CartoesDeslizamDuranteRajadasDeEventos)
{
    // A drag sends a layout every mouse event and a stream of board changes
    // sends one per change: with those 8 ms apart, closer than the animation's
    // 16 ms step, the cards must still glide on through the message loop.
    struct Caso
    {
        const char* nome;
        // preparar sets the cards moving; evento then sends the n-th event of the burst.
        std::function<void (palco::MouseTeste&)> preparar;
        std::function<void (palco::MouseTeste&, int)> evento;
    };

    const Caso casos[] = {
        { "arrasto",
          [] (palco::MouseTeste& t)
          {
              const auto de = t.cartao (0).getCentre();
              // The drag must stay open, because the events that follow continue it with
              // mouseDrag.
              t.arrastar (de, t.cartao (2).getCentre(), false);
          },
          [] (palco::MouseTeste& t, int n)
          {
              const auto de = t.canvas->pontoArrasto;
              // One pixel right, then one left: each event is a real movement, but the pointer
              // stays about where it is and so does the drop position.
              t.canvas->mouseDrag (t.evento (de.translated (n % 2 == 0 ? 1.0f : -1.0f, 0.0f), t.canvas->cartoes[0].alvo.getCentre()));
          } },
        { "atualizar",
          [] (palco::MouseTeste& t)
          {
              // Puts card 1 about 134 px from its target, so the refresh has a distance to
              // animate.
              t.canvas->cartoes[1].atual.translate (120.0f, 60.0f);
              t.canvas->atualizar();
          },
          [] (palco::MouseTeste& t, int) { t.canvas->atualizar(); } },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        palco::MouseTeste t ({ "Ganho", "Inversor", "Mono" }, { "ganho", "inversor", "mono" });
        ASSERT_TRUE (t.instalados);
        caso.preparar (t);

        const auto distancia = [&t] (size_t i)
        {
            const auto& c = t.canvas->cartoes[i];
            return c.atual.getPosition().getDistanceFrom (c.alvo.getPosition());
        };

        // Card 1 is watched because card 0 is the one in the air in the drag case.
        const float antes = distancia (1);
        ASSERT_GT (antes, 20.0f) << "the card has somewhere to go";

        // About 240 ms in all, room for some 15 steps of 16 ms. Three steps already bring the
        // distance to 37 %, so the limit of half tolerates a slow timer. A layout that restarted
        // the timer on every event would keep pushing the tick away, and the card would not move.
        for (int n = 0; n < 30; ++n)
        {
            AmbienteTeste::bombearMensagens (8);
            caso.evento (t, n);
        }

        EXPECT_LT (distancia (1), 0.5f * antes) << "still " << distancia (1) << " px from its place";
    }
}
