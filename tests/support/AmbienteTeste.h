#pragma once

#include <juce_events/juce_events.h>

/**
    What every test sees: a fresh temporary HOME (with LOCALAPPDATA inside it and
    no system pedal folders), so no test reads or writes the real user's files,
    and the JUCE message loop on the test's own thread.
*/
struct AmbienteTeste
{
    /** The temporary HOME of the running test. */
    static juce::File casa();

    /** LOCALAPPDATA of the running test (inside casa()). */
    static juce::File localAppData();

    /** The user pedal folder of the running test: LOCALAPPDATA/Programs/Common/VST3. */
    static juce::File pastaPedaisUsuario();

    /** Runs the message loop for about this many milliseconds. */
    static void bombearMensagens (int ms);

    /** Runs the message loop until the condition holds or the time runs out;
        returns the condition's last value. */
    static bool esperarAte (std::function<bool()> condicao, int msMaximo = 5000);
};
