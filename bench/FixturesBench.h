#pragma once

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <initializer_list>
#include <juce_graphics/juce_graphics.h>

#include "fixtures/FotoPedal.h"

/**
    What the benchmarks share: a bare X server's harmless errors let through,
    the fixture pedal bundles copied into the user pedal folder, and a pedal
    library of generated bundles with photos.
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

    /** A library of numero generated bundles in pedais, a third directly in it
        and the rest in a maker's sub-folders, as an installer lays them out:
        sheet "pedal-<i>" (every tenth an amplifier) with maisNaFicha added to
        its fields (", ..." or empty), an Info.plist and the photo foto(i). */
    inline void criarBiblioteca (const juce::File& pedais, int numero, const std::function<juce::Image (int)>& foto,
                                 const juce::String& maisNaFicha = {})
    {
        for (int i = 0; i < numero; ++i)
        {
            const auto pasta = i % 3 == 0 ? pedais : pedais.getChildFile ("Stompara").getChildFile ("Serie " + juce::String (i % 3));
            const auto pacote = pasta.getChildFile ("Pedal" + juce::String (i) + ".vst3");
            const auto stompara = pacote.getChildFile ("Contents/Resources/stompara");
            stompara.createDirectory();
            pacote.getChildFile ("Contents/Info.plist").replaceWithText (
                "<plist><dict><key>CFBundleIdentifier</key><string>com.stompara.pedal" + juce::String (i) + "</string></dict></plist>");
            stompara.getChildFile ("ficha.json").replaceWithText (
                "{\"id\": \"pedal-" + juce::String (i) + "\", \"nome\": \"Pedal " + juce::String (i) + "\", \"ordem\": " + juce::String (i % 7)
                + ", \"estereo\": true, \"tipo\": \"" + (i % 10 == 0 ? "amp" : "pedal") + "\", \"descricao\": \"Um pedal de teste.\""
                + maisNaFicha + "}");
            FotoPedal::salvarPng (foto (i), stompara.getChildFile ("foto.png"));
        }
    }
}
