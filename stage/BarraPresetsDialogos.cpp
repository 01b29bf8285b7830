#include "BarraPresets.h"
#include "DialogoNome.h"
#include "engine/CorvanaProcessor.h"
#include "engine/NomePreset.h"
#include "engine/Plataforma.h"

void BarraPresets::mostrarDialogo (std::unique_ptr<juce::AlertWindow> novo, RetornoDialogo retorno)
{
    if (novo == nullptr)
        return;

    if (dialogo != nullptr)
    {
        dialogo->exitModalState (0);
        dialogo.reset();
    }

    dialogo = std::move (novo);

    // Called through juce::Component: a standalone window is a ResizableWindow,
    // whose own overload refuses children other than its content.
    juce::Component* topo = getTopLevelComponent();
    topo->addAndMakeVisible (*dialogo);
    dialogo->setCentrePosition (topo->getWidth() / 2, topo->getHeight() / 2);

    // The dialog is watched too: one that was replaced (and destroyed) before
    // its modal callback came must not end the dialog shown in its place.
    dialogo->enterModalState (true,
                              juce::ModalCallbackFunction::create (
                                  [seguro = juce::Component::SafePointer<BarraPresets> (this),
                                   este = juce::Component::SafePointer<juce::AlertWindow> (dialogo.get()),
                                   retorno = std::move (retorno)] (int resultado)
                                  {
                                      if (seguro != nullptr)
                                          seguro->aoTerminarDialogo (resultado, este.getComponent(), retorno);
                                  }),
                              false);
}

void BarraPresets::aoTerminarDialogo (int resultado, juce::AlertWindow* fim, const RetornoDialogo& retorno)
{
    if (fim == nullptr || dialogo == nullptr || dialogo.get() != fim)
        return;

    // Kept alive until a later message, so the callback may read the dialog
    // and open the next one.
    std::shared_ptr<juce::AlertWindow> terminado (dialogo.release());
    terminado->setVisible (false);

    if (retorno)
        retorno (resultado, terminado.get());

    juce::MessageManager::callAsync ([terminado] {});
}

void BarraPresets::confirmar (const juce::String& titulo, const juce::String& mensagem,
                              const juce::String& textoConfirmar, Acao acao)
{
    auto pergunta = std::make_unique<juce::AlertWindow> (titulo, mensagem, juce::MessageBoxIconType::NoIcon);
    pergunta->addButton (textoConfirmar, 1, juce::KeyPress (juce::KeyPress::returnKey));
    pergunta->addButton ("Cancelar", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    mostrarDialogo (std::move (pergunta), [acao = std::move (acao)] (int resultado, juce::AlertWindow*)
    {
        aoFecharConfirmacao (resultado, acao);
    });
}

void BarraPresets::aoFecharConfirmacao (int resultado, const Acao& acao)
{
    if (resultado == 1 && acao)
        acao();
}

void BarraPresets::confirmarTroca (Acao acao)
{
    // The amplifier slots alone are not worth a question.
    const auto perderia = ! processador.cadeia.empty()
                       && (processador.nomePreset.isEmpty() || processador.estaModificado());

    if (perderia)
        confirmar ("Trocar o board",
                   juce::String::fromUTF8 ("O board atual não está salvo num preset. Trocar mesmo assim?\n"
                                           "(Os ajustes de cada pedal ficam guardados na biblioteca.)"),
                   "Trocar", std::move (acao));
    else if (acao)
        acao();
}

//==============================================================================
void BarraPresets::abrirDialogoSalvar()
{
    // The name keeps the keyboard while the dialog is up, even after the
    // window's focus went to the menu that opened it and came back.
    auto caixa = std::make_unique<DialogoNome> ("Salvar preset do stompara",
                                                juce::String::fromUTF8 ("Guarda quais pedais estão no board, a ordem, os pisantes, "
                                                                        "os ajustes de cada pedal, o amplificador e a entrada/saída."),
                                                "nome",
                                                processador.nomePreset.isNotEmpty() ? processador.nomePreset : juce::String ("Meu board"),
                                                "Nome:");
    caixa->addButton ("Salvar", 1, juce::KeyPress (juce::KeyPress::returnKey));
    caixa->addButton ("Cancelar", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    mostrarDialogo (std::move (caixa), [seguro = juce::Component::SafePointer<BarraPresets> (this)] (int resultado, juce::AlertWindow* d)
    {
        if (seguro != nullptr)
            seguro->aoFecharDialogoSalvar (resultado, d);
    });

    // The dialog's own focus goes to its first button, where typing is lost:
    // the name takes the keys, all of it selected so what is typed replaces it.
    if (dialogo != nullptr)
        if (auto* campo = dialogo->getTextEditor ("nome"))
        {
            campo->grabKeyboardFocus();
            campo->selectAll();
        }
}

void BarraPresets::aoFecharDialogoSalvar (int resultado, juce::AlertWindow* dialogoSalvar)
{
    if (resultado != 1 || dialogoSalvar == nullptr)
        return;

    // The name the save will write, so the overwrite check looks for that file.
    const auto nome = NomePreset::limpar (dialogoSalvar->getTextEditorContents ("nome"));

    if (nome.isEmpty())
        return;

    // After the save dialog has been taken down, so a question about
    // overwriting never stacks on it.
    juce::MessageManager::callAsync ([seguro = juce::Component::SafePointer<BarraPresets> (this), nome]
    {
        if (seguro != nullptr)
            seguro->salvarComConfirmacao (nome);
    });
}

void BarraPresets::salvarComConfirmacao (const juce::String& nome)
{
    // Saving under the current preset's own name replaces its file unasked.
    if (CorvanaProcessor::arquivoPreset (nome).existsAsFile() && nome != processador.nomePreset)
        confirmar ("Sobrescrever",
                   juce::String::fromUTF8 ("Já existe um preset \"") + nome + "\". Sobrescrever?",
                   "Sobrescrever", acaoSalvar (nome));
    else
        salvar (nome);
}

BarraPresets::Acao BarraPresets::acaoSalvar (const juce::String& nome)
{
    return [seguro = juce::Component::SafePointer<BarraPresets> (this), nome]
    {
        if (seguro != nullptr)
            seguro->salvar (nome);
    };
}

void BarraPresets::salvar (const juce::String& nome)
{
    if (! processador.salvarPreset (nome))
        confirmar ("Erro",
                   juce::String::fromUTF8 ("Não consegui salvar em ") + CorvanaProcessor::pastaPresets().getFullPathName(),
                   "OK", {});

    atualizar();
    repaint();
}

//==============================================================================
void BarraPresets::aoClicarExcluir()
{
    const auto nome = processador.nomePreset;

    if (nome.isEmpty())
        return;

    confirmar ("Excluir preset",
               "Excluir o preset \"" + nome + "\"? O arquivo vai para o Lixo.",
               "Excluir", acaoExcluirPreset (nome));
}

BarraPresets::Acao BarraPresets::acaoExcluirPreset (const juce::String& nome)
{
    // Runs only from the dialog's callback, which needs the bar alive.
    return [this, nome]
    {
        const auto arquivo = arquivoDoPreset (nome);

        // Only a preset file, and only to the recycle bin: the player can get it back.
        // A move that fails keeps the preset as it was, and the player is told.
        if (arquivo.existsAsFile() && ! Plataforma::moverParaLixeira (arquivo))
        {
            confirmar ("Erro",
                       juce::String::fromUTF8 ("Não consegui mover o preset \"") + nome + "\" para o Lixo.",
                       "OK", {});
            return;
        }

        processador.nomePreset = {};
        processador.marcadoModificado = false;
        processador.avisarBoardMudou();
    };
}

juce::File BarraPresets::arquivoDoPreset (const juce::String& nome)
{
    const auto arquivo = CorvanaProcessor::arquivoPreset (nome);

    if (arquivo.existsAsFile())
        return arquivo;

    // The list takes the extension in any letter case, so a listed preset may
    // be "Nome.CORVSET" on a system that tells the two apart.
    for (const auto& listado : CorvanaProcessor::listarPresets())
        if (listado.getFileNameWithoutExtension() == nome)
            return listado;

    return arquivo;
}
