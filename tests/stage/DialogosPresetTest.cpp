/*
 * Drives the preset bar's dialogs on a test bench and compares what the player is shown with what
 * changes in the processor and on disk. A test prepares the board and the presets folder, triggers
 * an action of the bar, gets the open dialog from esperarDialogo, answers it, then reads
 * nomePreset, the chain and the files. One answer can lead to a second dialog, so the pointer is
 * fetched again after it. Loops that answer one question both ways put "Cancelar" first, because
 * it must leave everything ready for the other answer. The last two tests destroy the bar or
 * replace its dialog while an answer is pending.
 */
#include "stage/AjudaPresets.h"

namespace
{
    const juce::String perguntaTroca = juce::String::fromUTF8 (
        "Trocar o board. O board atual não está salvo num preset. Trocar mesmo assim?\n"
        "(Os ajustes de cada pedal ficam guardados na biblioteca.)");

    juce::String marcaDe (const juce::File& arquivo)
    {
        // parse gives null for a missing file as well as for broken XML, so "(nada)" stands for
        // both.
        const auto xml = juce::XmlDocument::parse (arquivo);
        return xml != nullptr ? xml->getStringAttribute ("marca", "(sem marca)") : "(nada)";
    }

    /** Opens the save dialog, types the name and ends it with the button or
        key given ("Salvar", "Cancelar", "return" or "escape"). */
    void salvarComo (presets::Bancada& b, const juce::String& nome, const juce::String& como)
    {
        b.barra->abrirDialogoSalvar();
        auto* d = b.esperarDialogo();
        // A fatal assertion returns from this helper only; the calling test carries on and has to
        // check the result itself.
        ASSERT_NE (d, nullptr);
        ASSERT_NE (d->getTextEditor ("nome"), nullptr);
        d->getTextEditor ("nome")->setText (nome, false);

        if (como == "return" || como == "escape")
        {
            // The key can end the dialog and have it deleted, so the wait below must not touch the
            // raw pointer.
            juce::Component::SafePointer<juce::AlertWindow> seguro (d);
            // Through the component's interface, as the window's key dispatch calls it.
            auto& componente = static_cast<juce::Component&> (*d);
            EXPECT_TRUE (componente.keyPressed (juce::KeyPress (como == "return" ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey)));
            // Either sign of the end will do, the window deleted or no longer modal, for at most
            // two seconds.
            AmbienteTeste::esperarAte ([&] { return seguro == nullptr || ! seguro->isCurrentlyModal (false); }, 2000);
            // The save is a step posted after the dialog has ended, so messages must run a little
            // longer before the caller looks at the outcome.
            AmbienteTeste::bombearMensagens (30);
        }
        else
        {
            presets::Bancada::apertar (*d, como);
        }
    }
}

// The question depends on pedals that would be lost: an amplifier alone does not count, nor does a
// board equal to its saved preset. A pedal without a preset, or a change made after saving, does.
TEST (DialogosPreset, PerguntaAntesDeTrocarSoQuandoOBoardSePerderia)
{
    if (! palco::temTela())
        GTEST_SKIP() << "modal dialogs need a display";

    presets::Bancada b (true);
    auto& p = *b.processador;
    presets::escrever ("Alvo.corvset");

    struct Caso
    {
        const char* nome;
        bool comPedal, comAmp, modificado, pergunta;
    };

    // The rows without a preset come first, while "Alvo" is the only file. The later ones also
    // leave "Atual" in the folder, and one step from it must land on "Alvo".
    for (const auto c : { Caso { "vazio com amplificador", false, true, false, false },
                          Caso { "pedal sem preset", true, false, false, true },
                          Caso { "preset sem mudancas", true, false, false, false },
                          Caso { "preset modificado", true, false, true, true } })
    {
        SCOPED_TRACE (c.nome);
        // The previous row ended with "Alvo" loaded; this drops it, so that each row builds its
        // board from nothing.
        p.novoBoard();

        if (c.comPedal)
            p.adicionarPedal ("fuzz", 0);
        if (c.comAmp)
            p.amps[0] = palco::vaga ("amp", true);

        // The row's name decides this branch: only names that begin with "preset" save the board
        // first, so "pedal sem preset" stays unsaved. Renaming a row can change what it tests.
        if (juce::String (c.nome).startsWith ("preset"))
        {
            ASSERT_TRUE (p.salvarPreset ("Atual"));
            // Added after the save, so that the board differs from its file.
            if (c.modificado)
                p.adicionarPedal ("chorus", 1);
        }

        // For "pedal sem preset" these are an empty name and 1 pedal; for "preset modificado" they
        // are "Atual" and 2.
        const auto nomeAntes = p.nomePreset;
        const auto pedaisAntes = p.cadeia.size();

        // Without a question the switch is complete when navegar returns, so the name is checked
        // with no wait in between.
        if (! c.pergunta)
        {
            b.barra->navegar (+1);
            EXPECT_EQ (b.barra->dialogo, nullptr);
            EXPECT_EQ (p.nomePreset, "Alvo");
            continue;
        }

        for (const auto* botao : { "Cancelar", "Trocar" })
        {
            SCOPED_TRACE (botao);
            b.barra->navegar (+1);
            auto* d = b.esperarDialogo();
            ASSERT_NE (d, nullptr);
            EXPECT_EQ (d->getDescription(), perguntaTroca);
            EXPECT_EQ (presets::Bancada::botoes (*d), (juce::StringArray { "Trocar", "Cancelar" }));

            // Nothing happens until the player answers.
            EXPECT_EQ (p.nomePreset, nomeAntes);
            presets::Bancada::apertar (*d, botao);
            EXPECT_EQ (b.barra->dialogo, nullptr);

            if (juce::String (botao) == "Cancelar")
            {
                EXPECT_EQ (p.nomePreset, nomeAntes);
                EXPECT_EQ (p.cadeia.size(), pedaisAntes);
            }
            else
            {
                EXPECT_EQ (p.nomePreset, "Alvo");
                // An empty chain shows that the board of "Alvo" took the place of the old pedals,
                // not just its name.
                EXPECT_TRUE (p.cadeia.empty());
            }
        }
    }
}

// The steps build on each other: no folder at first, then "Ensaio 1" with a fuzz, the same file
// with a chorus added, and at last that board under the name "Outro".
TEST (DialogosPreset, SalvarNomeNovoOProprioEOutroExistente)
{
    if (! palco::temTela())
        GTEST_SKIP() << "modal dialogs need a display";

    presets::Bancada b (true);
    auto& p = *b.processador;
    const auto pasta = CorvanaProcessor::pastaPresets();

    // From the menu, with no current preset: the field offers "Meu board".
    b.barra->respostaMenu (CorvanaProcessor::listarPresets()) (2);
    // With no preset listed, the menu result 2 is the save entry.
    auto* d = b.esperarDialogo();
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->getName(), "Salvar preset do stompara");
    EXPECT_EQ (d->getTextEditorContents ("nome"), "Meu board");
    EXPECT_EQ (presets::Bancada::botoes (*d), (juce::StringArray { "Salvar", "Cancelar" }));
    presets::Bancada::apertar (*d, "Cancelar");
    // Opening the dialog and cancelling it must not even create the folder.
    EXPECT_FALSE (pasta.isDirectory());

    // Blanks around and characters a file name cannot hold are dropped.
    p.adicionarPedal ("fuzz", 0);
    salvarComo (b, "  Ensaio: 1 ", "Salvar");
    // The outer blanks and the colon go while the inner blank stays: "  Ensaio: 1 " becomes
    // "Ensaio 1".
    EXPECT_EQ (p.nomePreset, "Ensaio 1");
    EXPECT_TRUE (pasta.getChildFile ("Ensaio 1.corvset").existsAsFile());
    EXPECT_EQ (b.barra->dialogo, nullptr);

    // Its own name, from the "Salvar" button: replaced without a question.
    p.adicionarPedal ("chorus", 1);
    b.barra->botaoSalvar.onClick();
    d = b.esperarDialogo();
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->getTextEditorContents ("nome"), "Ensaio 1");
    presets::Bancada::apertar (*d, "Salvar");
    EXPECT_EQ (b.barra->dialogo, nullptr);
    // The first save held only the fuzz, so finding "chorus" proves that the file was written
    // again.
    EXPECT_TRUE (pasta.getChildFile ("Ensaio 1.corvset").loadFileAsString().contains ("chorus"));

    // Another preset's name: "Sobrescrever" first; "Cancelar" keeps its file.
    const auto outro = presets::escrever ("Outro.corvset", "antigo");

    // After "Cancelar" the current preset is still "Ensaio 1" and "Outro" still exists, so the
    // second round must raise the same question.
    for (const auto* resposta : { "Cancelar", "Sobrescrever" })
    {
        SCOPED_TRACE (resposta);
        salvarComo (b, "Outro", "Salvar");
        d = b.esperarDialogo();
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->getDescription(), juce::String::fromUTF8 ("Sobrescrever. Já existe um preset \"Outro\". Sobrescrever?"));
        EXPECT_EQ (presets::Bancada::botoes (*d), (juce::StringArray { "Sobrescrever", "Cancelar" }));
        presets::Bancada::apertar (*d, resposta);
        EXPECT_EQ (b.barra->dialogo, nullptr);
    }

    // The planted mark is gone and the board's chorus is there: the old content was replaced as a
    // whole.
    EXPECT_EQ (marcaDe (outro), "(sem marca)");
    EXPECT_TRUE (outro.loadFileAsString().contains ("chorus"));
    EXPECT_EQ (p.nomePreset, "Outro");
    // Saving over another preset also makes it the current one, with nothing left to save.
    EXPECT_FALSE (p.estaModificado());
}

TEST (DialogosPreset, TeclasNomesRecusadosEFalhaAoGravar)
{
    if (! palco::temTela())
        GTEST_SKIP() << "modal dialogs need a display";

    presets::Bancada b (true);
    auto& p = *b.processador;
    const auto pasta = CorvanaProcessor::pastaPresets();

    // A null salvo means that nothing may be written and the current name must stay as it was.
    struct Caso { const char* digitado; const char* como; const char* salvo; };

    // A name with nothing left after the cleaning is dropped without a word.
    for (const auto c : { Caso { "Com Enter", "return", "Com Enter" },
                          Caso { "Com Esc", "escape", nullptr },
                          Caso { "Cancelado", "Cancelar", nullptr },
                          Caso { " :*?/ ", "Salvar", nullptr },
                          Caso { "   ", "Salvar", nullptr } })
    {
        SCOPED_TRACE (c.digitado);
        // Empty for the first row and "Com Enter" from then on, which the rows that save nothing
        // must keep.
        const auto antes = p.nomePreset;
        salvarComo (b, c.digitado, c.como);
        EXPECT_EQ (b.barra->dialogo, nullptr);
        EXPECT_EQ (p.nomePreset, c.salvo != nullptr ? juce::String (c.salvo) : antes);
        // The first row writes the only file, so the count is 1 after it and has to stay 1. Moving
        // that row down would break this check.
        EXPECT_EQ (CorvanaProcessor::listarPresets().size(), 1);
    }

    // The folder cannot be made (a file is in its way): the notice names it,
    // and both of its buttons only close it.
    pasta.deleteRecursively();
    // The old folder had to go first, since a plain file cannot take the path of an existing
    // folder.
    pasta.replaceWithText ("no lugar da pasta");

    for (const auto* botao : { "OK", "Cancelar" })
    {
        SCOPED_TRACE (botao);
        salvarComo (b, "Novo", "Salvar");
        // "Novo" does not exist yet, so no overwrite question comes between the save and this
        // notice.
        auto* d = b.esperarDialogo();
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->getDescription(), juce::String::fromUTF8 ("Erro. Não consegui salvar em ") + pasta.getFullPathName());
        EXPECT_EQ (presets::Bancada::botoes (*d), (juce::StringArray { "OK", "Cancelar" }));
        presets::Bancada::apertar (*d, botao);
        EXPECT_EQ (b.barra->dialogo, nullptr);
        // A failed save must not take the new name. "Com Enter" stays current even though its file
        // went with the folder.
        EXPECT_EQ (p.nomePreset, "Com Enter");
        EXPECT_TRUE (pasta.existsAsFile());
    }
}

TEST (DialogosPreset, ExcluirMandaOArquivoParaOLixoEDesligaOPreset)
{
    if (! palco::temTela())
        GTEST_SKIP() << "modal dialogs need a display";

    presets::Bancada b (true);
    auto& p = *b.processador;
    presets::Contador contador;
    p.ouvintes.add (&contador);

    // The layout of the desktop trash on Linux: moved files lie in "files", and a sibling folder
    // "info" holds one .trashinfo for each. It is looked up under the tests' own home.
    const auto lixo = AmbienteTeste::casa().getChildFile (".local/share/Trash/files");
    const auto pasta = CorvanaProcessor::pastaPresets();
    const auto fora = pasta.getParentDirectory().getChildFile ("segredo.corvset"); // where "../segredo" leads

    struct Caso
    {
        const char* nome;         // the current preset
        const char* arquivo;      // what lies in the presets folder
        // Decides only where the file ends up. The rows with false must still lose their current
        // preset.
        bool vaiParaOLixo;
    };

    // A name from a host state that points outside the folder, or at a folder,
    // never moves anything.
    for (const auto c : { Caso { "Ensaio", "Ensaio.corvset", true },
                          Caso { "Maiusculas", "Maiusculas.CORVSET", true },
                          Caso { "~Solo", "~Solo.corvset", true },
                          Caso { "~root", "~root.corvset", true },
                          Caso { "../segredo", nullptr, false },
                          Caso { "Pasta", "Pasta.corvset/", false } })
    {
        SCOPED_TRACE (c.nome);
        juce::File arquivo;

        // A trailing "/" in the table asks for a folder: "Pasta.corvset/" becomes a directory
        // named "Pasta.corvset", which has the name of a preset but is not a file.
        if (c.arquivo != nullptr && juce::String (c.arquivo).endsWithChar ('/'))
        {
            arquivo = pasta.getChildFile (juce::String (c.arquivo).dropLastCharacters (1));
            arquivo.createDirectory();
        }
        else if (c.arquivo != nullptr)
        {
            arquivo = presets::escrever (c.arquivo);
        }
        else
        {
            // A real file is put where the name leads, so that a delete which followed "../" would
            // be seen to move it.
            fora.replaceWithText ("<Corvana/>");
            arquivo = fora;
        }

        p.novoBoard();
        p.adicionarPedal ("fuzz", 0);
        // Set directly, as a restored state could bring it, because a name such as "../segredo"
        // would not come out of the save dialog.
        p.nomePreset = c.nome;
        p.marcadoModificado = true;
        // The fields were changed behind the bar's back; the button's state follows the name once
        // the bar is refreshed.
        b.barra->atualizar();
        ASSERT_TRUE (b.barra->botaoExcluir.isEnabled());

        for (const auto* botao : { "Cancelar", "Excluir" })
        {
            SCOPED_TRACE (botao);
            // Counted afresh for each answer: none for "Cancelar", exactly one for "Excluir".
            contador.avisos = 0;
            b.barra->botaoExcluir.onClick();
            auto* d = b.esperarDialogo();
            ASSERT_NE (d, nullptr);
            EXPECT_EQ (d->getDescription(), "Excluir preset. Excluir o preset \"" + juce::String (c.nome) + "\"? O arquivo vai para o Lixo.");
            EXPECT_EQ (presets::Bancada::botoes (*d), (juce::StringArray { "Excluir", "Cancelar" }));
            presets::Bancada::apertar (*d, botao);

            if (juce::String (botao) == "Cancelar")
            {
                EXPECT_EQ (p.nomePreset, c.nome);
                EXPECT_TRUE (arquivo.exists());
                EXPECT_EQ (contador.avisos, 0);
                continue;
            }

            // The preset is let go in every row, including those where no file was moved, while
            // the pedal stays on the board.
            EXPECT_TRUE (p.nomePreset.isEmpty());
            EXPECT_FALSE (p.marcadoModificado);
            EXPECT_EQ (contador.avisos, 1);
            EXPECT_EQ (p.cadeia.size(), 1u);
            EXPECT_EQ (arquivo.exists(), ! c.vaiParaOLixo);
            // getChildFile would take "~Solo.corvset" for a path in a home folder, so the name is
            // joined by other means. The rows use different file names, so a file found here
            // cannot be left from an earlier one.
            EXPECT_EQ (Plataforma::filho (lixo, arquivo.getFileName()).existsAsFile(), c.vaiParaOLixo);

            // With its info file, so that the desktop's trash lists and restores it.
            EXPECT_EQ (Plataforma::filho (lixo.getSiblingFile ("info"), arquivo.getFileName() + ".trashinfo").existsAsFile(),
                       c.vaiParaOLixo);
        }

        b.barra->atualizar();
        EXPECT_EQ (b.barra->textoNome(), "sem preset");
        EXPECT_FALSE (b.barra->botaoExcluir.isEnabled());
    }

    // With no current preset the button does nothing.
    b.barra->aoClicarExcluir();
    EXPECT_EQ (b.barra->dialogo, nullptr);
    // The counter is declared after the bench and is destroyed before it, so it must leave the
    // listener list first.
    p.ouvintes.remove (&contador);
}

TEST (DialogosPreset, ExcluirQueFalhaDizEGuardaOPreset)
{
    if (! palco::temTela())
        GTEST_SKIP() << "modal dialogs need a display";

    presets::Bancada b (true);
    auto& p = *b.processador;
    presets::Contador contador;
    p.ouvintes.add (&contador);

    // The trash's folder is a plain file: nothing can be moved into it.
    const auto dados = AmbienteTeste::casa().getChildFile (".local/share");
    // The parent folder must exist before a file can take the place of "Trash" in it.
    ASSERT_TRUE (dados.createDirectory());
    ASSERT_TRUE (dados.getChildFile ("Trash").replaceWithText ("no lugar da lixeira"));

    const auto arquivo = presets::escrever ("Ensaio.corvset", "antes");
    p.novoBoard();
    p.adicionarPedal ("fuzz", 0);
    p.nomePreset = "Ensaio";
    // Set so that a failed delete which cleared the mark would show; the " *" after the name
    // further down comes from it.
    p.marcadoModificado = true;
    b.barra->atualizar();
    contador.avisos = 0;

    b.barra->botaoExcluir.onClick();
    auto* d = b.esperarDialogo();
    ASSERT_NE (d, nullptr);
    presets::Bancada::apertar (*d, "Excluir");

    // The answer closed the question, and the failure opens a second dialog that has to be fetched
    // by itself.
    d = b.esperarDialogo();
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->getDescription(),
               juce::String::fromUTF8 ("Erro. Não consegui mover o preset \"Ensaio\" para o Lixo."));
    EXPECT_EQ (presets::Bancada::botoes (*d), (juce::StringArray { "OK", "Cancelar" }));
    presets::Bancada::apertar (*d, "OK");
    EXPECT_EQ (b.barra->dialogo, nullptr);

    // Nothing changed: the preset, its mark, its file and its place in the list.
    EXPECT_EQ (p.nomePreset, "Ensaio");
    EXPECT_TRUE (p.marcadoModificado);
    // No notice may go out, since listeners would be told of a change that did not happen.
    EXPECT_EQ (contador.avisos, 0);
    EXPECT_TRUE (arquivo.loadFileAsString().contains ("antes"));
    EXPECT_TRUE (CorvanaProcessor::listarPresets().contains (arquivo));
    b.barra->atualizar();
    EXPECT_EQ (b.barra->textoNome(), "Ensaio *");
    EXPECT_TRUE (b.barra->botaoExcluir.isEnabled());
    p.ouvintes.remove (&contador);
}

// Named EditorAsan.* so that the AddressSanitizer run picks it too.
TEST (EditorAsan, DialogoDePresetDepoisDaBarraIr)
{
    if (! palco::temTela())
        GTEST_SKIP() << "modal dialogs need a display";

    // None of the five steps may write a preset, so this count must stay 0 from one to the next.
    const auto salvos = [] { return CorvanaProcessor::listarPresets().size(); };

    // 1. The bar goes while its dialog is open: the dialog goes with it.
    {
        presets::Bancada b (true);
        b.barra->abrirDialogoSalvar();
        ASSERT_NE (b.esperarDialogo(), nullptr);
        b.barra.reset();
        // The end of a modal dialog arrives as a message. It has to be delivered now, with the bar
        // already gone, for a stale pointer to be touched.
        AmbienteTeste::bombearMensagens (50);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_EQ (b.janela.getNumChildComponents(), 0);
    }

    // 2. "Salvar" was clicked, the bar goes before the dialog's end arrives.
    {
        presets::Bancada b (true);
        b.barra->abrirDialogoSalvar();
        auto* d = b.esperarDialogo();
        ASSERT_NE (d, nullptr);
        d->getTextEditor ("nome")->setText ("Tarde", false);
        // Ends the dialog with the result of "Salvar" without running messages, so the answer is
        // still on its way when the bar is destroyed.
        d->exitModalState (1);
        b.barra.reset();
        AmbienteTeste::bombearMensagens (50);
        EXPECT_EQ (salvos(), 0);
    }

    // 3. The dialog ended and posted the save step; the bar goes before it runs.
    {
        presets::Bancada b;
        // Never shown: it only supplies the "nome" field that the handler reads. It lives until
        // the end of the block, so the bar is the only thing missing when the posted step runs.
        juce::AlertWindow caixa ("Salvar preset do stompara", {}, juce::MessageBoxIconType::NoIcon);
        caixa.addTextEditor ("nome", "Mais tarde");
        b.barra->aoFecharDialogoSalvar (1, &caixa);
        b.barra.reset();
        AmbienteTeste::bombearMensagens (50);
        EXPECT_EQ (salvos(), 0);
    }

    // 4. The confirmed save or empty board comes after the bar is gone.
    {
        presets::Bancada b;
        b.processador->adicionarPedal ("fuzz", 0);
        // Both actions are taken from the bar while it exists and called after it is gone. They
        // must notice that and do nothing: no file appears, and the pedal stays in the processor,
        // which is still alive.
        auto salvarDepois = b.barra->acaoSalvar ("Depois");
        auto esvaziarDepois = b.barra->acaoBoardVazio();
        b.barra.reset();
        salvarDepois();
        esvaziarDepois();
        EXPECT_EQ (salvos(), 0);
        EXPECT_EQ (b.processador->cadeia.size(), 1u);
    }

    // 5. The stage closes with a dialog open on it.
    {
        auto p = palco::processadorPlugin();
        auto editor = std::make_unique<CorvanaEditor> (*p);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->barraPresets.abrirDialogoSalvar();
        ASSERT_NE (editor->barraPresets.dialogo, nullptr);
        // The dialog is a child of the editor and not of the bar, so it covers the whole stage and
        // has to go when the editor closes.
        EXPECT_EQ (editor->barraPresets.dialogo->getParentComponent(), editor.get());
        editor.reset();
        AmbienteTeste::bombearMensagens (50);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_EQ (salvos(), 0);
    }
}

TEST (DialogosPreset, DialogoNovoNaoEFechadoPeloQueSubstituiu)
{
    if (! palco::temTela())
        GTEST_SKIP() << "modal dialogs need a display";

    presets::Bancada b (true);
    // Makes "Ensaio" the current preset, without which the delete button would open no question.
    ASSERT_TRUE (b.processador->salvarPreset ("Ensaio"));

    // A question is open when the save dialog replaces it: the end of the
    // first must not take the second down.
    b.barra->aoClicarExcluir();
    ASSERT_NE (b.esperarDialogo(), nullptr);
    b.barra->abrirDialogoSalvar();
    // Time for the end of the replaced question to arrive, which is the moment when it could close
    // the new dialog by mistake.
    AmbienteTeste::bombearMensagens (100);

    auto* d = b.barra->dialogo.get();
    ASSERT_NE (d, nullptr);
    EXPECT_TRUE (d->isCurrentlyModal (false));
    EXPECT_EQ (d->getName(), "Salvar preset do stompara");
    // Counts the dialogs still in the window: 2 would mean that the replaced question was left
    // behind, 0 that the new one went with it.
    int dialogos = 0;
    for (auto* filho : b.janela.getChildren())
        dialogos += dynamic_cast<juce::AlertWindow*> (filho) != nullptr ? 1 : 0;
    EXPECT_EQ (dialogos, 1);
    // Replacing the question counts as no answer, so the preset was not deleted.
    EXPECT_EQ (b.processador->nomePreset, "Ensaio");

    // The new dialog must still work. It offers the preset's own name, so it saves without an
    // overwrite question.
    presets::Bancada::apertar (*d, "Salvar");
    EXPECT_EQ (b.processador->nomePreset, "Ensaio");
    EXPECT_EQ (b.barra->dialogo, nullptr);
}
