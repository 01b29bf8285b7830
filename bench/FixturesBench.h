#pragma once

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>
#include <juce_core/juce_core.h>

/**
    What the stage benchmarks share: a bare X server's harmless errors let
    through, and the fixture pedal bundles copied into the user pedal folder.
*/
namespace FixturesBench
{
    /** On a bare X server some window-manager atoms are missing; Xlib's default
        error handler would end the process over those harmless errors. */
    inline void tolerarErrosX()
    {
        using Tratador = int (*) (void*, void*);
        using Instalar = Tratador (*) (Tratador);

        if (void* biblioteca = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
            if (auto instalar = reinterpret_cast<Instalar> (dlsym (biblioteca, "XSetErrorHandler")))
                instalar ([] (void*, void*) { return 0; });
    }

    /** Once per process: these fixture bundles copied into the user pedal
        folder (below LOCALAPPDATA); a missing one ends the
        benchmark with a message naming it. */
    inline void instalar (const char* bancada, std::initializer_list<const char*> nomes)
    {
        static bool feito = false;

        if (feito)
            return;

        const auto pedais = juce::File (juce::SystemStats::getEnvironmentVariable ("LOCALAPPDATA", {}))
                                .getChildFile ("Programs/Common/VST3");
        pedais.createDirectory();

        for (auto* nome : nomes)
        {
            const auto origem = juce::File (CORVANA_PASTA_FIXTURES).getChildFile (juce::String (nome) + ".vst3");

            if (! origem.copyDirectoryTo (pedais.getChildFile (origem.getFileName())))
            {
                std::fprintf (stderr, "%s: fixture %s missing in %s\n", bancada, nome, CORVANA_PASTA_FIXTURES);
                std::exit (1);
            }
        }

        feito = true;
    }
}
