/*
 * Checks the platform layer on a Unix-like system: the music folder, the pedal search folders, the
 * trash and the millisecond clock. The folder tests change environment variables through a scoped
 * guard, call the function under test while the guard lives, and rely on its destructor to put the
 * process-wide environment back before the next case. Paths are compared as ordered text lists, so
 * a changed search order fails as surely as a missing folder.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include "engine/Plataforma.h"
#include "support/AmbienteTeste.h"

namespace
{
    /** Sets an environment variable for one scope and puts the old value back. */
    struct VariavelTemporaria
    {
        VariavelTemporaria (const char* n, const char* valor) : nome (n)
        {
            // Copied into a string before the change, since the pointer from getenv may no longer
            // be valid after setenv.
            if (const char* antes = std::getenv (nome)) { tinha = true; anterior = antes; }
            if (valor != nullptr) setenv (nome, valor, 1); else unsetenv (nome);
        }

        ~VariavelTemporaria()
        {
            // A variable that was set but empty comes back as empty; one that was unset is removed
            // again.
            if (tinha) setenv (nome, anterior.c_str(), 1); else unsetenv (nome);
        }

        // Only the pointer is kept, so the name must outlive the guard; the callers pass literals.
        const char* nome;
        bool tinha = false;
        std::string anterior;
    };

    juce::StringArray caminhos (const juce::Array<juce::File>& pastas)
    {
        juce::StringArray texto;
        for (auto& p : pastas) texto.add (p.getFullPathName());
        return texto;
    }
}

TEST (Plataforma, PastaMusicaDaCasaDoUsuarioOuNenhuma)
{
    EXPECT_EQ (Plataforma::pastaMusica(), AmbienteTeste::casa().getChildFile ("Music"));

    // With HOME at the root or empty the answer is an empty File, not "/Music".
    for (const char* casa : { "/", "" })
    {
        SCOPED_TRACE (casa);
        VariavelTemporaria home ("HOME", casa);
        EXPECT_EQ (Plataforma::pastaMusica(), juce::File());
    }
}

TEST (Plataforma, PastasDePedaisNaOrdemESemRaiz)
{
    struct Caso { const char* nome; const char* sistema; const char* local; juce::StringArray esperado; };
    const auto casa = AmbienteTeste::casa().getFullPathName();

    // A null value unsets the variable, while "" sets it to nothing, and the two differ: an unset
    // system list gives the two /usr folders, an empty one gives none. In "/:x/y" the root and the
    // relative entry are both dropped, which leaves the .vst3 folder in the home. That fallback
    // appears when LOCALAPPDATA is unset, not when it is relative or the root.
    const Caso casos[] = {
        { "padrao", nullptr, "/opt/app",
          { "/usr/lib/vst3", "/usr/local/lib/vst3", "/opt/app/Programs/Common/VST3" } },
        { "sistema trocado", "/a/vst3:/b/vst3", "/opt/app",
          { "/a/vst3", "/b/vst3", "/opt/app/Programs/Common/VST3" } },
        { "sem sistema e sem LOCALAPPDATA", "", nullptr, { casa + "/.vst3" } },
        { "LOCALAPPDATA relativa", "", "relativa", {} },
        { "LOCALAPPDATA na raiz", "", "/", {} },
        { "sistema com raiz e relativo", "/:x/y", nullptr, { casa + "/.vst3" } },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        VariavelTemporaria sistema ("CORVANA_VST3_SISTEMA", caso.sistema);
        VariavelTemporaria local ("LOCALAPPDATA", caso.local);
        EXPECT_EQ (caminhos (Plataforma::pastasPedais()), caso.esperado);
    }
}

TEST (Plataforma, LixeiraRecebeOArquivo)
{
    auto arquivo = AmbienteTeste::casa().getChildFile ("Music/velho.corvset");
    ASSERT_TRUE (arquivo.replaceWithText ("x"));
    EXPECT_TRUE (Plataforma::moverParaLixeira (arquivo));
    EXPECT_FALSE (arquivo.exists());
    EXPECT_TRUE (AmbienteTeste::casa().getChildFile (".local/share/Trash/files/velho.corvset").exists());
    // The file has already moved, so a second request reports failure.
    EXPECT_FALSE (Plataforma::moverParaLixeira (arquivo));
}

TEST (Plataforma, RelogioAvancaEmMilissegundos)
{
    const double a = Plataforma::milissegundos();
    juce::Thread::sleep (20);
    const double b = Plataforma::milissegundos();
    // The lower bound leaves 5 ms of slack below the sleep. Both bounds also pin the unit: 20 ms
    // would read as 0.02 in seconds and 20000 in microseconds.
    EXPECT_GE (b - a, 15.0);
    EXPECT_LT (b - a, 2000.0);
}
