#pragma once

#include <juce_core/juce_core.h>

#include "AmbienteTeste.h"
#include "fixtures/Fixtures.h"

/**
    Puts fixture pedal bundles (built into CORVANA_PASTA_FIXTURES, see
    tests/fixtures/README.md) into the running test's user pedal folder, where a
    CorvanaProcessor constructed afterwards finds them, as they are or as variants
    with their own behaviour and sheet. Header-only: the fixture folder is a
    definition of the test executables. Message thread (the test's thread).
*/
namespace FixturesPedais
{
    /** The folder where the build assembles the fixture bundles. */
    inline juce::File pastaFixtures()
    {
        return Fixtures::pasta();
    }

    /** Copies the built bundle nome.vst3 into AmbienteTeste::pastaPedaisUsuario();
        returns the copy, or an invalid File when it could not. */
    inline juce::File instalarFixture (const juce::String& nome)
    {
        return Fixtures::instalar (nome, AmbienteTeste::pastaPedaisUsuario());
    }

    /** Installs a copy of the bundle base under a new name, with its own behaviour
        file (Contents/Resources/fixture.json) and sheet (ficha.json). JUCE looks the
        library up by the bundle's stem, so the .so is renamed with it. With
        semBinario the library is left out, so the plug-in cannot be opened. */
    inline juce::File instalarVariante (const juce::String& base, const juce::String& nome,
                                        const juce::String& fixtureJson, const juce::String& fichaJson,
                                        bool semBinario = false)
    {
        const auto origem = pastaFixtures().getChildFile (base + ".vst3");
        const auto destino = AmbienteTeste::pastaPedaisUsuario();
        const auto copia = destino.getChildFile (nome + ".vst3");

        if (! origem.isDirectory() || ! destino.createDirectory() || ! origem.copyDirectoryTo (copia))
            return {};

        const auto pastaBinario = copia.getChildFile ("Contents/x86_64-linux");
        const auto binario = pastaBinario.getChildFile (base + ".so");

        if (semBinario ? ! binario.deleteFile() : ! binario.moveFileTo (pastaBinario.getChildFile (nome + ".so")))
            return {};

        const auto recursos = copia.getChildFile ("Contents/Resources");

        if (! recursos.getChildFile ("fixture.json").replaceWithText (fixtureJson)
            || ! recursos.getChildFile ("stompara/ficha.json").replaceWithText (fichaJson))
            return {};

        return copia;
    }
}
