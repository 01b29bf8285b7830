/*
 * Checks the amplifier menu in its separate stages: criarMenuAmp builds the items for a slot,
 * RespostaMenuAmp turns the chosen id into an action on the processor, and mostrarMenuAmp shows
 * the menu asynchronously. The program keeps running while a menu is open, so the tests change the
 * slot, refresh the library or destroy the opening component before the answer arrives. Open and
 * on/off act on whatever is in the slot by then, whereas choosing an amplifier must give the one
 * the menu listed. The item ids join the stages: 1 to 4 are actions, 98 and 99 are disabled
 * placeholders, and from 100 up they are positions in the library.
 */
#include <map>

#include "stage/AjudaPalco.h"
#include "stage/MenuAmp.h"
#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    /** Installs the two amplifier fixtures (or none), then builds the board, whose
        processor scans them. Library order: "Amplificador Direito", then
        "Amplificador Esquerdo". */
    struct BoardAmps
    {
        explicit BoardAmps (bool comAmps = true) : instalados (instalar (comAmps)) {}

        static bool instalar (bool comAmps)
        {
            // Wiping the folder first keeps packages from earlier tests out of the library, where
            // they would shift the ids from 100 up. It is also all that is done when no amplifiers
            // are wanted.
            AmbienteTeste::pastaPedaisUsuario().deleteRecursively();

            return ! comAmps || (FixturesPedais::instalarFixture ("AmpEsquerdo").isDirectory()
                                 && FixturesPedais::instalarFixture ("AmpDireito").isDirectory());
        }

        CorvanaProcessor& p() { return *board.processador; }

        // Must stay declared before board. Members are initialised in declaration order, and the
        // processor inside board scans the folder as it is built, so the fixtures have to be there
        // already.
        bool instalados;
        BoardTeste board;
    };

    /** Counts the board notifications. */
    struct Contador : CorvanaProcessor::Ouvinte
    {
        int avisos = 0;
        void boardMudou() override { ++avisos; }
        // Removals are deliberately not counted, so avisos holds board changes alone.
        void vagaRemovida (Slot*) override {}
    };

    /** The menu as lines: "id text", with " [off]" when disabled and " [x]" when
        ticked; "---" for a separator, "# text" for a section header. */
    juce::StringArray linhasDoMenu (const juce::PopupMenu& menu)
    {
        juce::StringArray linhas;

        // The iterator starts before the first item, so next() runs ahead of each read. It doesn't
        // descend into submenus.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            // Separators and headers are sorted out first; otherwise they would be written like
            // choices, with an id in front.
            if (item.isSeparator)
                linhas.add ("---");
            else if (item.isSectionHeader)
                linhas.add ("# " + item.text);
            else
                linhas.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " [off]")
                            + (item.isTicked ? " [x]" : ""));
        }

        return linhas;
    }

    juce::StringArray utf8 (std::initializer_list<const char*> textos)
    {
        // The expected texts contain accents, which juce::String does not accept from a plain char
        // pointer, hence the explicit UTF-8 conversion.
        juce::StringArray linhas;

        for (auto* t : textos)
            linhas.add (juce::String::fromUTF8 (t));

        return linhas;
    }
}

TEST (MenuAmp, ItensConformeAVaga)
{
    struct Caso
    {
        const char* nome;
        bool comAmps;
        // Runs once the board exists and its library is scanned, so it can put installed
        // amplifiers into the slots by id.
        std::function<void (BoardAmps&)> montar;
        int vaga;
        juce::StringArray esperado;
    };

    // The header depends on both slots: slot 0 reads "Amplificador" while slot 1 is empty and
    // "Amplificador L" once it is filled. Item 3 is disabled and ticked when the slot is already
    // empty, since that is the current choice.
    const std::vector<Caso> casos {
        { "vaga 0 com amp instalado e ligado, sem segundo", true,
          [] (BoardAmps& b) { b.board.definirAmp (0, "amp-esquerdo"); }, 0,
          utf8 ({ "1 Abrir", "2 Desligar", "---", "# Amplificador",
                  "100 Amplificador Direito", "101 Amplificador Esquerdo [x]",
                  "3 Sem amplificador", "---", "4 MIDI: aprender liga/desliga deste amp" }) },

        { "vaga 1 vazia", true,
          [] (BoardAmps& b) { b.board.definirAmp (0, "amp-esquerdo"); }, 1,
          utf8 ({ "1 Abrir [off]", "2 Ligar [off]", "---", "# Amplificador R (estéreo: recebe o canal direito)",
                  "100 Amplificador Direito", "101 Amplificador Esquerdo",
                  "3 Sem o 2º amplificador (volta a mono) [off] [x]", "---",
                  "4 MIDI: aprender liga/desliga deste amp [off]" }) },

        { "vaga 1 com amp, ligado", true,
          [] (BoardAmps& b) { b.board.definirAmp (0, "amp-esquerdo"); b.board.definirAmp (1, "amp-direito"); }, 1,
          utf8 ({ "1 Abrir", "2 Desligar", "---", "# Amplificador R (estéreo: recebe o canal direito)",
                  "100 Amplificador Direito [x]", "101 Amplificador Esquerdo",
                  "3 Sem o 2º amplificador (volta a mono)", "---",
                  "4 MIDI: aprender liga/desliga deste amp" }) },

        // Restored from a preset on a computer without it: no plug-in, not in the library.
        { "vaga 0 com amp não instalado e desligado, com segundo", true,
          [] (BoardAmps& b)
          {
              b.board.definirAmp (1, "amp-direito");
              // This amplifier has no library entry, so the slot is filled directly. The lock is
              // held until the lambda returns, so no other holder of travaCadeia can see the new
              // slot without its name.
              const juce::ScopedLock trava (b.p().travaCadeia);
              b.p().amps[0] = palco::vaga ("amp-antigo", false);
              b.p().amps[0]->nome = "Amp Antigo";
          }, 0,
          utf8 ({ "1 Abrir [off]", "2 Ligar", "---", "# Amplificador L",
                  "100 Amplificador Direito", "101 Amplificador Esquerdo",
                  "99 Amp Antigo (não instalado) [off] [x]",
                  "3 Sem amplificador", "---", "4 MIDI: aprender liga/desliga deste amp" }) },

        { "nenhum amp instalado", false, [] (BoardAmps&) {}, 0,
          utf8 ({ "1 Abrir [off]", "2 Ligar [off]", "---", "# Amplificador",
                  "98 nenhum amplificador instalado [off]",
                  "3 Sem amplificador [off] [x]", "---", "4 MIDI: aprender liga/desliga deste amp [off]" }) },
    };

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.nome);
        // Each case gets a new board and a freshly filled folder, so no amplifier carries over
        // from the case before.
        BoardAmps b (c.comAmps);
        ASSERT_TRUE (b.instalados);
        // Confirms what the scan found, so that a missing fixture isn't mistaken for a wrong menu.
        ASSERT_EQ (b.p().listarAmps().size(), c.comAmps ? 2 : 0);
        c.montar (b);

        const auto linhas = linhasDoMenu (criarMenuAmp (b.p(), c.vaga));
        EXPECT_EQ (linhas, c.esperado) << linhas.joinIntoString ("\n");
    }
}

TEST (MenuAmp, RespostaAgeNoAmpQueEstaNaVagaQuandoChega)
{
    BoardAmps b;
    ASSERT_TRUE (b.instalados);
    b.board.definirAmp (0, "amp-esquerdo");

    juce::Component alvo;
    std::vector<Slot*> abertos;
    int mudancas = 0;
    // The answer is made while the library lists amp-direito and amp-esquerdo, so 100 and 101
    // stand for those two from here on.
    const auto resposta = respostaMenuAmp (b.p(), 0, &alvo,
                                           [&] (Slot* v) { abertos.push_back (v); },
                                           [&] { ++mudancas; });

    // Another amplifier took the slot while the menu was open.
    b.p().definirAmp (0, "amp-direito");
    // A plain pointer to the slot's present occupant. It is not followed again after the choice of
    // primeiroAmp + 1 below replaces that amplifier.
    auto* atual = b.p().amps[0].get();
    ASSERT_NE (atual, nullptr);
    ASSERT_EQ (atual->id, "amp-direito");

    resposta (ItensMenuAmp::abrir);
    // The callback receives the newcomer, not the amplifier that was there when the answer was
    // made.
    EXPECT_EQ (abertos, std::vector<Slot*> { atual });

    resposta (ItensMenuAmp::ligarDesligar);
    EXPECT_FALSE (atual->ligado.load());
    resposta (ItensMenuAmp::ligarDesligar);
    EXPECT_TRUE (atual->ligado.load());
    // One call for each toggle, off and on again; opening adds none.
    EXPECT_EQ (mudancas, 2);

    Contador contador;
    // Registered only now, so the earlier definirAmp calls are not in the count.
    b.p().ouvintes.add (&contador);

    // Dismissed, disabled placeholders, an index the refreshed library no longer
    // has, and the amplifier already in the slot: nothing changes, nobody hears.
    for (const int resultado : { 0, ItensMenuAmp::nenhumInstalado, ItensMenuAmp::naoInstalado,
                                 ItensMenuAmp::primeiroAmp + 2, ItensMenuAmp::primeiroAmp + 50, 5, -1,
                                 ItensMenuAmp::primeiroAmp + 0 })
    {
        // With two amplifiers the valid ids are 100 and 101, so primeiroAmp + 2 is the first one
        // past the end. The value 5 lies just above the last action, and primeiroAmp + 0 is
        // amp-direito, which already holds the slot.
        SCOPED_TRACE (resultado);
        resposta (resultado);
        EXPECT_EQ (b.p().amps[0].get(), atual);
        EXPECT_TRUE (atual->ligado.load());
        EXPECT_TRUE (b.p().alvoAprendizado.isEmpty());
        EXPECT_EQ (contador.avisos, 0);
    }

    EXPECT_EQ (abertos.size(), 1u);
    EXPECT_EQ (mudancas, 2);

    // Position 1 is amp-esquerdo. Replacing or emptying the slot is announced through boardMudou
    // and not through the change callback: mudancas is still 2 at the end.
    resposta (ItensMenuAmp::primeiroAmp + 1);
    ASSERT_NE (b.p().amps[0], nullptr);
    EXPECT_EQ (b.p().amps[0]->id, "amp-esquerdo");
    EXPECT_EQ (contador.avisos, 1);

    resposta (ItensMenuAmp::esvaziar);
    EXPECT_EQ (b.p().amps[0], nullptr);
    // The emptied amplifier is not simply dropped: gaveta keeps an entry for it under a key made
    // from the slot number and its id.
    EXPECT_EQ (b.p().gaveta.count (CorvanaProcessor::chaveGaveta (0, "amp-esquerdo")), 1u);
    EXPECT_EQ (contador.avisos, 2);

    // The slot is empty now: open and on/off find nothing to act on.
    resposta (ItensMenuAmp::abrir);
    resposta (ItensMenuAmp::ligarDesligar);
    EXPECT_EQ (abertos.size(), 1u);
    EXPECT_EQ (mudancas, 2);

    // The counter is declared after the board and so destroyed before it; left registered, it
    // would be a dangling listener.
    b.p().ouvintes.remove (&contador);
}

TEST (MenuAmp, AprenderMidiDaVaga)
{
    BoardAmps b;
    ASSERT_TRUE (b.instalados);
    b.board.definirAmp (0, "amp-esquerdo");
    b.board.definirAmp (1, "amp-direito");
    juce::Component alvo;

    // Slot 1 goes first so that the second round must overwrite "amp:1" with "amp:0"; a target
    // that stuck would be caught.
    for (const int vaga : { 1, 0 })
    {
        SCOPED_TRACE (vaga);
        // Built directly, field by field, with both callbacks empty. Calling an empty
        // std::function throws, so the answer has to test each one before using it.
        const RespostaMenuAmp resposta { &alvo, &b.p(), vaga, {}, {} };
        resposta (ItensMenuAmp::aprenderMidi);
        EXPECT_EQ (b.p().alvoAprendizado, "amp:" + juce::String (vaga));

        // Empty callbacks are skipped.
        resposta (ItensMenuAmp::abrir);
        resposta (ItensMenuAmp::ligarDesligar);
        // The toggle itself still happens; only the notification is skipped.
        EXPECT_FALSE (b.p().amps[vaga]->ligado.load());
    }
}

TEST (MenuAmp, AlvoQueSumiuIgnoraOResultado)
{
    BoardAmps b;
    ASSERT_TRUE (b.instalados);
    b.board.definirAmp (0, "amp-esquerdo");
    auto* amp = b.p().amps[0].get();

    int chamadas = 0;
    auto alvo = std::make_unique<juce::Component>();
    const RespostaMenuAmp resposta { alvo.get(), &b.p(), 0,
                                     [&] (Slot*) { ++chamadas; }, [&] { ++chamadas; } };
    // The component dies before any answer is given, as when a view closes under its open menu.
    alvo.reset();

    // Each of these ids would leave a trace on a live target: a callback, an emptied slot, a
    // learning target, or amp-direito in place of the present amplifier.
    for (const int resultado : { ItensMenuAmp::abrir, ItensMenuAmp::ligarDesligar, ItensMenuAmp::esvaziar,
                                 ItensMenuAmp::aprenderMidi, ItensMenuAmp::primeiroAmp })
    {
        SCOPED_TRACE (resultado);
        resposta (resultado);
        EXPECT_EQ (b.p().amps[0].get(), amp);
        EXPECT_TRUE (amp->ligado.load());
        EXPECT_TRUE (b.p().alvoAprendizado.isEmpty());
        EXPECT_EQ (chamadas, 0);
    }
}

TEST (MenuAmp, MenuAssincronoSobreAlvoQueSome)
{
    if (! palco::temTela())
        GTEST_SKIP() << "pop-up menus need a display";

    BoardAmps b;
    ASSERT_TRUE (b.instalados);
    b.board.definirAmp (0, "amp-esquerdo");
    auto* amp = b.p().amps[0].get();
    // Both callbacks add to this one counter, which outlives the menus because it is declared
    // before them.
    int chamadas = 0;
    const auto abrir = [&] (Slot*) { ++chamadas; };
    const auto mudou = [&] { ++chamadas; };

    // Shown and dismissed: nothing happens.
    auto alvo = std::make_unique<juce::Component>();
    mostrarMenuAmp (b.p(), 0, alvo.get(), abrir, mudou);
    // A true result proves that a menu really was open, so the silence that follows means
    // something. The pump then gives its asynchronous result time to arrive.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    AmbienteTeste::bombearMensagens (50);

    // The component that opened it goes while it is open.
    mostrarMenuAmp (b.p(), 0, alvo.get(), abrir, mudou);
    // Lets the menu come up properly before its component is destroyed.
    AmbienteTeste::bombearMensagens (50);
    alvo.reset();
    // The result is not checked this time, because the menu may already have closed along with its
    // component.
    juce::PopupMenu::dismissAllActiveMenus();
    AmbienteTeste::bombearMensagens (100);

    EXPECT_EQ (b.p().amps[0].get(), amp);
    EXPECT_TRUE (amp->ligado.load());
    EXPECT_EQ (chamadas, 0);
}

TEST (MenuAmp, EscolhaSegueOAmpDoMenuDepoisDeAtualizarABiblioteca)
{
    // The library is refreshed while the menu is open and an amplifier leaves
    // it: every other choice still picks the amplifier it named.
    AmbienteTeste::pastaPedaisUsuario().deleteRecursively();
    std::map<juce::String, juce::File> pacotes;

    for (auto [id, nome] : { std::pair ("amp-esquerdo", "AmpEsquerdo"), std::pair ("amp-direito", "AmpDireito"),
                             std::pair ("amp-esquerdo-100", "AmpEsquerdo100") })
        pacotes[id] = FixturesPedais::instalarFixture (nome);

    BoardTeste board;
    auto& p = *board.processador;
    // The library's own order, which is also the order of the ids from 100 up. The map pacotes is
    // sorted by id and serves only to find each package's folder.
    juce::StringArray noMenu;

    for (auto* ficha : p.listarAmps())
        noMenu.add (ficha->id);

    ASSERT_EQ (noMenu.size(), 3);

    for (int sai = 0; sai < 3; ++sai)
    {
        for (int escolha = 0; escolha < 3; ++escolha)
        {
            SCOPED_TRACE (noMenu[sai] + " leaves, " + noMenu[escolha] + " chosen");
            // Puts back the package that the previous round deleted; the folder's name without its
            // extension is the fixture's name.
            for (auto& [id, pacote] : pacotes)
                if (! pacote.isDirectory())
                    ASSERT_TRUE (FixturesPedais::instalarFixture (pacote.getFileNameWithoutExtension()).isDirectory());

            p.reescanearPedais();
            // Empties the slot, so that what is found there at the end can only come from this
            // round's choice.
            p.definirAmp (0, {});
            ASSERT_EQ (p.listarAmps().size(), 3);

            juce::Component alvo;
            // Must be made before the package is deleted, since this is the moment the menu's list
            // is fixed. If the first of A, B, C leaves, the library becomes B, C; id 101 must
            // still give B, although position 1 now holds C.
            const auto resposta = respostaMenuAmp (p, 0, &alvo, {}, {});

            ASSERT_TRUE (pacotes[noMenu[sai]].deleteRecursively());
            p.reescanearPedais();
            resposta (ItensMenuAmp::primeiroAmp + escolha);

            // When the chosen amplifier is the one that left, the slot stays empty instead of
            // taking the neighbour that moved into its position.
            if (escolha == sai)
                EXPECT_EQ (p.amps[0], nullptr) << "the chosen amplifier is gone";
            else
            {
                ASSERT_NE (p.amps[0], nullptr);
                EXPECT_EQ (p.amps[0]->id, noMenu[escolha]);
            }
        }
    }
}
