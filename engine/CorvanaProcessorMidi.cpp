#include "CorvanaProcessor.h"

void CorvanaProcessor::despacharMidi()
{
    // The actions and MIDI learn come with the MIDI map; until then the queue is
    // only drained, so that it never fills up.
    const int prontos = filaMidi.getNumReady();

    if (prontos > 0)
    {
        int inicio1, tamanho1, inicio2, tamanho2;
        filaMidi.prepareToRead (prontos, inicio1, tamanho1, inicio2, tamanho2);
        filaMidi.finishedRead (tamanho1 + tamanho2);
    }
}

void CorvanaProcessor::publicarRetratoMidi()
{
    auto novo = std::make_unique<RetratoMapaMidi>();

    for (auto& ligacao : mapaMidi.ligacoes)
    {
        if (novo->contagem >= RetratoMapaMidi::maxGatilhos)
            break;

        if (ligacao.gatilho.tipo != 0)
            novo->gatilhos[novo->contagem++] = ligacao.gatilho;
    }

    novo->pcTrocaPreset = mapaMidi.pcTrocaPreset;
    novo->aprendendo = alvoAprendizado.isNotEmpty();
    novo->canalPC = mapaMidi.canalPC;

    const juce::SpinLock::ScopedLockType trava (travaRetrato);
    retratoMidi = *novo;
}
