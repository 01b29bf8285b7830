#include "CorvanaProcessor.h"

namespace
{
    /** Offers the plug-in its own current layout with the first buses of each side
        replaced. JUCE refuses (and asserts on) a layout whose bus count differs from
        the plug-in's, so a plug-in with too few buses for the proposal is not asked. */
    bool proporLayout (juce::AudioProcessor& plugin,
                       std::initializer_list<juce::AudioChannelSet> entradas,
                       std::initializer_list<juce::AudioChannelSet> saidas)
    {
        auto layout = plugin.getBusesLayout();

        if (layout.inputBuses.size() < (int) entradas.size() || layout.outputBuses.size() < (int) saidas.size())
            return false;

        int i = 0;
        for (auto& conjunto : entradas)
            layout.inputBuses.getReference (i++) = conjunto;

        i = 0;
        for (auto& conjunto : saidas)
            layout.outputBuses.getReference (i++) = conjunto;

        return plugin.setBusesLayout (layout);
    }

    int latenciaDe (const Slot* vaga) noexcept
    {
        return vaga != nullptr && vaga->plugin != nullptr ? vaga->latencia : 0;
    }

    juce::int64 latenciaECaudaDe (const Slot* vaga) noexcept
    {
        return vaga != nullptr && vaga->plugin != nullptr ? (juce::int64) vaga->latencia + vaga->cauda : 0;
    }

    constexpr int atrasoMaximoAnel = Slot::tamanhoAnel - 1;
}

std::unique_ptr<Slot> CorvanaProcessor::criarVaga (const juce::String& id, const juce::MemoryBlock* estadoGuardado, bool ligado)
{
    auto vaga = std::make_unique<Slot>();
    vaga->id = id;
    vaga->ligado = ligado;

    // JUCE copies an empty block with a null source pointer, which memcpy does not allow.
    if (estadoGuardado != nullptr && estadoGuardado->getSize() > 0)
        vaga->estado = *estadoGuardado;

    const auto* ficha = catalogo.encontrar (id);
    vaga->nome = ficha != nullptr ? ficha->nome : id;

    instanciarPlugin (*vaga);
    return vaga;
}

void CorvanaProcessor::instanciarPlugin (Slot& vaga)
{
    const auto* ficha = catalogo.encontrar (vaga.id);

    if (ficha == nullptr || vaga.plugin != nullptr)
        return;

    vaga.nome = ficha->nome;

    {
        // The library refresh reaches slots that are already in the render list, and the
        // renderer reads these flags under travaRender.
        const juce::SpinLock::ScopedLockType trava (travaRender);
        vaga.estereo = ficha->estereo;
        vaga.midi = ficha->midi;
        vaga.roteamento = ficha->roteamento;
    }

    juce::String erro;
    auto novo = catalogo.carregarPlugin (*ficha, taxaAmostragem, tamanhoBloco, erro);
    vaga.erro = erro;

    // The settings go in before the renderer can see the instance.
    if (novo != nullptr && vaga.estado.getSize() > 0)
        novo->setStateInformation (vaga.estado.getData(), (int) vaga.estado.getSize());

    // From now on every latency change of the plug-in is followed; the preparation
    // below reads the latency it has now.
    if (novo != nullptr)
        novo->addListener (&ouvinteLatencia);

    {
        const juce::SpinLock::ScopedLockType preparo (vaga.travaPreparo);
        vaga.plugin = std::move (novo);
    }

    // Also without a plug-in: a merge that failed to load still aligns its two paths.
    if (preparado)
        prepararVaga (vaga);
}

void CorvanaProcessor::prepararVaga (Slot& vaga)
{
    const juce::SpinLock::ScopedLockType preparo (vaga.travaPreparo);

    auto prepararAneis = [&vaga]
    {
        for (auto* anel : { &vaga.anelA, &vaga.anelB })
        {
            if (anel->getNumChannels() != 2 || anel->getNumSamples() != Slot::tamanhoAnel)
                anel->setSize (2, Slot::tamanhoAnel);

            anel->clear();
        }

        vaga.posicaoAnel = 0;
    };

    if (vaga.plugin == nullptr)
    {
        if (vaga.roteamento == 2)
            prepararAneis();

        return;
    }

    auto& plugin = *vaga.plugin;
    plugin.releaseResources();
    vaga.quatroCanais = false;

    const auto estereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();

    if (vaga.roteamento != 0)
    {
        vaga.quatroCanais = vaga.roteamento == 1 ? proporLayout (plugin, { estereo }, { estereo, estereo })
                                                 : proporLayout (plugin, { estereo, estereo }, { estereo });

        if (auto* board = encontrarParametroHospedado (plugin, "board"))
        {
            const float valor = vaga.quatroCanais ? 1.0f : 0.0f;
            board->setValue (valor);
            board->sendValueChangedMessageToListeners (valor);
        }

        prepararAneis();
    }

    if (! vaga.quatroCanais)
        if (! proporLayout (plugin, { estereo }, { estereo }))
            if (! proporLayout (plugin, { mono }, { estereo }))
                proporLayout (plugin, { mono }, { mono });

    plugin.setRateAndBufferSizeDetails (taxaAmostragem, tamanhoBloco);
    plugin.prepareToPlay (taxaAmostragem, tamanhoBloco);

    vaga.canaisEntrada = juce::jmax (1, plugin.getTotalNumInputChannels());
    vaga.canaisSaida = juce::jmax (1, plugin.getTotalNumOutputChannels());

    const int canais = juce::jmax (2, vaga.canaisEntrada, vaga.canaisSaida, vaga.quatroCanais ? 4 : 0);
    vaga.buffer.setSize (canais, tamanhoBloco);
    vaga.buffer.clear();
    vaga.midiVaga.ensureSize ((size_t) reservaMidi);

    vaga.latencia = juce::jlimit (0, latenciaMaxima, plugin.getLatencySamples());

    // NaN counts as no tail, an infinite one as the longest.
    const double cauda = plugin.getTailLengthSeconds();
    vaga.cauda = cauda > 0.0 ? (int) std::ceil (juce::jmin (cauda, caudaMaximaSegundos) * taxaAmostragem) : 0;
    vaga.restoSilencio = 0;
    vaga.atrasoSeco.setSize (2, juce::jmax (1, vaga.latencia));
    vaga.atrasoSeco.clear();
    vaga.posicaoAtrasoSeco = 0;

    vaga.transicao = vaga.ligado.load() ? 1.0f : 0.0f;
}

bool CorvanaProcessor::lerLatencia (Slot& vaga)
{
    // Unprepared, the next preparation reads it.
    if (vaga.plugin == nullptr || ! preparado)
        return false;

    const int nova = juce::jlimit (0, latenciaMaxima, vaga.plugin->getLatencySamples());

    if (nova == vaga.latencia)
        return false;

    // The slot may be in the render list: its new dry ring is built here and only
    // swapped in under travaPreparo, which the renderer tries for each chunk.
    juce::AudioBuffer<float> anel (2, juce::jmax (1, nova));
    anel.clear();

    {
        const juce::SpinLock::ScopedLockType preparo (vaga.travaPreparo);
        std::swap (vaga.atrasoSeco, anel);
        vaga.posicaoAtrasoSeco = 0;
        vaga.latencia = nova;
    }

    // The old ring is freed here, off the audio thread.
    return true;
}

void CorvanaProcessor::atualizarLatencias()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A tick from a message loop inside a board application would read the
    // emptied chain and lose the report: it stays raised for a tick after it.
    if (aplicandoEstado)
        return;

    if (! latenciasMudaram.exchange (false))
        return;

    {
        const juce::ScopedLock trava (travaCadeia);
        bool mudou = false;

        for (auto& vaga : cadeia)
            mudou = lerLatencia (*vaga) || mudou;

        for (auto& amp : amps)
            if (amp != nullptr)
                mudou = lerLatencia (*amp) || mudou;

        if (mudou)
            reconstruirRender();
    }

    informarLatencia();
}

void CorvanaProcessor::informarLatencia()
{
    // JUCE tells the host only when the value changed; in the VST3 plug-in the host
    // hears of it synchronously, which is why none of our locks may be held here.
    setLatencySamples (latenciaAInformar.load());
}

void CorvanaProcessor::OuvinteLatencia::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& detalhes)
{
    // Any thread, the audio thread included, and maybe inside one of our own calls
    // into the plug-in (with travaCadeia held): only a flag, read by atualizarLatencias.
    if (detalhes.latencyChanged)
        sinal.store (true);

    // Settings that are no parameter (setDirty), a program, or parameters reset
    // after a state came in: what the host would save has changed.
    if (detalhes.nonParameterStateChanged || detalhes.programChanged || detalhes.parameterInfoChanged)
        ajustes.store (true);
}

void CorvanaProcessor::OuvinteLatencia::audioProcessorParameterChanged (juce::AudioProcessor*, int, float)
{
    // A parameter moved in the plug-in's own editor (or by us): only a flag, for
    // vigiarMudancasSemAviso on the message thread.
    ajustes.store (true);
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
    // Between aplicarEstado emptying the chain and putting the new board in place
    // (a hosted plug-in may run the message loop there), a list built from the
    // chain would silence the board and could hold slots the application is about
    // to destroy: the old list, whose slots stay alive until then, stays.
    if (cadeiaDesmontada)
        return;

    ListaRender nova;
    nova.passos.reserve (cadeia.size());

    // Latency walk. Sums in 64 bits: every term is at most latenciaMaxima.
    bool divisaoAberta = false;
    juce::int64 latA = 0, latB = 0, total = 0;

    for (auto& ptr : cadeia)
    {
        auto& vaga = *ptr;
        nova.passos.push_back (&vaga);
        const juce::int64 f = latenciaDe (&vaga);

        if (vaga.roteamento == 1)
        {
            if (divisaoAberta)
                total += juce::jmax (latA, latB);

            total += f;
            latA = latB = 0;
            divisaoAberta = true;
        }
        else if (vaga.roteamento == 2)
        {
            if (divisaoAberta)
            {
                const auto h = juce::jmax (latA, latB);
                vaga.atrasoA = (int) juce::jmin (h - latA, (juce::int64) atrasoMaximoAnel);
                vaga.atrasoB = (int) juce::jmin (h - latB, (juce::int64) atrasoMaximoAnel);
                total += f + h;
            }
            else
            {
                vaga.atrasoA = 0;
                vaga.atrasoB = 0;
                total += f;
            }

            divisaoAberta = false;
        }
        else if (divisaoAberta)
        {
            (vaga.caminho.load() == 1 ? latB : latA) += f;
        }
        else
        {
            total += f;
        }
    }

    if (divisaoAberta)
        total += juce::jmax (latA, latB);

    // Two amplifiers of different latency: the faster one waits for the slower, or
    // left and right would drift apart (and a mono output would comb-filter).
    const int latL = latenciaDe (amps[0].get());
    const int latR = latenciaDe (amps[1].get());
    const int latAmps = juce::jmax (latL, latR);

    if (amps[0] != nullptr && amps[1] != nullptr)
    {
        nova.atrasoAmpL = juce::jmin (latAmps - latL, atrasoMaximoAnel);
        nova.atrasoAmpR = juce::jmin (latAmps - latR, atrasoMaximoAnel);
    }

    nova.ampL = amps[0].get();
    nova.ampR = amps[1].get();

    juce::int64 esvaziar = latenciaECaudaDe (amps[0].get()) + latenciaECaudaDe (amps[1].get());

    for (auto& vaga : cadeia)
        esvaziar += latenciaECaudaDe (vaga.get());

    nova.amostrasEsvaziar = (int) juce::jlimit ((juce::int64) 1, (juce::int64) std::numeric_limits<int>::max() / 2, esvaziar);

    const int latencia = (int) juce::jmin (total + latAmps, (juce::int64) std::numeric_limits<int>::max() / 2);

    // The bypassed signal is delayed by the whole latency; grow its ring here, off
    // the audio thread, and hand it over under its own lock.
    juce::AudioBuffer<float> anelNovo;
    const bool crescerAnel = preparado && anelBypass.getNumSamples() <= latencia
                              && anelBypass.getNumSamples() < (latenciaMaxima << 1);

    if (crescerAnel)
    {
        anelNovo.setSize (2, juce::jmin ((int) juce::nextPowerOfTwo (latencia + 1), latenciaMaxima << 1));
        anelNovo.clear();
    }

    {
        const juce::SpinLock::ScopedLockType trava (travaBypass);

        if (crescerAnel)
        {
            std::swap (anelBypass, anelNovo);
            posicaoAnelBypass = 0;
        }

        latenciaBypass = juce::jlimit (0, juce::jmax (0, anelBypass.getNumSamples() - 1), latencia);
    }

    {
        const juce::SpinLock::ScopedLockType trava (travaRender);
        nova.latenciaTotal = latenciaBypass;
        std::swap (listaRender, nova);
    }

    // The old list and the old ring are freed here, after the release. The host is
    // told by informarLatencia once travaCadeia is released.
    latenciaAInformar = latencia;
}
