// The Windows side of the platform layer: shell folders, LOCALAPPDATA, the
// recycle bin and the performance counter.

#include <gtest/gtest.h>

#include "AmbienteWindows.h"
#include "engine/Plataforma.h"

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
