#include <set>
#include "CorvanaProcessor.h"
#include "EscritaEstado.h"
#include "LeituraEstado.h"

namespace
{
    const juce::Identifier raiz ("Corvana");

    /** A deep copy of a host tree (pending, being applied, or the last one built)
        whose parameters are the current ones: the host may have moved them since.
        A tree without them (a preset keeps only the gains) gets them first. */
    juce::ValueTree comParametrosAtuais (const juce::ValueTree& arvore,
                                         juce::AudioProcessorValueTreeState& parametros)
    {
        auto copia = arvore.createCopy();
        auto atuais = parametros.copyState();
        const auto antigo = copia.getChildWithName (atuais.getType());
        int posicao = 0;

        if (antigo.isValid())
        {
            posicao = copia.indexOf (antigo);
            copia.removeChild (posicao, nullptr);
        }

        if (atuais.isValid())
            copia.addChild (atuais, posicao, nullptr);

        return copia;
    }

    /** FNV-1a over the bytes, 64-bit. */
    juce::uint64 hashBytes (const juce::MemoryBlock& bloco) noexcept
    {
        juce::uint64 h = 14695981039346656037ull;
        const auto* b = static_cast<const juce::uint8*> (bloco.getData());

        for (size_t i = 0; i < bloco.getSize(); ++i)
            h = (h ^ b[i]) * 1099511628211ull;

        return h;
    }

    juce::ValueTree noVaga (CorvanaProcessor& p, const juce::String& tipo, const Slot& vaga, bool resumirAjustes)
    {
        const auto estado = p.estadoDaVaga (vaga);

        juce::ValueTree no (tipo);
        no.setProperty ("id", vaga.id, nullptr);
        no.setProperty ("nome", vaga.nome, nullptr);
        no.setProperty ("ligado", vaga.ligado.load(), nullptr);

        if (const int caminho = vaga.caminho.load(); caminho != 0)
            no.setProperty ("caminho", caminho, nullptr);

        if (resumirAjustes)
            no.setProperty ("estado", juce::String ((juce::int64) estado.getSize()) + ":"
                                          + juce::String::toHexString ((juce::int64) hashBytes (estado)), nullptr);
        else
            no.setProperty ("estado", estado.toBase64Encoding(), nullptr);
        return no;
    }

    /** The state tree; with resumirAjustes each "estado" is replaced by the block's
        size and a 64-bit hash of its bytes (for hashEstado: the same board gives
        the same text, without encoding and formatting megabytes of settings). */
    juce::ValueTree montarArvore (CorvanaProcessor& p, bool formaHost, bool resumirAjustes)
    {
        juce::ValueTree arvore (raiz);
        const juce::ScopedLock trava (p.travaCadeia);

        arvore.setProperty ("versao", 3, nullptr);

        auto params = p.parametros.copyState();

        if (! formaHost)
            for (int i = params.getNumChildren(); --i >= 0;)
            {
                const auto id = params.getChild (i).getProperty ("id").toString();

                if (id == "bypass" || id == "entrada_canais")
                    params.removeChild (i, nullptr);
            }

        if (params.isValid())
            arvore.appendChild (params, nullptr);

        for (auto& vaga : p.cadeia)
            arvore.appendChild (noVaga (p, "Pedal", *vaga, resumirAjustes), nullptr);

        for (int i = 0; i < 2; ++i)
            if (p.amps[i] != nullptr)
            {
                auto no = noVaga (p, "Amp", *p.amps[i], resumirAjustes);
                no.setProperty ("vaga", i, nullptr);
                arvore.appendChild (no, nullptr);
            }

        if (formaHost)
        {
            arvore.setProperty ("preset", p.nomePreset, nullptr);

            for (auto& [chave, bloco] : p.gaveta)
            {
                juce::ValueTree no ("Gaveta");
                no.setProperty ("id", chave, nullptr);
                no.setProperty ("estado", bloco.toBase64Encoding(), nullptr);
                arvore.appendChild (no, nullptr);
            }
        }

        return arvore;
    }
}

juce::MemoryBlock CorvanaProcessor::estadoDaVaga (const Slot& vaga)
{
    if (vaga.plugin == nullptr)
        return vaga.estado;

    juce::MemoryBlock bloco;
    vaga.plugin->getStateInformation (bloco);
    return bloco;
}

juce::ValueTree CorvanaProcessor::criarNoVaga (const juce::String& tipo, const Slot& vaga)
{
    return noVaga (*this, tipo, vaga, false);
}

juce::ValueTree CorvanaProcessor::construirEstado (bool formaHost)
{
    return montarArvore (*this, formaHost, false);
}

juce::uint64 CorvanaProcessor::hashEstado()
{
    // The preset form with each settings block summed up as its size and hash:
    // the same board gives the same text, and a megabyte of settings costs one pass
    // over its bytes instead of its base-64 text and XML formatting.
    const auto xml = montarArvore (*this, false, true).createXml();

    if (xml == nullptr)
        return 0;

    return (juce::uint64) xml->toString().hashCode64();
}

bool CorvanaProcessor::estaModificado()
{
    if (nomePreset.isEmpty())
        return false;

    if (marcadoModificado)
        return true;

    return hashEstado() != hashCarregado;
}

juce::ValueTree CorvanaProcessor::guardarEstadoParaHost()
{
    // A hosted plug-in ran the message loop inside a board application: the chain
    // is half built (and for a host state the store already cleared). The answer
    // is the board being applied, and the last-resort state stays as it is; the
    // application ends with a board notice, which has it rebuilt.
    if (aplicandoEstado)
        return estadoEmAplicacaoParaHost();

    auto host = construirEstado (true);
    host.setProperty ("modificado", estaModificado(), nullptr);

    // A new tree each time: a host thread may be reading the one it replaces.
    const juce::ScopedLock trava (travaUltimoEstado);
    ultimoEstado = host;
    return host;
}

juce::ValueTree CorvanaProcessor::estadoEmAplicacaoParaHost()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto& arvore = arvoreEmAplicacao;
    const auto preset = arvore.getProperty ("preset").toString();

    juce::ValueTree host (raiz);
    host.setProperty ("versao", 3, nullptr);
    host.setProperty ("preset", preset, nullptr);

    // The tree's own elements, which give this board when applied again, and the
    // store keys they write or take out.
    std::set<juce::String> chavesDaArvore;

    for (const auto& filho : arvore)
    {
        const auto tipo = filho.getType().toString();

        if (tipo != "Pedal" && tipo != "Amp" && tipo != "Gaveta")
            continue;

        host.appendChild (filho.createCopy(), nullptr);
        const auto id = filho.getProperty ("id").toString();

        if (id.isEmpty() || (tipo != "Gaveta" && ! CatalogoPedais::idPossivel (id)))
            continue;

        chavesDaArvore.insert (tipo == "Amp" ? chaveGaveta (juce::jlimit (0, 1, LeituraEstado::inteiro (filho.getProperty ("vaga"))), id)
                                             : id);
    }

    // The rest of the store stays as it is through a preset or an empty board
    // (a host state cleared it first, so nothing is left of it here). The
    // application is paused inside a plug-in call, never inside a store change.
    {
        const juce::ScopedLock trava (travaCadeia);

        for (auto& [chave, bloco] : gaveta)
        {
            if (chavesDaArvore.count (chave) != 0)
                continue;

            juce::ValueTree no ("Gaveta");
            no.setProperty ("id", chave, nullptr);
            no.setProperty ("estado", bloco.toBase64Encoding(), nullptr);
            host.appendChild (no, nullptr);
        }
    }

    // As estaModificado will say right after: only a host state can bring the mark.
    host.setProperty ("modificado", preset.isNotEmpty() && LeituraEstado::booleano (arvore.getProperty ("modificado")), nullptr);
    return comParametrosAtuais (host, parametros);
}

void CorvanaProcessor::vigiarMudancasSemAviso()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The application ends with a board notice; the flags wait until then.
    if (aplicandoEstado)
        return;

    // The stage switches a slot by writing its atomic flag, nothing more.
    juce::uint64 assinatura = 14695981039346656037ull;

    auto juntar = [&assinatura] (const Slot* vaga)
    {
        const auto valor = (juce::uint64) (juce::pointer_sized_uint) vaga * 2u + (vaga != nullptr && vaga->ligado.load() ? 1u : 0u);
        assinatura = (assinatura ^ valor) * 1099511628211ull;
    };

    for (auto& vaga : cadeia)
        juntar (vaga.get());

    for (auto& amp : amps)
        juntar (amp.get());

    const bool comutou = assinatura != assinaturaLigados;
    assinaturaLigados = assinatura;
    const bool ajustou = ajustesMudaram.exchange (false);

    if (comutou || ajustou)
        reconstrutorEstado.marcar();
}

juce::ValueTree CorvanaProcessor::ultimoEstadoComParametrosAtuais()
{
    juce::ValueTree ultimo;

    // A host state taken for application is newer than anything built before it.
    {
        const juce::ScopedLock trava (travaPendente);
        ultimo = estadoHostEmAplicacao;
    }

    if (! ultimo.isValid())
    {
        const juce::ScopedLock trava (travaUltimoEstado);
        ultimo = ultimoEstado;
    }

    return ultimo.isValid() ? comParametrosAtuais (ultimo, parametros) : juce::ValueTree();
}

void CorvanaProcessor::getStateInformation (juce::MemoryBlock& destino)
{
    juce::ValueTree arvore;

    // A state restored but not yet applied (pending, or still being applied) is
    // what the host saved last: give it back, or a project saved right after
    // loading would lose its board. It needs no plug-in, so any thread can answer it.
    {
        const juce::ScopedLock trava (travaPendente);

        if (estadoPendente.isValid())
            arvore = comParametrosAtuais (estadoPendente, parametros);
        else if (estadoHostEmAplicacao.isValid())
            arvore = comParametrosAtuais (estadoHostEmAplicacao, parametros);
    }

    if (! arvore.isValid())
    {
        // Hosted VST3 plug-ins answer for their settings only on the message
        // thread, so the build runs there while a host thread waits holding none
        // of our locks. When the message thread cannot answer in time (it is
        // shutting down, or waiting for the host itself) the request gives up and
        // the last state built there answers; the posted call, which may still
        // come, then builds nothing.
        struct Pedido
        {
            std::atomic<bool> desistido { false };
            juce::ValueTree arvore;
        };

        auto pedido = std::make_shared<Pedido>();
        const bool respondido = ChamadaMensagens::executar (vida, [this, pedido]
        {
            if (! pedido->desistido.load())
                pedido->arvore = guardarEstadoParaHost();
        }, esperaMaximaEstadoMs);

        if (respondido)
        {
            arvore = pedido->arvore;
        }
        else
        {
            pedido->desistido = true;
            arvore = ultimoEstadoComParametrosAtuais();
        }
    }

    if (auto xml = arvore.createXml())
        EscritaEstado::escrever (*xml, destino);
}

void CorvanaProcessor::setStateInformation (const void* dados, int tamanho)
{
    const auto xml = LeituraEstado::xmlDoBloco (dados, tamanho);

    // Any letter case of the root; XmlElement::hasTagName would assert on a mismatch.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (raiz.toString()))
        return;

    const auto arvore = LeituraEstado::arvoreDeXml (*xml);

    // The parameters follow the restored state at once, on this thread. The copy
    // keeps the parameters' tree apart from the pending one that the message
    // thread reads, and a "nan" or "inf" value falls back to the default rather
    // than reaching the gains.
    if (const auto params = arvore.getChildWithName (juce::Identifier (tipoParametros)); params.isValid())
        parametros.replaceState (LeituraEstado::parametrosLimpos (params));

    {
        const juce::ScopedLock trava (travaPendente);
        estadoPendente = arvore;
    }

    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
    else
    {
        triggerAsyncUpdate();
    }
}
