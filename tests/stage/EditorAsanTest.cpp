// Named EditorAsan.* so that the AddressSanitizer run can pick it with
// ctest -R '^EditorAsan\.'.
#include "stage/AjudaPalco.h"

TEST (EditorAsan, CriaEDestroiComMenusEChamadasPendentes)
{
    const bool tela = palco::temTela();

    for (const bool standalone : { false, true })
    {
        auto p = standalone ? palco::processadorStandalone() : palco::processadorPlugin();
        auto vaga = palco::vaga ("pedal", true);

        for (int i = 0; i < 40; ++i)
        {
            SCOPED_TRACE (i);
            auto e = std::make_unique<CorvanaEditor> (*p);
            e->timerCallback();

            switch (i % 4)
            {
                case 0: e->abrirPainelMidi(); e->pedirFecharPainelMidi(); break;
                case 1: e->abrirPedal (vaga.get()); e->pedirFecharPedalAberto(); break;
                case 2: p->alvoAprendizado = "tap"; e->midiMudou(); break;
                default: e->alternarTelaCheia(); break;
            }

            // A menu left open when the editor goes: its result must find nothing.
            if (tela)
                e->mostrarMenuCanais();

            if (i % 3 == 0)
                AmbienteTeste::bombearMensagens (2);

            e.reset();
            p->alvoAprendizado.clear();

            if (tela)
                juce::PopupMenu::dismissAllActiveMenus();
        }

        // Let the posted calls and the menus' results arrive with no editor.
        AmbienteTeste::bombearMensagens (100);
        EXPECT_EQ (p->ouvintes.size(), 0);
        EXPECT_EQ ((int) p->parametros.getRawParameterValue ("entrada_canais")->load(), 0);
    }
}
