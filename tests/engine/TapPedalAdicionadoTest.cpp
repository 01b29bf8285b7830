#include <gtest/gtest.h>
#include "fixtures/Fixtures.h"
#include "support/AmbienteTeste.h"
#include "support/BoardTeste.h"

// A pedal put on the board after the player tapped takes the current tempo at once.

TEST (TapTempo, PedalAdicionadoDepoisRecebeOTempoAtual)
{
    ASSERT_NE (Fixtures::instalar ("PedalTap", AmbienteTeste::pastaPedaisUsuario()), juce::File());
    BoardTeste board;
    auto& p = *board.processador;
    board.preparar (48000.0, 64);

    p.registrarTap (1000.0);
    p.registrarTap (1450.0);
    ASSERT_FLOAT_EQ (p.periodoTapMs, 450.0f);

    p.adicionarPedal ("pedal-tap", 0);
    ASSERT_EQ (p.cadeia.size(), 1u);
    ASSERT_NE (p.cadeia[0]->plugin, nullptr);

    auto estado = Fixtures::estado (*p.cadeia[0]->plugin);
    ASSERT_NE (estado, nullptr);
    EXPECT_NEAR (Fixtures::valorParametro (*estado, "tempo"), 450.0, 1.0e-3);
}
