// The Windows side of the platform layer: shell folders, LOCALAPPDATA, the
// recycle bin and the performance counter.

#include <cstring>
#include <gtest/gtest.h>

#include "AmbienteWindows.h"
#include "engine/LeituraLimitada.h"
#include "engine/Plataforma.h"

#include <windows.h>

namespace
{
    // The shared VST3 folder under Program Files, looked up through JUCE so that the expected path
    // follows the system's setting and not a fixed drive.
    juce::File pastaComum()
    {
        return juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                   .getChildFile ("Common Files").getChildFile ("VST3");
    }
}

TEST (PlataformaWindows, MusicaEAPastaDoShell)
{
    const auto musica = Plataforma::pastaMusica();

    ASSERT_NE (musica, juce::File());
    EXPECT_TRUE (juce::File::isAbsolutePath (musica.getFullPathName()));
    // In JUCE a root is its own parent, so this rules out a bare drive such as C:\.
    EXPECT_NE (musica.getParentDirectory(), musica);
    EXPECT_EQ (musica, juce::File::getSpecialLocation (juce::File::userMusicDirectory));
}

TEST (PlataformaWindows, PastasDePedaisSeguemLocalAppData)
{
    // comUsuario tells whether the value yields a user folder. Only the absolute path below a root
    // does; a missing variable, a relative path and a bare root leave just the common folder.
    struct Caso { const char* nome; juce::String valor; bool comUsuario; };
    const Caso casos[] =
    {
        { "pasta temporaria", AmbienteWindows::localAppData().getFullPathName(), true },
        { "sem a variavel", {}, false },
        { "caminho relativo", "AppData\\Local", false },
        { "raiz do disco", "C:\\", false },
    };

    for (const auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        AmbienteWindows::definirVariavel ("LOCALAPPDATA", caso.valor);
        const auto pastas = Plataforma::pastasPedais();

        ASSERT_EQ (pastas.size(), caso.comUsuario ? 2 : 1);
        EXPECT_EQ (pastas[0], pastaComum());

        // The second entry exists only in this case. pastaPedaisUsuario builds on the stored
        // folder and not on the variable, so the expected path holds while the variable changes.
        if (caso.comUsuario)
            EXPECT_EQ (pastas[1], AmbienteWindows::pastaPedaisUsuario());
    }

    // The last case leaves the variable at C:\, so the test's own folder is put back.
    AmbienteWindows::definirVariavel ("LOCALAPPDATA", AmbienteWindows::localAppData().getFullPathName());
}

TEST (PlataformaWindows, LixeiraTiraArquivosEPastas)
{
    const auto arquivo = AmbienteWindows::localAppData().getChildFile ("Teste.corvset");
    const auto pasta = AmbienteWindows::localAppData().getChildFile ("Velha");
    ASSERT_TRUE (arquivo.replaceWithText ("<Corvana/>"));
    // create also makes the missing parent, so Velha exists and is not empty when it is recycled.
    ASSERT_TRUE (pasta.getChildFile ("dentro.txt").create());

    EXPECT_TRUE (Plataforma::moverParaLixeira (arquivo));
    EXPECT_TRUE (Plataforma::moverParaLixeira (pasta));
    EXPECT_FALSE (arquivo.exists());
    EXPECT_FALSE (pasta.exists());

    // The file is already gone, so a second request must report failure.
    EXPECT_FALSE (Plataforma::moverParaLixeira (arquivo));
}

namespace
{
    /** Writes a file through the "\\?\" form of its path, which Windows takes
        as it stands: the only way to make a file whose name is a device's
        (another system's disk, or a copy from one, can hold such files too). */
    bool criarPeloCaminhoLiteral (const juce::File& arquivo, const char* texto)
    {
        const auto caminho = "\\\\?\\" + arquivo.getFullPathName();
        const auto h = CreateFileW (caminho.toWideCharPointer(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);

        if (h == INVALID_HANDLE_VALUE)
            return false;

        DWORD escritos = 0;
        const auto ok = WriteFile (h, texto, (DWORD) std::strlen (texto), &escritos, nullptr) != 0
                     && escritos == (DWORD) std::strlen (texto);
        CloseHandle (h);
        return ok;
    }
}

TEST (PlataformaWindows, SoArquivosDoDiscoSaoLidos)
{
    // Names Windows opens as a device in any folder, whatever the extension:
    // the serial port (a read that waits for ever), the console, the printer,
    // the null device. A sheet, a bundle or a presets folder can name any.
    const auto pasta = AmbienteWindows::localAppData();
    const AmbienteWindows::Prazo prazo (60000, "reading files named after devices");

    for (const auto* nome : { "COM1", "com1.png", "CON", "nul.png", "NUL", "prn.xml", "Aux", "LPT1.txt", "COM9.corvset" })
    {
        SCOPED_TRACE (nome);
        const auto arquivo = pasta.getChildFile (nome);
        juce::MemoryBlock bytes;
        juce::String texto;

        EXPECT_NE (LeituraLimitada::lerBytes (arquivo, 1024, bytes), LeituraLimitada::Resultado::lido);
        EXPECT_EQ (bytes.getSize(), 0u);
        EXPECT_NE (LeituraLimitada::lerTexto (arquivo, 1024, texto), LeituraLimitada::Resultado::lido);
        EXPECT_FALSE (LeituraLimitada::lerInicio (arquivo, 16, bytes));
        EXPECT_FALSE (LeituraLimitada::arquivoComecaCom (arquivo, "", 0));
    }

    // A folder is no file either.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (pasta.getChildFile ("Pasta.corvset").createDirectory());
    EXPECT_EQ (LeituraLimitada::lerBytes (pasta.getChildFile ("Pasta.corvset"), 1024, bytes), LeituraLimitada::Resultado::recusado);
    EXPECT_FALSE (LeituraLimitada::lerInicio (pasta.getChildFile ("Pasta.corvset"), 16, bytes));

    // A file that really has such a name is read, not the device.
    for (const auto* nome : { "CON.corvset", "nul.png" })
    {
        SCOPED_TRACE (nome);
        ASSERT_TRUE (criarPeloCaminhoLiteral (pasta.getChildFile (nome), "<Corvana versao=\"3\"/>"));

        juce::String texto;
        EXPECT_EQ (LeituraLimitada::lerTexto (pasta.getChildFile (nome), 1024, texto), LeituraLimitada::Resultado::lido);
        EXPECT_EQ (texto, "<Corvana versao=\"3\"/>");
        EXPECT_TRUE (LeituraLimitada::arquivoComecaCom (pasta.getChildFile (nome), "<Corvana", 8));
        EXPECT_TRUE (LeituraLimitada::lerInicio (pasta.getChildFile (nome), 8, bytes));
        EXPECT_EQ (bytes.getSize(), 8u);
    }

    // An ordinary file, for comparison.
    ASSERT_TRUE (pasta.getChildFile ("Ensaio.corvset").replaceWithText ("abc"));
    EXPECT_EQ (LeituraLimitada::lerBytes (pasta.getChildFile ("Ensaio.corvset"), 1024, bytes), LeituraLimitada::Resultado::lido);
    EXPECT_EQ (bytes.toString(), "abc");
    EXPECT_EQ (LeituraLimitada::lerBytes (pasta.getChildFile ("Ensaio.corvset"), 2, bytes), LeituraLimitada::Resultado::recusado);
    EXPECT_EQ (LeituraLimitada::lerBytes (pasta.getChildFile ("Falta.corvset"), 1024, bytes), LeituraLimitada::Resultado::ausente);
}

TEST (PlataformaWindows, RelogioDeAltaResolucao)
{
    // Taps and MIDI time stamps need better than the 10-16 ms of the system tick.
    auto anterior = Plataforma::milissegundos();
    // Starts far above a real step, so the first advance of the clock replaces it.
    double menorPasso = 1.0e9;

    // Stops at the first step of 0.5 ms or less, or gives up after 100000 readings.
    for (int i = 0; i < 100000 && menorPasso > 0.5; ++i)
    {
        const auto agora = Plataforma::milissegundos();
        ASSERT_GE (agora, anterior);

        // Equal readings are skipped, or a step of zero would pass for fine resolution: 10.0,
        // 10.0, 10.2 gives 0.2.
        if (agora > anterior)
            menorPasso = juce::jmin (menorPasso, agora - anterior);

        anterior = agora;
    }

    EXPECT_LT (menorPasso, 0.5);

    const auto inicio = Plataforma::milissegundos();
    juce::Thread::sleep (50);
    // Accepts 10 to 90 ms: wide enough for a late wake-up, yet a clock counting in seconds would
    // give about 0.05 and fail.
    EXPECT_NEAR (Plataforma::milissegundos() - inicio, 50.0, 40.0);
}
