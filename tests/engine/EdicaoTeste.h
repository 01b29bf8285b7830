#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

#include "engine/CorvanaProcessor.h"
#include "fixtures/Fixtures.h"
#include "support/AjudaProcessador.h"
#include "support/FixturesPedais.h"

/**
    What the chain-editing tests share: the fixture catalogue they install before
    the processor is created, a listener that counts what it is told, and readers
    for the chain, the remembered-settings keys and a hosted fixture's "ganho".
    Message thread (the test's thread).
*/
namespace edicao
{
    /** Identifiers or keys, printable by the test framework. (No juce::StringArray
        in tables: static ones outlive JUCE's leak detector.) */
    using Lista = std::vector<std::string>;

    /** Bundle names of the fixtures every chain-editing test installs. */
    inline Lista catalogoPadrao()
    {
        return { "Ganho", "Inversor", "Atraso64", "Divisor", "Juncao", "AmpEsquerdo", "AmpDireito" };
    }

    /** Installs the bundles into the test's user pedal folder; fails the test when one is missing. */
    inline void instalar (const Lista& nomes = catalogoPadrao())
    {
        for (auto& nome : nomes)
            ASSERT_TRUE (FixturesPedais::instalarFixture (nome).isDirectory()) << nome;
    }

    /** Counts the notifications; optional hooks run inside them. */
    struct Registro : CorvanaProcessor::Ouvinte
    {
        int avisos = 0;
        std::vector<Slot*> removidas;
        std::function<void()> aoMudar;
        std::function<void (Slot*)> aoRemover;

        void boardMudou() override
        {
            ++avisos;

            if (aoMudar)
                aoMudar();
        }

        void vagaRemovida (Slot* vaga) override
        {
            removidas.push_back (vaga);

            if (aoRemover)
                aoRemover (vaga);
        }
    };

    inline Lista idsDaCadeia (const CorvanaProcessor& p)
    {
        Lista ids;

        for (auto& vaga : p.cadeia)
            ids.push_back (vaga->id.toStdString());

        return ids;
    }

    inline Lista chavesDaGaveta (const CorvanaProcessor& p)
    {
        Lista chaves;

        for (auto& [chave, bloco] : p.gaveta)
            chaves.push_back (chave.toStdString());

        return chaves;
    }

    inline std::string idAmp (const CorvanaProcessor& p, int i)
    {
        return p.amps[i] != nullptr ? p.amps[i]->id.toStdString() : std::string();
    }

    /** The fixture's "ganho" (0 to 4) as the hosted plug-in itself reports it in its state. */
    inline double ganhoDe (const Slot& vaga)
    {
        if (vaga.plugin == nullptr)
            return -1.0;

        const auto estado = Fixtures::estado (*vaga.plugin);
        return estado != nullptr ? Fixtures::valorParametro (*estado, "ganho") : -1.0;
    }

    /** Sets the hosted fixture's "ganho" (0 to 4) through its hosted parameter. */
    inline void definirGanho (Slot& vaga, float ganho)
    {
        ASSERT_NE (vaga.plugin, nullptr);
        auto* parametro = CorvanaProcessor::encontrarParametroHospedado (*vaga.plugin, "ganho");
        ASSERT_NE (parametro, nullptr);
        parametro->setValueNotifyingHost (ganho / 4.0f);
    }

    /** Whether another thread can take the processor's travaCadeia right now (the
        lock is recursive, so only another thread can tell whether it is held). */
    inline bool travaCadeiaLivre (CorvanaProcessor& p)
    {
        bool livre = false;
        std::thread outra ([&]
        {
            livre = p.travaCadeia.tryEnter();

            if (livre)
                p.travaCadeia.exit();
        });
        outra.join();
        return livre;
    }

    /** Whether the audio thread's render list reaches this slot. */
    inline bool naListaRender (CorvanaProcessor& p, const Slot* vaga)
    {
        const juce::SpinLock::ScopedLockType trava (p.travaRender);
        const auto& passos = p.listaRender.passos;
        return std::find (passos.begin(), passos.end(), vaga) != passos.end()
            || p.listaRender.ampL == vaga || p.listaRender.ampR == vaga;
    }
}
