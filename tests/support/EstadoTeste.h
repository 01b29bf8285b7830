#pragma once

#include <memory>
#include "engine/CorvanaProcessor.h"
#include "fixtures/Fixtures.h"
#include "FixturesPedais.h"

/**
    Helpers for the board-state and preset tests. Message thread (the test's
    thread): the hosted plug-ins' state calls need it.
*/
namespace EstadoTeste
{
    /** Installs the fixture variants whose settings do not change while they
        process ("contadores": false), so a board of them hashes the same before
        and after audio: "estavel" and "estavel-2" (plain pedals) and
        "amp-estavel" (an amplifier). Returns false when one could not be installed. */
    inline bool instalarEstaveis()
    {
        auto ficha = [] (const char* id, const char* nome, bool amp)
        {
            return juce::String ("{\"id\":\"") + id + "\",\"nome\":\"" + nome + "\",\"ordem\":10,\"estereo\":true"
                   + (amp ? ",\"tipo\":\"amp\"" : "") + "}";
        };

        const juce::String comportamento ("{\"comportamento\":\"ganho\",\"contadores\":false}");

        return FixturesPedais::instalarVariante ("Ganho", "Estavel", comportamento, ficha ("estavel", "Estavel", false)) != juce::File()
            && FixturesPedais::instalarVariante ("Ganho", "Estavel2", comportamento, ficha ("estavel-2", "Estavel Dois", false)) != juce::File()
            && FixturesPedais::instalarVariante ("AmpEsquerdo", "AmpEstavel", comportamento, ficha ("amp-estavel", "Amp Estavel", true)) != juce::File();
    }

    /** The processor's host state, as the host would store it. */
    inline juce::MemoryBlock estadoHost (CorvanaProcessor& p)
    {
        juce::MemoryBlock bloco;
        p.getStateInformation (bloco);
        return bloco;
    }

    /** The XML inside a host-state block, or null. */
    inline std::unique_ptr<juce::XmlElement> xmlDe (const juce::MemoryBlock& bloco)
    {
        return juce::AudioProcessor::getXmlFromBinary (bloco.getData(), (int) bloco.getSize());
    }

    /** A host-state block holding this XML text, in the framework's wrapper. */
    inline juce::MemoryBlock blocoDeTexto (const juce::String& texto)
    {
        juce::MemoryBlock bloco;
        juce::MemoryOutputStream saida (bloco, false);
        saida.writeInt (0x21324356);
        saida.writeInt ((int) texto.getNumBytesAsUTF8());
        saida.write (texto.toRawUTF8(), texto.getNumBytesAsUTF8());
        saida.writeByte (0);
        saida.flush();
        return bloco;
    }

    /** Sets a hosted fixture's "ganho" parameter (0..4), which changes its settings. */
    inline void definirGanho (Slot& vaga, float ganho)
    {
        if (vaga.plugin != nullptr)
            if (auto* p = Fixtures::parametro (*vaga.plugin, "ganho"))
            {
                p->setValueNotifyingHost (ganho / 4.0f);
            }
    }

    /** The hosted fixture's "ganho" as its settings report it, or -1. */
    inline double ganhoDe (Slot& vaga)
    {
        if (vaga.plugin == nullptr)
            return -1.0;

        auto estado = Fixtures::estado (*vaga.plugin);
        return estado != nullptr ? Fixtures::valorParametro (*estado, "ganho") : -1.0;
    }

    /** Sets a parameter of the board by its plain value. */
    inline void definirParametro (CorvanaProcessor& p, const juce::String& id, float valor)
    {
        if (auto* parametro = dynamic_cast<juce::RangedAudioParameter*> (p.parametros.getParameter (id)))
            parametro->setValueNotifyingHost (parametro->convertTo0to1 (valor));
    }

    /** The plain value of a parameter of the board. */
    inline float parametro (CorvanaProcessor& p, const juce::String& id)
    {
        return p.parametros.getRawParameterValue (id)->load();
    }

    /** Runs a few blocks of a sine through the prepared processor. */
    inline void processar (CorvanaProcessor& p, int blocos = 8, int n = 256)
    {
        juce::AudioBuffer<float> buffer (2, n);
        juce::MidiBuffer midi;

        for (int b = 0; b < blocos; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < n; ++k)
                    buffer.setSample (c, k, 0.3f * std::sin (0.02f * (float) (k + b * n)));

            p.processBlock (buffer, midi);
        }
    }

    /** Every file under a folder, recursively, as paths relative to it. */
    inline juce::StringArray arquivosEm (const juce::File& pasta)
    {
        juce::StringArray nomes;

        for (const auto& e : juce::RangedDirectoryIterator (pasta, true, "*", juce::File::findFilesAndDirectories))
            nomes.add (e.getFile().getRelativePathFrom (pasta));

        nomes.sort (false);
        return nomes;
    }
}
