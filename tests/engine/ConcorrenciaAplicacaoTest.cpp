// A chain edit that arrives while a board is being applied, with the audio
// thread rendering. The preset load reuses the hosted "ganho", whose settings
// load runs a nested message loop; the edit is posted there, as the stage's
// drop or menu would deliver it. The application holds the chain emptied at
// that moment: an edit that went through would put a slot into the render
// list that the application then frees under the audio thread. Each edit must
// wait for the application or be refused, the audio thread must keep
// rendering the old board until the new one is in place, and every slot that
// goes is announced to the stage.

#include <atomic>
#include <set>

#include "EdicaoTeste.h"
#include "support/AudioRodando.h"
#include "support/LacoAninhado.h"

namespace
{
    enum class Edicao { adicionar, remover, mover, caminho, amplificador, reescanear, descartar };

    struct Caso
    {
        const char* nome;
        Edicao edicao;
    };

    const Caso casos[] {
        { "AdicionarPedal",      Edicao::adicionar },
        { "RemoverPedal",        Edicao::remover },
        { "MoverPedal",          Edicao::mover },
        { "DefinirCaminho",      Edicao::caminho },
        { "DefinirAmp",          Edicao::amplificador },
        { "ReescanearPedais",    Edicao::reescanear },
        { "DescartarVaga",       Edicao::descartar },
    };

    /** What the audio thread renders: the chain's slots, then the two amplifiers. */
    std::vector<const Slot*> listaRenderizada (CorvanaProcessor& p)
    {
        const juce::SpinLock::ScopedLockType trava (p.travaRender);
        std::vector<const Slot*> lista (p.listaRender.passos.begin(), p.listaRender.passos.end());
        lista.push_back (p.listaRender.ampL);
        lista.push_back (p.listaRender.ampR);
        return lista;
    }

    std::vector<const Slot*> board (const CorvanaProcessor& p)
    {
        std::vector<const Slot*> lista;

        for (auto& vaga : p.cadeia)
            lista.push_back (vaga.get());

        lista.push_back (p.amps[0].get());
        lista.push_back (p.amps[1].get());
        return lista;
    }

    void editar (CorvanaProcessor& p, Edicao edicao, std::unique_ptr<Slot>& solta)
    {
        switch (edicao)
        {
            case Edicao::adicionar:    p.adicionarPedal ("atraso-64", 0); break;
            case Edicao::remover:      p.removerPedal (0); break;
            case Edicao::mover:        p.moverPedal (0, 1); break;
            case Edicao::caminho:      p.definirCaminho (0, 1); break;
            case Edicao::amplificador: p.definirAmp (0, "amp-direito"); break;
            case Edicao::reescanear:   p.reescanearPedais(); break;
            case Edicao::descartar:    p.descartarVaga (solta); break;
        }
    }
}

TEST (Concorrencia, EdicaoDuranteUmaAplicacaoComAudioRodando)
{
    edicao::instalar ({ "Ganho", "Inversor", "Atraso64", "AmpEsquerdo", "AmpDireito" });

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);

        CorvanaProcessor p;
        ASSERT_TRUE (ajuda::preparar (p, 2, 2, 48000.0, 64));

        // The preset: gain, inverter and the left amplifier.
        p.adicionarPedal ("ganho", 0);
        p.adicionarPedal ("inversor", 1);
        p.definirAmp (0, "amp-esquerdo");
        ASSERT_EQ (p.cadeia.size(), 2u);
        edicao::definirGanho (*p.cadeia[0], 3.0f);
        ASSERT_TRUE (p.salvarPreset ("Palco"));

        // The board it replaces: the same gain (reused, with other settings) and
        // amplifier; the inverter and the delay are remembered settings.
        p.removerPedal (1);
        p.adicionarPedal ("atraso-64", 1);
        p.removerPedal (1);
        edicao::definirGanho (*p.cadeia[0], 2.0f);
        AmbienteTeste::bombearMensagens (50);

        // A bundle that arrives after the start: a library refresh finds it.
        if (caso.edicao == Edicao::reescanear)
            ASSERT_TRUE (FixturesPedais::instalarFixture ("Atraso128").isDirectory());

        auto solta = std::make_unique<Slot>();
        solta->id = "solta";
        const Slot* enderecoSolta = solta.get();

        AudioRodando audio (p, [] (juce::AudioBuffer<float>& buffer)
        {
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 64; ++k)
                    buffer.setSample (c, k, 0.25f * std::sin (0.05f * (float) k));
        }, std::chrono::microseconds (300));
        auto& blocos = audio.blocos;

        const auto* pluginGanho = p.cadeia[0]->plugin.get();
        auto* parametro = CorvanaProcessor::encontrarParametroHospedado (*p.cadeia[0]->plugin, "ganho");
        ASSERT_NE (parametro, nullptr);

        LacoAninhado laco;
        parametro->addListener (&laco);

        const auto antes = listaRenderizada (p);
        std::vector<const Slot*> depoisDaEdicao;
        bool editouDentro = false, catalogoMudouDentro = false;
        int blocosDentro = 0;

        laco.aoEntrar = [&]
        {
            juce::MessageManager::callAsync ([&] { editar (p, caso.edicao, solta); });
            juce::MessageManager::callAsync ([&]
            {
                editouDentro = laco.dentro;
                depoisDaEdicao = listaRenderizada (p);
                catalogoMudouDentro = p.catalogo.encontrar ("atraso-128") != nullptr;
            });

            const int inicio = blocos.load();
            EXPECT_TRUE (AmbienteTeste::esperarAte ([&] { return editouDentro && blocos.load() > inicio + 20; }, 10000));
            blocosDentro = blocos.load() - inicio;
        };

        edicao::Registro registro;
        int avisosDentro = 0;
        registro.aoMudar = [&] { avisosDentro += laco.dentro ? 1 : 0; };
        registro.aoRemover = [&] (Slot*) { avisosDentro += laco.dentro ? 1 : 0; };
        p.ouvintes.add (&registro);

        EXPECT_TRUE (p.carregarPreset (CorvanaProcessor::listarPresets()[0]));
        AmbienteTeste::bombearMensagens (50);

        ASSERT_TRUE (laco.disparou);
        EXPECT_TRUE (editouDentro) << "the edit did not arrive inside the application";
        EXPECT_GT (blocosDentro, 20) << "the audio thread did not run during the application";
        EXPECT_EQ (avisosDentro, 0) << "a listener was called while the board was half built";

        // Until the new board was in place the audio thread rendered the old one.
        EXPECT_EQ (depoisDaEdicao, antes);

        // The preset as saved: the edit changed neither the board nor the store.
        EXPECT_EQ (edicao::idsDaCadeia (p), (edicao::Lista { "ganho", "inversor" }));
        EXPECT_EQ (edicao::idAmp (p, 0), "amp-esquerdo");
        EXPECT_EQ (edicao::idAmp (p, 1), "");
        EXPECT_EQ (edicao::chavesDaGaveta (p), (edicao::Lista { "atraso-64" }));
        EXPECT_EQ (p.nomePreset, "Palco");
        EXPECT_EQ (listaRenderizada (p), board (p));

        // Every slot the audio thread could reach is on the board or was announced.
        const std::set<const Slot*> removidas (registro.removidas.begin(), registro.removidas.end());
        const auto agora = board (p);

        for (auto* vaga : depoisDaEdicao)
            if (vaga != nullptr)
                EXPECT_TRUE (std::find (agora.begin(), agora.end(), vaga) != agora.end() || removidas.count (vaga) != 0);

        if (caso.edicao == Edicao::reescanear)
        {
            EXPECT_FALSE (catalogoMudouDentro) << "the catalogue was scanned while the board was being built";
            EXPECT_NE (p.catalogo.encontrar ("atraso-128"), nullptr) << "the refresh asked for was not run";
        }

        if (caso.edicao == Edicao::descartar)
        {
            EXPECT_EQ (solta, nullptr);
            EXPECT_EQ (removidas.count (enderecoSolta), 1u) << "the discarded slot was not announced";
        }

        audio.terminar();
        p.ouvintes.remove (&registro);

        if (! p.cadeia.empty() && p.cadeia[0]->plugin.get() == pluginGanho)
            parametro->removeListener (&laco);
    }
}
