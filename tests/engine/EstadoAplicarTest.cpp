// Applying a board state: reuse of loaded plug-ins, the store of remembered
// settings, how each attribute is read, and the standalone program's first start.

#include <gtest/gtest.h>
#include "support/EstadoTeste.h"

namespace
{
    // The length comes from strlen, so the block holds no terminating zero and the text may not
    // contain one.
    juce::MemoryBlock bytes (const char* texto)
    {
        return juce::MemoryBlock (texto, std::strlen (texto));
    }

    juce::ValueTree arvoreDe (const juce::String& xml)
    {
        return juce::ValueTree::fromXml (xml);
    }

    struct ContaRemocoes : CorvanaProcessor::Ouvinte
    {
        void boardMudou() override { ++mudancas; }
        void vagaRemovida (Slot*) override { ++removidas; }
        int mudancas = 0, removidas = 0;
    };

    /** A processor made as the given wrapper would make it. */
    std::unique_ptr<CorvanaProcessor> criarComo (juce::AudioProcessor::WrapperType tipo)
    {
        // JUCE's base constructor reads this setting to fill wrapperType. It is put back to
        // undefined at once, so that processors made later are not taken for the same wrapper.
        juce::AudioProcessor::setTypeOfNextNewPlugin (tipo);
        auto p = std::make_unique<CorvanaProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return p;
    }

    /** A saved board of three pedals, an amplifier in slot 1 and one remembered entry. */
    juce::MemoryBlock boardSalvo()
    {
        // The stable fixtures must be installed before this is called, because definirGanho needs
        // a hosted plug-in in the first slot.
        CorvanaProcessor p;
        p.adicionarPedal ("estavel", 0);
        p.adicionarPedal ("estavel-2", 1);
        p.adicionarPedal ("ausente", 2);
        EstadoTeste::definirGanho (*p.cadeia[0], 3.0f);
        p.definirAmp (1, "amp-estavel");

        {
            const juce::ScopedLock trava (p.travaCadeia);
            p.gaveta["lembrado"] = bytes ("da gaveta");
        }

        p.nomePreset = "Ensaio";
        p.marcadoModificado = true;
        return EstadoTeste::estadoHost (p);
    }
}

// Compares raw plug-in addresses before and after: applying a state with the same identifiers must
// keep the loaded plug-ins, change only the slots' attributes and announce no removal.
TEST (EstadoAplicar, MesmosPedaisReaproveitamAsInstancias)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    CorvanaProcessor p;
    p.adicionarPedal ("estavel", 0);
    p.adicionarPedal ("estavel-2", 1);
    p.definirAmp (0, "amp-estavel");
    auto* pluginA = p.cadeia[0]->plugin.get();
    auto* pluginB = p.cadeia[1]->plugin.get();
    auto* pluginAmp = p.amps[0]->plugin.get();
    EstadoTeste::definirGanho (*p.cadeia[1], 2.0f);

    auto arvore = p.construirEstado (false);
    // The first pedal is child 1 of the tree, so children 1 and 2 are cadeia[0] and cadeia[1].
    // getChild returns a handle to the shared node, so these changes land in arvore.
    arvore.getChild (1).setProperty ("ligado", false, nullptr);
    arvore.getChild (2).setProperty ("estado", "0.", nullptr);
    arvore.getChild (2).setProperty ("caminho", 1, nullptr);
    // The tree was taken at 2.0 and the plug-in now moves to 0.5; finding 0.5 at the end shows
    // that the blanked estado restored nothing.
    EstadoTeste::definirGanho (*p.cadeia[1], 0.5f);

    ContaRemocoes ouvinte;
    p.ouvintes.add (&ouvinte);
    p.aplicarEstado (arvore, false);
    p.ouvintes.remove (&ouvinte);

    ASSERT_EQ (p.cadeia.size(), 2u);
    EXPECT_EQ (p.cadeia[0]->plugin.get(), pluginA);
    EXPECT_EQ (p.cadeia[1]->plugin.get(), pluginB);
    EXPECT_EQ (p.amps[0]->plugin.get(), pluginAmp);
    EXPECT_EQ (ouvinte.removidas, 0);
    EXPECT_GE (ouvinte.mudancas, 1);
    EXPECT_FALSE (p.cadeia[0]->ligado.load());
    EXPECT_EQ (p.cadeia[1]->caminho.load(), 1);
    // An empty "estado" leaves the reused plug-in's settings as they were.
    EXPECT_NEAR (EstadoTeste::ganhoDe (*p.cadeia[1]), 0.5, 1e-3);
}

TEST (EstadoAplicar, AtributosLidosComoOBoardLe)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    CorvanaProcessor p;

    // Out-of-range numbers are clamped: caminho 7 is stored as 1, vaga -4 means slot 0 and vaga 9
    // means slot 1. ligado is read leniently, so " YES " and 2 both switch on, and a missing one
    // means off. Elements with an empty or absent id, or an unknown tag, are skipped without
    // stopping the rest.
    p.aplicarEstado (arvoreDe ("<Corvana>"
                               "<Pedal id=\"a\" caminho=\"7\" ligado=\" YES \"/>"
                               "<Pedal id=\"b\"/>"
                               "<Pedal id=\"\" ligado=\"1\"/>"
                               "<Pedal nome=\"sem id\"/>"
                               "<Outra id=\"c\"/>"
                               "<Pedal id=\"amp-estavel\" estado=\"" + bytes ("amp como pedal").toBase64Encoding() + "\"/>"
                               "<Amp id=\"x\" vaga=\"-4\" ligado=\"2\" nome=\"Amp X\"/>"
                               "<Amp id=\"y\" vaga=\"9\"/>"
                               "<Amp id=\"z\" vaga=\"1\"/>"
                               "<Pedal id=\"a\" ligado=\"true\"/>"
                               "</Corvana>"), false);

    ASSERT_EQ (p.cadeia.size(), 3u);
    EXPECT_EQ (p.cadeia[0]->id, "a");
    EXPECT_EQ (p.cadeia[0]->caminho.load(), 1);
    EXPECT_TRUE (p.cadeia[0]->ligado.load());
    EXPECT_EQ (p.cadeia[1]->id, "b");
    EXPECT_FALSE (p.cadeia[1]->ligado.load());
    EXPECT_EQ (p.cadeia[1]->caminho.load(), 0);
    // Two elements with one identifier: two slots.
    EXPECT_EQ (p.cadeia[2]->id, "a");

    ASSERT_NE (p.amps[0], nullptr);
    EXPECT_EQ (p.amps[0]->id, "x");
    EXPECT_EQ (p.amps[0]->nome, "Amp X");
    EXPECT_TRUE (p.amps[0]->ligado.load());
    // The later element for slot 1 wins.
    ASSERT_NE (p.amps[1], nullptr);
    EXPECT_EQ (p.amps[1]->id, "z");

    // A "Pedal" naming an amplifier only goes to the store.
    EXPECT_EQ (p.gaveta.count ("amp-estavel"), 1u);
    EXPECT_EQ (p.gaveta["amp-estavel"], bytes ("amp como pedal"));
}

TEST (EstadoAplicar, PresetGuardaOQueNaoVoltaEHostLimpaAGaveta)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());

    // Both forms apply the same tree. The difference is in entries the state neither uses nor
    // names: outro survives a preset but not a host state, which replaces the whole store.
    for (const bool formaHost : { false, true })
    {
        SCOPED_TRACE (formaHost ? "host form" : "preset form");
        CorvanaProcessor p;

        {
            const juce::ScopedLock trava (p.travaCadeia);
            p.gaveta["estavel"] = bytes ("volta");
            p.gaveta["amp-estavel#2"] = bytes ("volta no 2");
            p.gaveta["outro"] = bytes ("fica");
        }

        // The Amp in slot 1 takes back the key with #2, and the pedal the plain one, so both
        // entries leave the store; the Gaveta element adds its own.
        p.aplicarEstado (arvoreDe ("<Corvana><Pedal id=\"estavel\" ligado=\"1\"/><Amp id=\"amp-estavel\" vaga=\"1\" ligado=\"1\"/>"
                                   "<Gaveta id=\"novo#2\" estado=\"" + bytes ("do estado").toBase64Encoding() + "\"/></Corvana>"),
                         formaHost);

        EXPECT_EQ (p.gaveta.count ("estavel"), 0u);
        EXPECT_EQ (p.gaveta.count ("amp-estavel#2"), 0u);
        EXPECT_EQ (p.gaveta.count ("outro"), formaHost ? 0u : 1u);
        EXPECT_EQ (p.gaveta["novo#2"], bytes ("do estado"));
    }
}

TEST (EstadoAplicar, GuardarEEsvaziarLembraTudo)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    CorvanaProcessor p;
    p.adicionarPedal ("estavel", 0);
    p.adicionarPedal ("ausente", 1);
    p.definirAmp (0, "amp-estavel");
    p.definirAmp (1, "amp-estavel");
    EstadoTeste::definirGanho (*p.cadeia[0], 1.5f);

    ContaRemocoes ouvinte;
    p.ouvintes.add (&ouvinte);
    // Must run while the slots are still on the board, since the empty tree applied next removes
    // them all.
    p.guardarNaGaveta();
    p.aplicarEstado (juce::ValueTree ("Corvana"), false);
    p.ouvintes.remove (&ouvinte);

    EXPECT_TRUE (p.cadeia.empty());
    EXPECT_EQ (p.amps[0], nullptr);
    EXPECT_EQ (p.amps[1], nullptr);
    // Two pedals and two amplifiers; the same amplifier in both slots counts twice and gets two
    // keys below.
    EXPECT_EQ (ouvinte.removidas, 4);

    juce::StringArray chaves;
    for (auto& [chave, bloco] : p.gaveta)
        chaves.add (chave);
    EXPECT_EQ (chaves.joinIntoString (","), "amp-estavel,amp-estavel#2,ausente,estavel");

    // Adding the pedal again takes its settings from the store, so the gain of 1.5 returns.
    p.adicionarPedal ("estavel", 0);
    EXPECT_NEAR (EstadoTeste::ganhoDe (*p.cadeia[0]), 1.5, 1e-3);
}

TEST (EstadoAplicar, PrimeiroInicioDoStandaloneViraGavetaENoPluginAplicaComoSalvo)
{
    ASSERT_TRUE (EstadoTeste::instalarEstaveis());
    const auto salvo = boardSalvo();

    {
        SCOPED_TRACE ("standalone, first restore (the holder restores on the message thread)");
        auto p = criarComo (juce::AudioProcessor::wrapperType_Standalone);
        p->setStateInformation (salvo.getData(), (int) salvo.getSize());

        EXPECT_TRUE (p->cadeia.empty());
        EXPECT_EQ (p->amps[0], nullptr);
        EXPECT_EQ (p->amps[1], nullptr);
        EXPECT_EQ (p->nomePreset, "");
        EXPECT_FALSE (p->estaModificado());
        // Once this is set, a state is applied as saved even in the standalone program, as the
        // second setStateInformation below shows.
        EXPECT_TRUE (p->primeiraAtualizacaoFeita);

        juce::StringArray chaves;
        for (auto& [chave, bloco] : p->gaveta)
            chaves.add (chave);
        // Three pedals, the amplifier of slot 1 under its #2 key and the entry that was already in
        // the saved store.
        EXPECT_EQ (chaves.joinIntoString (","), "amp-estavel#2,ausente,estavel,estavel-2,lembrado");

        p->adicionarPedal ("estavel", 0);
        EXPECT_NEAR (EstadoTeste::ganhoDe (*p->cadeia[0]), 3.0, 1e-3);

        // Loaded later through the options menu: applied as saved.
        p->setStateInformation (salvo.getData(), (int) salvo.getSize());
        // Three and not four: the loaded state replaces the chain, including the pedal just added
        // by hand.
        EXPECT_EQ (p->cadeia.size(), 3u);
        EXPECT_EQ (p->nomePreset, "Ensaio");
    }

    for (auto tipo : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Undefined })
    {
        SCOPED_TRACE ((int) tipo);
        auto p = criarComo (tipo);
        p->setStateInformation (salvo.getData(), (int) salvo.getSize());

        ASSERT_EQ (p->cadeia.size(), 3u);
        EXPECT_EQ (p->cadeia[0]->id, "estavel");
        EXPECT_NEAR (EstadoTeste::ganhoDe (*p->cadeia[0]), 3.0, 1e-3);
        EXPECT_EQ (p->cadeia[2]->id, "ausente");
        ASSERT_NE (p->amps[1], nullptr);
        EXPECT_EQ (p->amps[1]->id, "amp-estavel");
        EXPECT_EQ (p->nomePreset, "Ensaio");
        EXPECT_TRUE (p->marcadoModificado);
        EXPECT_TRUE (p->estaModificado());
        // Only lembrado is in the store; what the pedals and the amplifier had saved went to their
        // slots.
        EXPECT_EQ (p->gaveta.size(), 1u);
    }
}

TEST (EstadoAplicar, AtualizacaoSemNadaPendenteSoMarcaAPrimeira)
{
    auto p = criarComo (juce::AudioProcessor::wrapperType_Standalone);
    ContaRemocoes ouvinte;
    p->ouvintes.add (&ouvinte);
    // False right after construction and true once messages have been pumped: the update runs from
    // the message loop, not from the constructor, and with nothing to apply it notifies nobody.
    EXPECT_FALSE (p->primeiraAtualizacaoFeita);
    AmbienteTeste::bombearMensagens (20);
    p->ouvintes.remove (&ouvinte);

    EXPECT_TRUE (p->primeiraAtualizacaoFeita);
    EXPECT_EQ (ouvinte.mudancas, 0);
}
