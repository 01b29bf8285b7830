#pragma once

#include <cstdlib>
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

/**
    The main of every benchmark: a JUCE message manager on the main thread, and a
    temporary HOME (with LOCALAPPDATA inside it and no system pedal folders) so a
    benchmark never reads or writes the real user's files.
*/
#define CORVANA_BENCH_MAIN()                                                                  \
    int main (int argc, char** argv)                                                          \
    {                                                                                         \
        auto casa = juce::File::createTempFile ("corvana-bench");                             \
        casa.getChildFile ("Music").createDirectory();                                        \
        casa.getChildFile ("AppData/Local").createDirectory();                                \
        setenv ("HOME", casa.getFullPathName().toRawUTF8(), 1);                               \
        setenv ("LOCALAPPDATA", casa.getChildFile ("AppData/Local").getFullPathName().toRawUTF8(), 1); \
        setenv ("CORVANA_VST3_SISTEMA", "", 1);                                               \
        int resultado = 0;                                                                    \
        {                                                                                     \
            const juce::ScopedJuceInitialiser_GUI juceIniciado;                               \
            benchmark::Initialize (&argc, argv);                                              \
            if (benchmark::ReportUnrecognizedArguments (argc, argv))                          \
                resultado = 1;                                                                \
            else                                                                              \
                benchmark::RunSpecifiedBenchmarks();                                          \
            benchmark::Shutdown();                                                            \
        }                                                                                     \
        casa.deleteRecursively();                                                             \
        return resultado;                                                                     \
    }
