/*
 * Pins down what a host sees of the processor before audio runs: the parameter list, the fixed
 * answers to host queries, the accepted bus layouts, and the state left by prepare and release.
 * Parameters are read by position, so their order is checked along with their ranges and defaults.
 * Tests that need a processor build their own, so no state passes from one test to another.
 */
#include <gtest/gtest.h>
#include "support/AjudaProcessador.h"

namespace
{
    // One expected row for a float parameter. Rows are filled by position, so two swapped numbers
    // would still compile.
    struct LinhaParametro
    {
        const char* id;
        const char* nome;
        float minimo, maximo, intervalo, padrao;
        const char* rotulo;
    };
}

TEST (Parametros, OrdemNomesFaixasEPadroes)
{
    CorvanaProcessor p;
    const auto& lista = p.getParameters();
    // Fatal on a mismatch, because the checks below index positions 0 to 3.
    ASSERT_EQ (lista.size(), 4);

    const LinhaParametro tabela[] = {
        { "entrada", "Entrada", -24.0f, 24.0f, 0.1f, 0.0f, "dB" },
        { "saida",   "Saida",   -36.0f, 12.0f, 0.1f, 0.0f, "dB" },
    };

    // Table rows match list positions 0 and 1; a new row needs this bound raised and the fixed
    // positions 2 and 3 below revisited.
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (tabela[i].id);
        auto* f = dynamic_cast<juce::AudioParameterFloat*> (lista[i]);
        ASSERT_NE (f, nullptr);
        EXPECT_EQ (f->getParameterID(), tabela[i].id);
        EXPECT_EQ (f->getName (100), tabela[i].nome);
        EXPECT_FLOAT_EQ (f->range.start, tabela[i].minimo);
        EXPECT_FLOAT_EQ (f->range.end, tabela[i].maximo);
        EXPECT_FLOAT_EQ (f->range.interval, tabela[i].intervalo);
        // Skew 1 without symmetry keeps the host's 0 to 1 value linear in dB: 0 dB lies at 24/48 =
        // 0.5 for "entrada" and at 36/48 = 0.75 for "saida".
        EXPECT_FLOAT_EQ (f->range.skew, 1.0f);
        EXPECT_FALSE (f->range.symmetricSkew);
        EXPECT_FLOAT_EQ (f->get(), tabela[i].padrao);
        EXPECT_EQ (f->getLabel(), tabela[i].rotulo);
        EXPECT_EQ (f->getVersionHint(), 1);
    }

    auto* bypass = dynamic_cast<juce::AudioParameterBool*> (lista[2]);
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getParameterID(), "bypass");
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_FALSE (bypass->get());
    EXPECT_EQ (bypass->getLabel(), "");

    auto* canais = dynamic_cast<juce::AudioParameterChoice*> (lista[3]);
    ASSERT_NE (canais, nullptr);
    EXPECT_EQ (canais->getParameterID(), "entrada_canais");
    EXPECT_EQ (canais->getName (100), "Canais da entrada");
    // The order counts as well as the text: JUCE normalises a choice as index / (count - 1), so
    // index 1 of these four is 1/3, and reordering would change what a stored value selects.
    juce::StringArray escolhas;
    escolhas.add ("Mono (entradas 1 + 2)");
    escolhas.add ("Mono (entrada 1)");
    escolhas.add ("Mono (entrada 2)");
    escolhas.add (juce::String::fromUTF8 ("Estéreo"));
    EXPECT_EQ (canais->choices, escolhas);
    EXPECT_EQ (canais->getIndex(), 0);
    EXPECT_EQ (canais->getLabel(), "");
}

TEST (Parametros, BypassDoHostEhOParametroDoBoard)
{
    CorvanaProcessor p;
    // Compares pointers: the host's bypass and the board's must be one object, not two that happen
    // to hold equal values.
    EXPECT_EQ (p.getBypassParameter(), p.parametros.getParameter ("bypass"));
}

TEST (Parametros, GanhoEmDecibeisViraFatorLinear)
{
    EXPECT_FLOAT_EQ (juce::Decibels::decibelsToGain (0.0f), 1.0f);
    EXPECT_NEAR (juce::Decibels::decibelsToGain (-24.0f), 0.0630957f, 1e-7f);
    // JUCE treats -100 dB as silence by default, so the result is exactly 0 and not 0.00001.
    EXPECT_FLOAT_EQ (juce::Decibels::decibelsToGain (-100.0f), 0.0f);
}

TEST (Processador, OperacoesSimples)
{
    CorvanaProcessor p;
    EXPECT_EQ (p.getName(), "Corvana");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 10.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Corvana");
    EXPECT_EQ (p.ligaMidiDoApp, nullptr);  // not the standalone program
    // From here, the values held before any prepare call: a rate and block size are already set
    // although the flag is false.
    EXPECT_FALSE (p.preparado);
    EXPECT_DOUBLE_EQ (p.taxaAmostragem, 48000.0);
    EXPECT_EQ (p.tamanhoBloco, 512);
    EXPECT_EQ (p.getBusCount (true), 1);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Entrada");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Saida");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST (Processador, LayoutsAceitos)
{
    using S = juce::AudioChannelSet;

    // An empty array means no bus at all, while a disabled set is a bus with no channels; both are
    // refused.
    struct Caso { const char* nome; juce::Array<S> entradas; juce::Array<S> saidas; bool aceito; };
    const Caso casos[] = {
        { "mono -> estereo",     { S::mono() },     { S::stereo() },  true },
        { "estereo -> mono",     { S::stereo() },   { S::mono() },    true },
        { "mono -> mono",        { S::mono() },     { S::mono() },    true },
        { "estereo -> estereo",  { S::stereo() },   { S::stereo() },  true },
        { "estereo -> 5.1",      { S::stereo() },   { S::create5point1() }, false },
        { "5.1 -> estereo",      { S::create5point1() }, { S::stereo() }, false },
        { "entrada desligada",   { S::disabled() }, { S::stereo() },  false },
        { "sem barramento de entrada", {},          { S::stereo() },  false },
        { "sem barramento de saida",   { S::stereo() }, {},           false },
    };

    CorvanaProcessor p;

    for (auto& caso : casos)
    {
        SCOPED_TRACE (caso.nome);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = caso.entradas;
        layout.outputBuses = caso.saidas;
        EXPECT_EQ (p.isBusesLayoutSupported (layout), caso.aceito);
    }
}

TEST (Processador, PreparaComBlocosMinusculos)
{
    // Sizes on both sides of the minimum of 16: 0, 1 and 8 become 16, while 17 stays 17, so there
    // is a floor but no rounding to a multiple.
    for (int bloco : { 0, 1, 8, 16, 17, 512 })
    {
        SCOPED_TRACE (bloco);
        // A new processor for each size, so buffers left by a larger block cannot hide a wrong
        // allocation.
        CorvanaProcessor p;
        p.prepareToPlay (44100.0, bloco);

        const int esperado = juce::jmax (16, bloco);
        EXPECT_TRUE (p.preparado);
        EXPECT_DOUBLE_EQ (p.taxaAmostragem, 44100.0);
        EXPECT_EQ (p.tamanhoBloco, esperado);

        for (auto* buffer : { &p.bufferPrincipal, &p.bufferAmpDireito, &p.bufferCaminhoB })
        {
            EXPECT_EQ (buffer->getNumChannels(), 2);
            EXPECT_EQ (buffer->getNumSamples(), esperado);
        }

        p.releaseResources();
        EXPECT_FALSE (p.preparado);
        // Release clears the flag but leaves the main buffer at its prepared size.
        EXPECT_EQ (p.bufferPrincipal.getNumSamples(), esperado);
    }
}
