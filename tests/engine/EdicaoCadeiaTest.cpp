// Chain edits over the fixture catalogue: what each edit leaves on the chain, in
// the amplifier slots and in the remembered settings, and how often each
// listener hears of it. A refused edit changes nothing and notifies nobody.

#include "EdicaoTeste.h"

namespace
{
    using Edicao = std::function<void (CorvanaProcessor&)>;

    // One row of the table. Rows are filled by position, so a new field must go last or get a
    // value in every row. A row with zero avisos is a refusal, and the test then also compares
    // slot addresses.
    struct CasoEdicao
    {
        const char* nome;
        Edicao montar;                  // the board before the edit (not counted)
        Edicao editar;                  // the edit under test
        edicao::Lista cadeia;         // chain identifiers afterwards
        edicao::Lista amps;            // amplifier slots 0 and 1 afterwards ("" = empty)
        edicao::Lista chaves;          // remembered-settings keys afterwards
        int avisos;                     // boardMudou calls
        int removidas;                  // vagaRemovida calls
    };

    // The position 1000 is past the end of these short chains and is brought back to the end, so
    // the identifiers land in the order given. The list is captured by copy because the returned
    // step runs after this call has ended.
    Edicao cadeia (edicao::Lista ids)
    {
        return [ids] (CorvanaProcessor& p)
        {
            for (auto& id : ids)
                p.adicionarPedal (id, 1000);
        };
    }

    Edicao emSequencia (Edicao a, Edicao b)
    {
        return [a, b] (CorvanaProcessor& p) { a (p); b (p); };
    }

    const edicao::Lista semAmps { "", "" };

    std::vector<CasoEdicao> casos()
    {
        const auto tres = cadeia ({ "ganho", "inversor", "atraso-64" });

        // Positions are brought into the chain's range before a move is judged. In a chain of
        // three, moverPedal (0, 100) becomes 0 to 2 and moves the pedal, while moverPedal (2, 7)
        // becomes 2 to 2 and is refused as no change. The target is the index in the finished
        // chain, so moving 0 to 1 swaps the first two. A source index is not adjusted: 3 or -1 is
        // refused. A remove followed by an add gives two avisos but one removal, and the entry
        // leaves the store when the pedal returns.
        return {
            // adicionarPedal
            { "AdicionaNoFim", cadeia ({ "ganho" }), [] (auto& p) { p.adicionarPedal ("inversor", 99); },
              { "ganho", "inversor" }, semAmps, {}, 1, 0 },
            { "AdicionaNaFrenteComPosicaoNegativa", cadeia ({ "ganho", "inversor" }), [] (auto& p) { p.adicionarPedal ("atraso-64", -5); },
              { "atraso-64", "ganho", "inversor" }, semAmps, {}, 1, 0 },
            { "AdicionaNoMeio", cadeia ({ "ganho", "inversor" }), [] (auto& p) { p.adicionarPedal ("atraso-64", 1); },
              { "ganho", "atraso-64", "inversor" }, semAmps, {}, 1, 0 },
            { "RecusaDuplicado", cadeia ({ "ganho", "inversor" }), [] (auto& p) { p.adicionarPedal ("ganho", 0); },
              { "ganho", "inversor" }, semAmps, {}, 0, 0 },
            { "RecusaAmpNaCadeia", cadeia ({ "ganho" }), [] (auto& p) { p.adicionarPedal ("amp-esquerdo", 0); },
              { "ganho" }, semAmps, {}, 0, 0 },
            { "AceitaIdDesconhecido", cadeia ({ "ganho" }), [] (auto& p) { p.adicionarPedal ("nao-instalado", 1); },
              { "ganho", "nao-instalado" }, semAmps, {}, 1, 0 },
            { "IdsDiferemPorCaixa", cadeia ({ "ganho" }), [] (auto& p) { p.adicionarPedal ("Ganho", 0); },
              { "Ganho", "ganho" }, semAmps, {}, 1, 0 },

            // removerPedal
            { "RemoveGuardaAjustes", cadeia ({ "ganho", "inversor" }), [] (auto& p) { p.removerPedal (0); },
              { "inversor" }, semAmps, { "ganho" }, 1, 1 },
            { "RemoveDesconhecidoGuardaSeuBloco", cadeia ({ "nao-instalado" }), [] (auto& p) { p.removerPedal (0); },
              {}, semAmps, { "nao-instalado" }, 1, 1 },
            { "RemoverIndiceNegativoRecusa", cadeia ({ "ganho" }), [] (auto& p) { p.removerPedal (-1); },
              { "ganho" }, semAmps, {}, 0, 0 },
            { "RemoverIndiceNRecusa", cadeia ({ "ganho" }), [] (auto& p) { p.removerPedal (1); },
              { "ganho" }, semAmps, {}, 0, 0 },
            { "RemoveEVoltaTiraDaGaveta", cadeia ({ "ganho", "inversor" }),
              [] (auto& p) { p.removerPedal (0); p.adicionarPedal ("ganho", 5); },
              { "inversor", "ganho" }, semAmps, {}, 2, 1 },

            // moverPedal
            { "MoveParaOFim", tres, [] (auto& p) { p.moverPedal (0, 100); },
              { "inversor", "atraso-64", "ganho" }, semAmps, {}, 1, 0 },
            { "MoveParaAFrente", tres, [] (auto& p) { p.moverPedal (2, -4); },
              { "atraso-64", "ganho", "inversor" }, semAmps, {}, 1, 0 },
            { "MoveUmPasso", tres, [] (auto& p) { p.moverPedal (0, 1); },
              { "inversor", "ganho", "atraso-64" }, semAmps, {}, 1, 0 },
            { "MoverUltimoAlemDoFimRecusa", tres, [] (auto& p) { p.moverPedal (2, 7); },
              { "ganho", "inversor", "atraso-64" }, semAmps, {}, 0, 0 },
            { "MoverParaOMesmoLugarRecusa", tres, [] (auto& p) { p.moverPedal (1, 1); },
              { "ganho", "inversor", "atraso-64" }, semAmps, {}, 0, 0 },
            { "MoverIndiceForaRecusa", tres, [] (auto& p) { p.moverPedal (3, 0); p.moverPedal (-1, 0); },
              { "ganho", "inversor", "atraso-64" }, semAmps, {}, 0, 0 },

            // definirCaminho
            { "CaminhoForaDaCadeiaRecusa", tres, [] (auto& p) { p.definirCaminho (3, 1); p.definirCaminho (-1, 1); },
              { "ganho", "inversor", "atraso-64" }, semAmps, {}, 0, 0 },
            { "CaminhoAvisaMesmoSemMudar", tres, [] (auto& p) { p.definirCaminho (0, 0); },
              { "ganho", "inversor", "atraso-64" }, semAmps, {}, 1, 0 },

            // definirAmp
            { "AmpEmSlotVazio", {}, [] (auto& p) { p.definirAmp (0, "amp-esquerdo"); },
              {}, { "amp-esquerdo", "" }, {}, 1, 0 },
            { "AmpSozinhoNoSlot1", {}, [] (auto& p) { p.definirAmp (1, "amp-direito"); },
              {}, { "", "amp-direito" }, {}, 1, 0 },
            { "AmpTrocadoGuardaOAnterior", [] (auto& p) { p.definirAmp (0, "amp-esquerdo"); },
              [] (auto& p) { p.definirAmp (0, "amp-direito"); },
              {}, { "amp-direito", "" }, { "amp-esquerdo" }, 1, 1 },
            { "AmpSlot1EsvaziadoGuardaComSufixo", [] (auto& p) { p.definirAmp (1, "amp-esquerdo"); },
              [] (auto& p) { p.definirAmp (1, ""); },
              {}, semAmps, { "amp-esquerdo#2" }, 1, 1 },
            { "AmpMesmoIdRecusa", [] (auto& p) { p.definirAmp (0, "amp-esquerdo"); },
              [] (auto& p) { p.definirAmp (0, "amp-esquerdo"); },
              {}, { "amp-esquerdo", "" }, {}, 0, 0 },
            { "AmpSlotInexistenteRecusa", {}, [] (auto& p) { p.definirAmp (2, "amp-esquerdo"); p.definirAmp (-1, "amp-esquerdo"); },
              {}, semAmps, {}, 0, 0 },
            { "AmpComPedalRecusa", [] (auto& p) { p.definirAmp (0, "amp-esquerdo"); },
              [] (auto& p) { p.definirAmp (0, "ganho"); },
              {}, { "amp-esquerdo", "" }, {}, 0, 0 },
            { "AmpSemFichaRecusa", {}, [] (auto& p) { p.definirAmp (0, "nao-instalado"); },
              {}, semAmps, {}, 0, 0 },
            { "EsvaziarSlotVazioSoAvisa", {}, [] (auto& p) { p.definirAmp (0, ""); },
              {}, semAmps, {}, 1, 0 },

            // reescanearPedais with nothing missing leaves the board as it is
            { "ReescanSemFaltasSoAvisa", emSequencia (tres, [] (auto& p) { p.definirAmp (1, "amp-direito"); }),
              [] (auto& p) { p.reescanearPedais(); },
              { "ganho", "inversor", "atraso-64" }, { "", "amp-direito" }, {}, 1, 0 },
        };
    }

    class EdicaoCadeia : public ::testing::TestWithParam<CasoEdicao> {};
}

// Runs one row: build, attach the listener, edit, detach, then compare. After the row's own values
// come rules checked for every row: the render list mirrors the board, and a slot has a plug-in
// exactly when the catalogue has its sheet.
TEST_P (EdicaoCadeia, CadeiaGavetaEAvisos)
{
    const auto& caso = GetParam();
    // The bundles must be in place before p is created, because nothing here rescans the folder
    // before the set-up adds its pedals.
    edicao::instalar();
    CorvanaProcessor p;
    ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 64));

    // Rows written with {} hold an empty std::function, and calling one would throw
    // std::bad_function_call.
    if (caso.montar)
        caso.montar (p);

    // Addresses are taken after the set-up and are only compared later, not followed, since an
    // edit may have destroyed some of these slots.
    std::vector<const Slot*> antes;

    for (auto& vaga : p.cadeia)
        antes.push_back (vaga.get());

    // Attached after montar, so set-up notifications are not counted. It is declared after p and
    // so destroyed before it; it must be detached first, or p would be left with a dangling
    // pointer.
    edicao::Registro registro;
    p.ouvintes.add (&registro);
    caso.editar (p);
    p.ouvintes.remove (&registro);

    EXPECT_EQ (edicao::idsDaCadeia (p), caso.cadeia);
    EXPECT_EQ (edicao::idAmp (p, 0), caso.amps[0]);
    EXPECT_EQ (edicao::idAmp (p, 1), caso.amps[1]);
    EXPECT_EQ (edicao::chavesDaGaveta (p), caso.chaves);
    EXPECT_EQ (registro.avisos, caso.avisos);
    EXPECT_EQ ((int) registro.removidas.size(), caso.removidas);

    // A refused edit leaves the very same slots in place.
    if (caso.avisos == 0)
    {
        for (size_t i = 0; i < antes.size() && i < p.cadeia.size(); ++i)
            EXPECT_EQ (p.cadeia[i].get(), antes[i]);
    }

    // Whatever happened, the audio thread renders exactly the board.
    ASSERT_EQ (p.listaRender.passos.size(), p.cadeia.size());

    for (size_t i = 0; i < p.cadeia.size(); ++i)
        EXPECT_EQ (p.listaRender.passos[i], p.cadeia[i].get());

    EXPECT_EQ (p.listaRender.ampL, p.amps[0].get());
    EXPECT_EQ (p.listaRender.ampR, p.amps[1].get());

    // Every pedal of the catalogue on the board is hosted; the unknown one is not.
    for (auto& vaga : p.cadeia)
    {
        SCOPED_TRACE (vaga->id.toStdString());
        const bool conhecido = p.catalogo.encontrar (vaga->id) != nullptr;
        EXPECT_EQ (vaga->plugin != nullptr, conhecido);

        // A pedal without a sheet is not an error: its identifier serves as the name and erro
        // stays empty. An error text belongs to a bundle that is in the catalogue but cannot be
        // opened.
        if (! conhecido)
        {
            EXPECT_EQ (vaga->nome, vaga->id);
            EXPECT_TRUE (vaga->erro.isEmpty());
        }
    }
}

// nome becomes the last part of the test name, so it must be unique in the table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (Tabela, EdicaoCadeia, ::testing::ValuesIn (casos()),
                          [] (const auto& caso) { return std::string (caso.param.nome); });

TEST (EdicaoCadeia, CaminhoGuardadoFicaEntreZeroEUm)
{
    edicao::instalar();
    CorvanaProcessor p;
    p.adicionarPedal ("ganho", 0);

    // From the second pair on, each expected value differs from the one stored before it (1, 0, 1,
    // 0), so a call that stored nothing would be caught. The first std::pair is spelled out to
    // give the list its element type.
    for (auto [pedido, guardado] : { std::pair { 5, 1 }, { -3, 0 }, { 1, 1 }, { 0, 0 } })
    {
        SCOPED_TRACE (pedido);
        p.definirCaminho (0, pedido);
        EXPECT_EQ (p.cadeia[0]->caminho.load(), guardado);
    }
}

// caminhoDe works out the effective path from the slot's place in the chain, while caminho only
// holds the request. In these rows a slot has a path only after a divisor with no juncao in
// between; otherwise, and for the divisor and juncao themselves, the answer is -1.
TEST (EdicaoCadeia, CaminhoDeSegueODivisorAnterior)
{
    struct Caso
    {
        const char* nome;
        juce::StringArray ids;
        std::vector<int> caminhos;   // path stored into each slot
        std::vector<int> esperado;   // caminhoDe of each slot
    };

    // In the first row the last pedal has path 1 stored, yet the result is -1 because the juncao
    // before it has closed the split. In the sixth, ganho also stores 1 but stands before the
    // divisor. The table is local, so its juce::StringArray members are gone before JUCE's leak
    // detector reports.
    const Caso casos[] = {
        { "DivisorPedalJuncaoPedal", { "divisor", "ganho", "juncao", "inversor" }, { 0, 1, 0, 1 }, { -1, 1, -1, -1 } },
        { "DivisorSemJuncaoAindaAbre", { "divisor", "ganho" }, { 0, 1 }, { -1, 1 } },
        { "CaminhoAPorPadrao", { "divisor", "ganho", "inversor" }, { 0, 0, 1 }, { -1, 0, 1 } },
        { "SemDivisor", { "ganho", "inversor" }, { 1, 1 }, { -1, -1 } },
        { "JuncaoSemDivisor", { "juncao", "ganho" }, { 0, 1 }, { -1, -1 } },
        { "PedalAntesDoDivisor", { "ganho", "divisor", "inversor" }, { 1, 0, 1 }, { -1, -1, 1 } },
    };

    edicao::instalar();

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        CorvanaProcessor p;

        for (int i = 0; i < caso.ids.size(); ++i)
        {
            p.adicionarPedal (caso.ids[i], i);
            p.definirCaminho (i, caso.caminhos[(size_t) i]);
        }

        ASSERT_EQ (p.cadeia.size(), caso.esperado.size());

        for (int i = 0; i < caso.ids.size(); ++i)
            EXPECT_EQ (p.caminhoDe (i), caso.esperado[(size_t) i]) << "slot " << i;

        // Both neighbours of the valid range, -1 and the chain length, give the same -1 as a slot
        // without a path.
        EXPECT_EQ (p.caminhoDe (-1), -1);
        EXPECT_EQ (p.caminhoDe (caso.ids.size()), -1);
    }
}

// The board holds one known pedal, one without a sheet and one amplifier, so each query has
// something to leave out or to keep.
TEST (EdicaoCadeia, ConsultasDoPalco)
{
    edicao::instalar();
    CorvanaProcessor p;
    p.adicionarPedal ("inversor", 0);
    p.adicionarPedal ("nao-instalado", 1);
    p.definirAmp (0, "amp-esquerdo");

    // The library shows every pedal sheet not on the board, in catalogue order,
    // never an amplifier; the amplifier list is every amplifier sheet.
    juce::StringArray esperadoFora;

    for (auto& ficha : p.catalogo.pedais)
        if (ficha.id != "inversor")
            esperadoFora.add (ficha.id);

    juce::StringArray fora;

    for (auto* ficha : p.pedaisForaDoBoard())
        fora.add (ficha->id);

    EXPECT_EQ (fora, esperadoFora);
    // Fixed names back up the comparison: the expected list comes from the same catalogue, so an
    // amplifier wrongly filed among the pedals would appear in both.
    EXPECT_TRUE (fora.contains ("ganho"));
    EXPECT_FALSE (fora.contains ("amp-esquerdo"));

    juce::StringArray amps;

    for (auto* ficha : p.listarAmps())
    {
        EXPECT_TRUE (ficha->ehAmp);
        amps.add (ficha->id);
    }

    EXPECT_EQ (amps, (juce::StringArray { p.catalogo.amps[0].id, p.catalogo.amps[1].id }));

    // The index is found by slot address and only in the chain, so an amplifier's slot and null
    // both give -1.
    EXPECT_EQ (p.indiceDe (p.cadeia[1].get()), 1);
    EXPECT_EQ (p.indiceDe (p.amps[0].get()), -1);
    EXPECT_EQ (p.indiceDe (nullptr), -1);

    // The suffix keeps the settings of one amplifier apart when it is used in both slots.
    EXPECT_EQ (CorvanaProcessor::chaveGaveta (0, "amp-esquerdo"), "amp-esquerdo");
    EXPECT_EQ (CorvanaProcessor::chaveGaveta (1, "amp-esquerdo"), "amp-esquerdo#2");
}
