// Presets saved from the preset bar's dialog on Windows, under names Windows
// reads as devices or changes by itself: each ends in a file of its own that
// exists, is listed and loads, and no question about overwriting comes for a
// preset that is not there.

#include <gtest/gtest.h>
#include <windows.h>

#include "AmbienteWindows.h"
#include "engine/CorvanaProcessor.h"
#include "stage/BarraPresets.h"

namespace
{
    /** Points the shell's Music folder (where the presets folder lies) at a
        folder of the test's own while it lives. */
    struct MusicaTemporaria
    {
        MusicaTemporaria()
        {
            RegOpenKeyExW (HKEY_CURRENT_USER, chave, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &registro);
            DWORD tamanho = sizeof (antiga);
            temAntiga = RegQueryValueExW (registro, L"My Music", nullptr, &tipo, (BYTE*) antiga, &tamanho) == ERROR_SUCCESS;

            const auto caminho = pasta.getFullPathName();
            pasta.createDirectory();
            RegSetValueExW (registro, L"My Music", 0, REG_SZ, (const BYTE*) caminho.toWideCharPointer(),
                            (DWORD) ((caminho.length() + 1) * sizeof (wchar_t)));
        }

        ~MusicaTemporaria()
        {
            if (temAntiga)
                RegSetValueExW (registro, L"My Music", 0, tipo, (const BYTE*) antiga, (DWORD) ((wcslen (antiga) + 1) * sizeof (wchar_t)));
            else
                RegDeleteValueW (registro, L"My Music");

            RegCloseKey (registro);
        }

        static constexpr const wchar_t* chave = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
        const juce::File pasta = AmbienteWindows::localAppData().getChildFile ("Musica");
        HKEY registro = nullptr;
        DWORD tipo = REG_SZ;
        wchar_t antiga[1024] = {};
        bool temAntiga = false;
    };

    juce::StringArray listados()
    {
        juce::StringArray s;

        for (const auto& f : CorvanaProcessor::listarPresets())
            s.add (f.getFileName());

        return s;
    }
}

TEST (PresetsWindows, NomesDeDispositivoSalvosPeloDialogoViramArquivosQueCarregam)
{
    const MusicaTemporaria musica;
    ASSERT_TRUE (CorvanaProcessor::pastaPresets().isAChildOf (musica.pasta)) << CorvanaProcessor::pastaPresets().getFullPathName();

    const AmbienteWindows::Prazo prazo (120000, "saving and loading presets named after devices");

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processador = std::make_unique<CorvanaProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    juce::Component janela;
    janela.setSize (900, 500);
    auto barra = std::make_unique<BarraPresets> (*processador);
    janela.addAndMakeVisible (*barra);
    barra->setBounds (0, 0, 470, 40);
    janela.addToDesktop (0);
    janela.setVisible (true);

    struct Caso { const char* digitado; const char* nomePreset; };
    const Caso casos[] = {
        { "CON", "CON_" },
        { "nul.txt", "nul_.txt" },
        { "com1", "com1_" },
        { "a.", "a" },
    };

    juce::StringArray esperados;

    for (const auto& c : casos)
    {
        SCOPED_TRACE (c.digitado);
        processador->novoBoard();

        barra->abrirDialogoSalvar();
        ASSERT_TRUE (AmbienteWindows::esperarAte ([&] { return barra->dialogo != nullptr && barra->dialogo->isCurrentlyModal (false); }, 30000));
        auto* campo = barra->dialogo->getTextEditor ("nome");
        ASSERT_NE (campo, nullptr);
        campo->setText (c.digitado);

        for (auto* filho : barra->dialogo->getChildren())
            if (auto* botao = dynamic_cast<juce::TextButton*> (filho))
                if (botao->getButtonText() == "Salvar")
                    botao->triggerClick();

        // Saved with no question in between: the preset did not exist.
        ASSERT_TRUE (AmbienteWindows::esperarAte ([&] { return processador->nomePreset.isNotEmpty(); }, 30000))
            << (barra->dialogo != nullptr ? barra->dialogo->getName() : juce::String ("no dialog"));
        AmbienteWindows::esperarAte ([] { return false; }, 100);
        EXPECT_EQ (barra->dialogo, nullptr) << barra->dialogo->getName();
        EXPECT_EQ (processador->nomePreset, c.nomePreset);

        // A file of its own, listed, and loading it gives the same preset.
        const auto arquivo = CorvanaProcessor::arquivoPreset (c.nomePreset);
        ASSERT_NE (arquivo, juce::File());
        EXPECT_TRUE (arquivo.existsAsFile());
        esperados.add (juce::String (c.nomePreset) + ".corvset");
        EXPECT_TRUE (listados().contains (esperados.strings.getLast()));

        processador->novoBoard();
        ASSERT_TRUE (processador->carregarPreset (arquivo));
        EXPECT_EQ (processador->nomePreset, c.nomePreset);
    }

    esperados.sort (true);
    auto lista = listados();
    lista.sort (true);
    EXPECT_EQ (lista, esperados);

    barra.reset();
    AmbienteWindows::esperarAte ([] { return false; }, 20);
}
