#pragma once

#include <gtest/gtest.h>
#include "engine/CorvanaProcessor.h"
#include "fixtures/Fixtures.h"
#include "support/AmbienteTeste.h"

/** Small helpers shared by the tests that drive the board through MIDI. */
namespace ajudaMidi
{
    /** Copies these fixture bundles into the test's user pedal folder. */
    inline void instalar (std::initializer_list<const char*> nomes)
    {
        for (auto* nome : nomes)
            ASSERT_NE (Fixtures::instalar (nome, AmbienteTeste::pastaPedaisUsuario()), juce::File()) << nome;
    }

    /** The chain slot holding this pedal, or null. */
    inline Slot* vagaDe (CorvanaProcessor& p, const juce::String& id)
    {
        for (auto& vaga : p.cadeia)
            if (vaga->id == id)
                return vaga.get();

        return nullptr;
    }

    /** The MIDI events the hosted MIDI pedal recorded, as their hex byte texts. */
    inline juce::StringArray midiRecebido (Slot& vaga)
    {
        juce::StringArray bytes;

        if (auto estado = Fixtures::estado (*vaga.plugin))
            if (auto* midi = estado->getChildByName ("Midi"))
                for (auto* evento : midi->getChildWithTagNameIterator ("Evento"))
                    bytes.add (evento->getStringAttribute ("bytes"));

        return bytes;
    }
}
