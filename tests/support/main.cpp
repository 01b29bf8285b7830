#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "AmbienteTeste.h"
#include "EsperaMensagens.h"

namespace
{
    juce::File casaAtual;

    /** Gives each test a fresh HOME and removes it afterwards. */
    class CasaTemporaria : public ::testing::EmptyTestEventListener
    {
        void OnTestStart (const ::testing::TestInfo&) override
        {
            // createTempFile only picks an unused name; the folder exists once createDirectory has
            // run.
            casaAtual = juce::File::createTempFile ("corvana-casa");
            casaAtual.createDirectory();
            const auto local = casaAtual.getChildFile ("AppData/Local");
            local.createDirectory();
            casaAtual.getChildFile ("Music").createDirectory();

            // Set before the test's fixture is constructed, so objects made there already read the
            // new folders; the 1 overwrites the previous test's value.
            setenv ("HOME", casaAtual.getFullPathName().toRawUTF8(), 1);
            setenv ("LOCALAPPDATA", local.getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_CONFIG_HOME", casaAtual.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
            setenv ("CORVANA_VST3_SISTEMA", "", 1);
        }

        void OnTestEnd (const ::testing::TestInfo&) override
        {
            casaAtual.deleteRecursively();
        }
    };
}

juce::File AmbienteTeste::casa()                { return casaAtual; }
juce::File AmbienteTeste::localAppData()        { return casaAtual.getChildFile ("AppData/Local"); }
juce::File AmbienteTeste::pastaPedaisUsuario()  { return localAppData().getChildFile ("Programs/Common/VST3"); }

void AmbienteTeste::bombearMensagens (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

bool AmbienteTeste::esperarAte (std::function<bool()> condicao, int msMaximo)
{
    return esperarComMensagens (condicao, msMaximo);
}

int main (int argc, char** argv)
{
    // The hosted fixture bundles carry their own copy of the framework, whose
    // message queue on Linux closes its socket pair one end before the other
    // when the bundle shuts down: a post that lands in between writes into a
    // closed socket. Ignored, that write fails with EPIPE instead of ending the
    // whole test process without a word, and a broken display connection is
    // reported by Xlib as such.
    std::signal (SIGPIPE, SIG_IGN);

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new CasaTemporaria());

    const juce::ScopedJuceInitialiser_GUI juce;
    const int resultado = RUN_ALL_TESTS();

    // Let plug-ins and timers finish their asynchronous clean-up.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return resultado;
}
