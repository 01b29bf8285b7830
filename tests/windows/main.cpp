/*
 * Runs the GoogleTest suite with JUCE's message manager alive and implements the AmbienteWindows
 * helpers. A listener points LOCALAPPDATA at a new folder before each test, and the path helpers
 * read the same pastaAtual, so both agree. A Prazo ends the whole process if it outlives its
 * limit.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <windows.h>

#include "AmbienteWindows.h"
#include "support/EsperaMensagens.h"

namespace
{
    juce::File pastaAtual;

    /** Gives each test a fresh LOCALAPPDATA and removes it afterwards. */
    class LocalTemporario : public ::testing::EmptyTestEventListener
    {
        void OnTestStart (const ::testing::TestInfo&) override
        {
            // createTempFile only picks an unused name; the folder exists once createDirectory has
            // run.
            pastaAtual = juce::File::createTempFile ("corvana-local");
            pastaAtual.createDirectory();
            AmbienteWindows::definirVariavel ("LOCALAPPDATA", pastaAtual.getFullPathName());
        }

        void OnTestEnd (const ::testing::TestInfo&) override
        {
            pastaAtual.deleteRecursively();
        }
    };
}

juce::File AmbienteWindows::localAppData()        { return pastaAtual; }
juce::File AmbienteWindows::pastaPedaisUsuario()  { return pastaAtual.getChildFile ("Programs\\Common\\VST3"); }

// An empty value deletes the variable.
void AmbienteWindows::definirVariavel (const juce::String& nome, const juce::String& valor)
{
    // The variable as GetEnvironmentVariableW, which JUCE reads, sees it.
    SetEnvironmentVariableW (nome.toWideCharPointer(), valor.isEmpty() ? nullptr : valor.toWideCharPointer());
}

bool AmbienteWindows::esperarAte (std::function<bool()> condicao, int msMaximo)
{
    return esperarComMensagens (condicao, msMaximo);
}

struct AmbienteWindows::Prazo::Vigia : juce::Thread
{
    // Started in the body, once the fields run() reads are set. The text behind oQue is not copied
    // and must outlive the thread.
    Vigia (int ms, const char* o) : juce::Thread ("prazo"), msMaximo (ms), oQue (o) { startThread(); }
    // notify() cuts the wait short, so finishing early costs no delay; -1 joins without a time
    // limit.
    ~Vigia() override { signalThreadShouldExit(); notify(); stopThread (-1); }

    void run() override
    {
        // wait() returns false on timeout; the second check catches an exit requested at that
        // moment.
        if (wait (msMaximo) || threadShouldExit())
            return;

        std::fprintf (stderr, "FAILED: %s did not end within %d ms\n", oQue, msMaximo);
        std::fflush (stderr);
        // Skips destructors and OnTestEnd, so the test's temporary folder stays on disk.
        TerminateProcess (GetCurrentProcess(), 3);
    }

    const int msMaximo;
    const char* const oQue;
};

AmbienteWindows::Prazo::Prazo (int msMaximo, const char* oQue) : vigia (std::make_unique<Vigia> (msMaximo, oQue)) {}
AmbienteWindows::Prazo::~Prazo() = default;

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new LocalTemporario());

    const juce::ScopedJuceInitialiser_GUI juce;
    const int resultado = RUN_ALL_TESTS();

    // Let plug-ins and timers finish their asynchronous clean-up.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return resultado;
}
