#pragma once

#include <memory>
#include <juce_events/juce_events.h>

/**
    What every Windows test sees: a fresh temporary folder named by LOCALAPPDATA
    (the user pedal folder below it starts empty), removed after the test, and
    the JUCE message loop on the test's own thread. The Music and Program Files
    folders are those of the Wine prefix the tests run in, which belongs to the
    build.
*/
struct AmbienteWindows
{
    /** LOCALAPPDATA of the running test. */
    static juce::File localAppData();

    /** The user pedal folder of the running test: LOCALAPPDATA\Programs\Common\VST3. */
    static juce::File pastaPedaisUsuario();

    /** Sets or (with an empty value) removes an environment variable of this
        process, as the platform layer reads it. */
    static void definirVariavel (const juce::String& nome, const juce::String& valor);

    /** Runs the message loop until the condition holds or the time runs out;
        returns the condition's last value. */
    static bool esperarAte (std::function<bool()> condicao, int msMaximo = 5000);

    /** Ends the whole test program with a failure when it is not gone within
        msMaximo milliseconds: a step that hangs for good (a read stuck on a
        device) is reported, with o que, instead of waiting for the test's own
        timeout. */
    struct Prazo
    {
        Prazo (int msMaximo, const char* oQue);
        ~Prazo();

    private:
        struct Vigia;
        std::unique_ptr<Vigia> vigia;
    };
};
