#include "CorvanaProcessor.h"

std::unique_ptr<Slot> CorvanaProcessor::criarVaga (const juce::String& id, const juce::MemoryBlock* estadoGuardado, bool ligado)
{
    auto vaga = std::make_unique<Slot>();
    vaga->id = id;
    vaga->ligado = ligado;

    if (estadoGuardado != nullptr)
        vaga->estado = *estadoGuardado;

    const auto* ficha = catalogo.encontrar (id);
    vaga->nome = ficha != nullptr ? ficha->nome : id;

    instanciarPlugin (*vaga);
    return vaga;
}

void CorvanaProcessor::instanciarPlugin (Slot&)
{
    // Hosting the pedal's plug-in comes with the slots; until then a slot stays empty.
}

void CorvanaProcessor::prepararVaga (Slot&)
{
}

juce::HostedAudioProcessorParameter* CorvanaProcessor::encontrarParametroHospedado (juce::AudioProcessor& plugin,
                                                                                    const juce::String& identificador)
{
    // A JUCE-built VST3 plug-in publishes a string identifier as this number.
    const auto numero = juce::String ((juce::uint32) identificador.hashCode() & 0x7fffffffu);

    for (auto* parametro : plugin.getParameters())
        if (auto* hospedado = dynamic_cast<juce::HostedAudioProcessorParameter*> (parametro))
            if (hospedado->getParameterID() == numero || hospedado->getParameterID() == identificador)
                return hospedado;

    return nullptr;
}

void CorvanaProcessor::reconstruirRender()
{
    ListaRender nova;
    nova.passos.reserve (cadeia.size());

    for (auto& vaga : cadeia)
        nova.passos.push_back (vaga.get());

    nova.ampL = amps[0].get();
    nova.ampR = amps[1].get();

    {
        const juce::SpinLock::ScopedLockType trava (travaRender);
        std::swap (listaRender, nova);
    }

    setLatencySamples (0);
}
