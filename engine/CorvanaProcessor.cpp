#include "CorvanaProcessor.h"
#include "LigaMidiDoApp.h"
#include "ChamadaMensagens.h"

CorvanaProcessor::CorvanaProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Entrada", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Saida", juce::AudioChannelSet::stereo(), true)),
      parametros (*this, nullptr, tipoParametros, criarLayoutParametros())
{
    brutoEntrada = parametros.getRawParameterValue ("entrada");
    brutoSaida = parametros.getRawParameterValue ("saida");
    brutoBypass = parametros.getRawParameterValue ("bypass");
    brutoCanais = parametros.getRawParameterValue ("entrada_canais");

    // The photos arrive later, on the message thread.
    catalogo.aoChegarFotos = [this] { ouvintes.call ([] (Ouvinte& o) { o.fotosChegaram(); }); };
    catalogo.escanear();
    mapaMidi.carregar();
    publicarRetratoMidi();
    despachante.startTimer (10);

    if (wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        ligaMidiDoApp = std::make_unique<LigaMidiDoApp> (*this);

    // The first answer for a host whose message thread never runs: the empty board.
    guardarEstadoParaHost();
    triggerAsyncUpdate();
}

CorvanaProcessor::~CorvanaProcessor()
{
    // Work posted for a host thread that gave up waiting finds the processor gone.
    vida->encerrar();
    catalogo.aoChegarFotos = nullptr;
    despachante.stopTimer();
    cancelPendingUpdate();
    reconstrutorEstado.stopTimer();

    {
        const juce::SpinLock::ScopedLockType trava (travaRender);
        listaRender.passos.clear();
        listaRender.ampL = nullptr;
        listaRender.ampR = nullptr;
    }

    // The slots leave the processor whole: a hosted VST3 plug-in is released
    // and deleted only on the message thread (JUCE's host asserts it, and the
    // VST3 rules ask it of setActive), and a destructor on a host thread is
    // the common case under JUCE's Linux VST3 wrapper, which runs its own
    // message thread until an editor first opens. Nothing of the processor
    // goes with them: their plug-ins stop telling ouvinteLatencia here, and
    // the posted work owns the slots alone.
    auto vagas = std::make_shared<std::vector<std::unique_ptr<Slot>>>();

    for (auto& vaga : cadeia)
        vagas->push_back (std::move (vaga));

    cadeia.clear();

    for (auto& amp : amps)
        if (amp != nullptr)
            vagas->push_back (std::move (amp));

    for (auto& vaga : *vagas)
        if (vaga->plugin != nullptr)
        {
            vaga->plugin->removeListener (&ouvinteLatencia);
            vaga->plugin->setPlayHead (nullptr);
        }

    if (vagas->empty())
        return;

    // Bounded: a message thread that is waiting for this thread gets to the
    // work when it runs its loop again, after this destructor has returned.
    // With no message loop to take the work, the slots go here, as before.
    ChamadaMensagens::executar (std::make_shared<ChamadaMensagens::Vida>(), [vagas]
    {
        for (auto& vaga : *vagas)
            if (auto* plugin = vaga->plugin.get())
            {
                // An editor left open would outlive its processor and crash on its next repaint.
                if (auto* editor = plugin->getActiveEditor())
                    delete editor;

                plugin->releaseResources();
            }

        vagas->clear();
    }, esperaMaximaDestruicaoMs);
}

juce::AudioProcessorValueTreeState::ParameterLayout CorvanaProcessor::criarLayoutParametros()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "entrada", 1 }, "Entrada",
                                                             juce::NormalisableRange<float> (-24.0f, 24.0f, 0.1f, 1.0f, false),
                                                             0.0f, juce::AudioParameterFloatAttributes().withLabel ("dB")));

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "saida", 1 }, "Saida",
                                                             juce::NormalisableRange<float> (-36.0f, 12.0f, 0.1f, 1.0f, false),
                                                             0.0f, juce::AudioParameterFloatAttributes().withLabel ("dB")));

    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false));

    // The value is the index into this list, 0 to 3, so reordering the entries would change what a
    // saved setting selects.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "entrada_canais", 1 }, "Canais da entrada",
                                                              juce::StringArray { "Mono (entradas 1 + 2)",
                                                                                  "Mono (entrada 1)",
                                                                                  "Mono (entrada 2)",
                                                                                  juce::String::fromUTF8 ("Estéreo") },
                                                              0));
    return layout;
}

const juce::String CorvanaProcessor::getName() const          { return "Corvana"; }
double CorvanaProcessor::getTailLengthSeconds() const         { return 10.0; }
bool CorvanaProcessor::acceptsMidi() const                    { return true; }
bool CorvanaProcessor::producesMidi() const                   { return false; }
bool CorvanaProcessor::hasEditor() const                      { return true; }
int CorvanaProcessor::getNumPrograms()                        { return 1; }
int CorvanaProcessor::getCurrentProgram()                     { return 0; }
void CorvanaProcessor::setCurrentProgram (int)                {}
const juce::String CorvanaProcessor::getProgramName (int)     { return "Corvana"; }
void CorvanaProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorParameter* CorvanaProcessor::getBypassParameter() const
{
    return parametros.getParameter ("bypass");
}

namespace
{
    // Converts a decibel parameter to a linear factor: 0 dB gives 1.0 and -24 dB about 0.063. An
    // unknown identifier gives unity gain.
    float ganhoLinear (const juce::AudioProcessorValueTreeState& parametros, const char* id)
    {
        if (auto* valor = parametros.getRawParameterValue (id))
            return juce::Decibels::decibelsToGain (valor->load());

        return 1.0f;
    }
}

void CorvanaProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // The board's own buffers are sized here, on the host's thread; the audio
    // thread does not run during a prepare.
    {
        const juce::ScopedLock trava (travaCadeia);

        taxaAmostragem = sampleRate;
        tamanhoBloco = juce::jmax (16, samplesPerBlock);

        bufferPrincipal.setSize (2, tamanhoBloco);
        bufferAmpDireito.setSize (2, tamanhoBloco);
        bufferCaminhoB.setSize (2, tamanhoBloco);

        midiFiltrado.ensureSize ((size_t) reservaMidi);
        midiTrecho.ensureSize ((size_t) reservaMidi);

        ganhoEntrada.reset (taxaAmostragem, 0.03);
        ganhoSaida.reset (taxaAmostragem, 0.03);
        ganhoEntrada.setCurrentAndTargetValue (ganhoLinear (parametros, "entrada"));
        ganhoSaida.setCurrentAndTargetValue (ganhoLinear (parametros, "saida"));

        preparado = true;
        prepararLinhasAtraso();
    }

    ChamadaMensagens::executar (vida, [this] { prepararPluginsHospedados(); }, esperaMaximaPreparoMs);
}

void CorvanaProcessor::releaseResources()
{
    {
        const juce::ScopedLock trava (travaCadeia);
        preparado = false;
    }

    ChamadaMensagens::executar (vida, [this] { liberarPluginsHospedados(); }, esperaMaximaPreparoMs);
}

void CorvanaProcessor::prepararPluginsHospedados()
{
    {
        const juce::ScopedLock trava (travaCadeia);

        // Late work of a prepare that was released since: nothing to prepare.
        if (! preparado)
            return;

        for (auto& vaga : cadeia)
            prepararVaga (*vaga);

        for (auto& amp : amps)
            if (amp != nullptr)
                prepararVaga (*amp);

        reconstruirRender();
    }

    // The host hears of the new latency with travaCadeia released.
    informarLatencia();
}

void CorvanaProcessor::liberarPluginsHospedados()
{
    const juce::ScopedLock trava (travaCadeia);

    // Late work of a release that a new prepare overtook: keep the plug-ins ready.
    if (preparado)
        return;

    for (auto& vaga : cadeia)
        if (vaga->plugin != nullptr)
            vaga->plugin->releaseResources();

    for (auto& amp : amps)
        if (amp != nullptr && amp->plugin != nullptr)
            amp->plugin->releaseResources();
}

// Input and output are judged separately, so mono in with stereo out is accepted. A disabled main
// bus matches neither set and is refused.
bool CorvanaProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto saida = layout.getMainOutputChannelSet();

    if (saida != juce::AudioChannelSet::stereo() && saida != juce::AudioChannelSet::mono())
        return false;

    const auto entrada = layout.getMainInputChannelSet();
    return entrada == juce::AudioChannelSet::mono() || entrada == juce::AudioChannelSet::stereo();
}

void CorvanaProcessor::Despachante::timerCallback()
{
    dono.despacharMidi();
    dono.atualizarLatencias();
    dono.vigiarMudancasSemAviso();
}

void CorvanaProcessor::ReconstrutorEstado::marcar()
{
    if (! isTimerRunning())
        startTimer (intervaloEstadoHostMs);
}

void CorvanaProcessor::ReconstrutorEstado::timerCallback()
{
    stopTimer();
    dono.guardarEstadoParaHost();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvanaProcessor();
}
