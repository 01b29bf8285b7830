// A slot that leaves the board: the listeners hear of it while it is still alive
// but no longer rendered, and never while travaCadeia is held, so they may call
// straight back into the chain edits.

#include "EdicaoTeste.h"

// Each row takes a slot off the same board by a different edit. The checks that need the slot
// alive run inside the hook, since its pointer must not be followed after the edit returns.
TEST (EdicaoDescarte, VagaRemovidaVivaForaDaListaESemTrava)
{
    struct Caso
    {
        const char* nome;
        std::function<void (CorvanaProcessor&)> editar;
        const char* idQueSai;
    };

    const Caso casos[] = {
        { "RemoverPedal", [] (auto& p) { p.removerPedal (1); }, "inversor" },
        { "TrocarAmp", [] (auto& p) { p.definirAmp (0, "amp-direito"); }, "amp-esquerdo" },
        { "EsvaziarAmp", [] (auto& p) { p.definirAmp (0, ""); }, "amp-esquerdo" },
    };

    edicao::instalar();

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        CorvanaProcessor p;
        ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 64));
        p.adicionarPedal ("ganho", 0);
        p.adicionarPedal ("inversor", 1);
        p.definirAmp (0, "amp-esquerdo");

        int vistas = 0;
        bool livreNoAviso = false;
        edicao::Registro registro;

        registro.aoRemover = [&] (Slot* vaga)
        {
            ++vistas;
            EXPECT_EQ (vaga->id, caso.idQueSai);
            EXPECT_NE (vaga->plugin, nullptr);
            EXPECT_NE (edicao::ganhoDe (*vaga), -1.0); // its plug-in still answers
            EXPECT_FALSE (edicao::naListaRender (p, vaga));
            EXPECT_EQ (p.indiceDe (vaga), -1);
            EXPECT_NE (p.amps[0].get(), vaga);
            EXPECT_TRUE (edicao::travaCadeiaLivre (p));
        };

        // Only recorded here and checked after the edit; starting from false, the test also fails
        // if boardMudou is not called.
        registro.aoMudar = [&] { livreNoAviso = edicao::travaCadeiaLivre (p); };

        p.ouvintes.add (&registro);
        caso.editar (p);
        p.ouvintes.remove (&registro);

        // One edit gives one of each notification, also when an amplifier is replaced by another.
        EXPECT_EQ (vistas, 1);
        EXPECT_EQ (registro.avisos, 1);
        EXPECT_TRUE (livreNoAviso);
    }
}

TEST (EdicaoDescarte, EditorAbertoEhApagadoAntesDoPlugin)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display";

    edicao::instalar();
    CorvanaProcessor p;
    p.adicionarPedal ("ganho", 0);

    auto* plugin = p.cadeia[0]->plugin.get();
    ASSERT_NE (plugin, nullptr);
    // A SafePointer turns null when its component is deleted, so the check after removerPedal
    // touches no freed memory.
    juce::Component::SafePointer<juce::Component> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor.getComponent(), nullptr);

    p.removerPedal (0);
    EXPECT_EQ (editor.getComponent(), nullptr);
}

// An empty pointer is a valid argument and means there is nothing to announce.
TEST (EdicaoDescarte, DescartarVazioNaoAvisa)
{
    CorvanaProcessor p;
    edicao::Registro registro;
    p.ouvintes.add (&registro);

    std::unique_ptr<Slot> vazio;
    p.descartarVaga (vazio);
    p.ouvintes.remove (&registro);

    EXPECT_TRUE (registro.removidas.empty());
    EXPECT_EQ (registro.avisos, 0);
}

TEST (EdicaoDescarte, OuvinteRemovidoNoAvisoEhPulado)
{
    edicao::instalar();
    CorvanaProcessor p;
    edicao::Registro a, b;

    // Whichever is called first drops the other: the other is not called.
    a.aoMudar = [&] { p.ouvintes.remove (&b); };
    b.aoMudar = [&] { p.ouvintes.remove (&a); };

    p.ouvintes.add (&a);
    p.ouvintes.add (&b);
    p.adicionarPedal ("ganho", 0);
    // One of the two is already detached by now; removing both covers either calling order.
    p.ouvintes.remove (&a);
    p.ouvintes.remove (&b);

    EXPECT_EQ (a.avisos + b.avisos, 1);
}

TEST (EdicaoDescarte, OuvintePodeEditarDentroDoAviso)
{
    edicao::instalar();
    CorvanaProcessor p;
    edicao::Registro registro;

    // avisos is raised before this hook runs, so the nested add arrives here with 2 and the
    // recursion stops.
    registro.aoMudar = [&]
    {
        if (registro.avisos == 1)
            p.adicionarPedal ("inversor", 0);
    };

    // By now the removed slot has left the chain: with atraso-64 gone, index 0 is inversor and the
    // move gives ganho, inversor.
    registro.aoRemover = [&] (Slot*) { p.moverPedal (0, 1); };

    p.ouvintes.add (&registro);
    p.adicionarPedal ("ganho", 0);
    EXPECT_EQ (edicao::idsDaCadeia (p), (edicao::Lista { "inversor", "ganho" }));

    p.adicionarPedal ("atraso-64", 0);
    p.removerPedal (0);
    p.ouvintes.remove (&registro);

    EXPECT_EQ (edicao::idsDaCadeia (p), (edicao::Lista { "ganho", "inversor" }));
    // The five are: ganho added, inversor added inside that notification, atraso-64 added, the
    // move made inside vagaRemovida, and the removal itself.
    EXPECT_EQ (registro.avisos, 5);
}
