/*
 * Installs four test plug-ins, builds a board of two pedals and two amps, and runs it through
 * prepare, release and prepare with other settings. The plug-ins count their own prepare and
 * release calls, so the test can demand exactly one more of each per slot. It ends by reading the
 * render list, which must again point at the same slots.
 */
#include <gtest/gtest.h>
#include "fixtures/Fixtures.h"
#include "support/AmbienteTeste.h"
#include "support/BoardTeste.h"

// The processor's own lifecycle over a real board: release and prepare again.

TEST (ProcessadorCiclo, LiberarEPrepararDeNovoPreparaCadaVagaEReconstroiALista)
{
    for (auto* nome : { "Ganho", "Inversor", "AmpEsquerdo", "AmpDireito" })
        ASSERT_NE (Fixtures::instalar (nome, AmbienteTeste::pastaPedaisUsuario()), juce::File()) << nome;

    BoardTeste board;
    auto& p = *board.processador;
    std::vector<Slot*> vagas { &board.adicionar ("ganho"), &board.adicionar ("inversor"),
                               &board.definirAmp (0, "amp-esquerdo"), &board.definirAmp (1, "amp-direito") };
    board.preparar (48000.0, 128);

    // The counts so far serve as a baseline, because a slot may already have been prepared while
    // the board was being built.
    std::vector<int> preparos, liberacoes;

    for (auto* vaga : vagas)
    {
        ASSERT_NE (vaga->plugin, nullptr) << vaga->id << ": " << vaga->erro;
        preparos.push_back (Fixtures::contador (*vaga->plugin, "preparos"));
        liberacoes.push_back (Fixtures::contador (*vaga->plugin, "liberacoes"));
    }

    p.releaseResources();
    EXPECT_FALSE (p.preparado);

    for (size_t i = 0; i < vagas.size(); ++i)
        EXPECT_EQ (Fixtures::contador (*vagas[i]->plugin, "liberacoes"), liberacoes[i] + 1) << vagas[i]->id;

    // Block size and rate differ from the first round, so a slot that kept its old setup shows 128
    // instead of 256.
    p.prepareToPlay (44100.0, 256);
    EXPECT_TRUE (p.preparado);

    for (size_t i = 0; i < vagas.size(); ++i)
    {
        SCOPED_TRACE (vagas[i]->id.toStdString());
        EXPECT_EQ (Fixtures::contador (*vagas[i]->plugin, "preparos"), preparos[i] + 1);
        auto estado = Fixtures::estado (*vagas[i]->plugin);
        ASSERT_NE (estado, nullptr);
        EXPECT_EQ (estado->getIntAttribute ("bloco"), 256);
        EXPECT_EQ (vagas[i]->buffer.getNumSamples(), 256);
    }

    // The render list is read under its own lock, which is separate from the chain lock.
    const juce::SpinLock::ScopedLockType trava (p.travaRender);
    // The list has two steps for four slots: pedals are steps in chain order, while the amps have
    // fields of their own.
    ASSERT_EQ (p.listaRender.passos.size(), 2u);
    EXPECT_EQ (p.listaRender.passos[0], vagas[0]);
    EXPECT_EQ (p.listaRender.passos[1], vagas[1]);
    EXPECT_EQ (p.listaRender.ampL, vagas[2]);
    EXPECT_EQ (p.listaRender.ampR, vagas[3]);
}
