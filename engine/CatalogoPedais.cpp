#include "CatalogoPedais.h"
#include "LeituraLimitada.h"
#include "LeitorFicha.h"
#include "LeitorPlist.h"
#include "LeitorFoto.h"
#include "Plataforma.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if JUCE_LINUX || JUCE_BSD
 #include <sys/utsname.h>
#endif

namespace
{
    const char* const caminhoFicha = "Contents/Resources/stompara/ficha.json";

    /** Whether the bundle holds a module the VST3 format can try to load. JUCE's
        format asserts (debug builds) when the module is missing or not a
        library, and a FIFO in its place would block the loader for good. */
    bool temModulo (const juce::File& pacote)
    {
       #if JUCE_LINUX || JUCE_BSD
        // The module JUCE loads: Contents/<machine>-linux/<bundle stem>.so.
        struct utsname maquina {};

        if (::uname (&maquina) != 0)
            return false;

        // The framework's loader finds the module with File::getChildFile, which
        // reads "~x.so" as a file in user x's home (or the working folder): a
        // bundle called "~x.vst3" would load a module from outside itself.
        if (pacote.getFileName().startsWithChar ('~'))
            return false;

        const auto modulo = pacote.getChildFile ("Contents")
                                  .getChildFile (juce::String (maquina.machine) + "-linux")
                                  .getChildFile (pacote.getFileNameWithoutExtension() + ".so");
        return LeituraLimitada::arquivoComecaCom (modulo, "\x7f" "ELF", 4);
       #elif JUCE_WINDOWS
        return LeituraLimitada::arquivoComecaCom (CatalogoPedais::arquivoDoFormato (pacote), "MZ", 2);
       #else
        return pacote.exists();
       #endif
    }
}

juce::File CatalogoPedais::arquivoDoFormato (const juce::File& pacote)
{
   #if JUCE_WINDOWS
    return Plataforma::filho (pacote.getChildFile ("Contents").getChildFile ("x86_64-win"),
                              pacote.getFileNameWithoutExtension() + ".vst3");
   #else
    return pacote;
   #endif
}

juce::Array<juce::File> CatalogoPedais::pastasVst3()
{
    return Plataforma::pastasPedais();
}

void CatalogoPedais::procurarPacotes (const juce::File& pasta, int profundidade, juce::Array<juce::File>& pacotes)
{
    if (profundidade > profundidadeMaxima || ! pasta.isDirectory())
        return;

    // Folders only, hidden ones included, in the order the file system lists them.
    for (const auto& sub : pasta.findChildFiles (juce::File::findDirectories, false, "*"))
    {
        if (sub.getFileName().endsWithIgnoreCase (".vst3"))
        {
            if (sub.getChildFile (caminhoFicha).existsAsFile() && pacoteDoFabricante (sub, profundidade))
                pacotes.add (sub);

            continue;
        }

        procurarPacotes (sub, profundidade + 1, pacotes);
    }
}

bool CatalogoPedais::pacoteDoFabricante (const juce::File& pacote, int profundidade)
{
    // An identity check that keeps other makers' plug-ins out of the library.
    // It is not a security check: anyone can write this file.
    const auto plist = pacote.getChildFile ("Contents/Info.plist");

    if (! plist.existsAsFile())
        return profundidade == 0;

    juce::MemoryBlock bytes;
    LeituraLimitada::lerBytes (plist, tamanhoMaximoPlist, bytes);
    return LeitorPlist::identificador (bytes.getData(), bytes.getSize()).startsWithIgnoreCase (prefixoFabricante);
}

CatalogoPedais::CatalogoPedais() = default;

CatalogoPedais::~CatalogoPedais()
{
    // A decoding thread that finishes now finds nobody to tell. A notice it
    // gave before is cancelled here: a catalogue destroyed on a host thread
    // while the message thread is busy would otherwise go with its update
    // pending, which JUCE asserts against.
    if (pedido != nullptr)
        pedido->abandonar();

    entregador.cancelPendingUpdate();
}

bool CatalogoPedais::lerFicha (const juce::File& pacote, FichaPedal& ficha, juce::File& arquivoFoto)
{
    arquivoFoto = juce::File();

    const auto arquivo = pacote.getChildFile (caminhoFicha);
    juce::MemoryBlock dados;
    LeituraLimitada::lerBytes (arquivo, LeitorFicha::tamanhoMaximo, dados);

    FichaPedal lida;
    lida.nome = pacote.getFileNameWithoutExtension();
    lida.caminho = pacote;
    juce::String nomeFoto;

    if (! LeitorFicha::ler (dados.getData(), dados.getSize(), lida, nomeFoto))
        return false;

    if (! idPossivel (lida.id))
        return false;

    // Only the header is read here: the pixels are decoded off this thread.
    lida.cor = corMediaDaFoto ({});
    const auto foto = LeitorFoto::resolver (arquivo.getParentDirectory(), nomeFoto);
    const auto tamanho = foto.getSize();

    if (foto != juce::File() && tamanho > 0 && (juce::uint64) tamanho <= LeitorFoto::tamanhoMaximo)
    {
        int largura = 0, altura = 0;

        if (LeitorFoto::dimensoesDoArquivo (foto, largura, altura))
        {
            if (LeitorFoto::dimensoesAceitas (largura, altura))
            {
                lida.larguraFoto = largura;
                lida.alturaFoto = altura;
                arquivoFoto = foto;
            }
        }
        else if ((juce::uint64) tamanho > LeitorFoto::bytesCabecalho)
        {
            // A header longer than what was read (a JPEG with a large preview
            // before its frame): the decoder will tell.
            arquivoFoto = foto;
        }
    }

    ficha = std::move (lida);
    return true;
}

float CatalogoPedais::escalaDasTelas()
{
    auto* mensagens = juce::MessageManager::getInstanceWithoutCreating();

    if (mensagens == nullptr || ! mensagens->isThisTheMessageThread())
        return 1.0f;

    auto& desktop = juce::Desktop::getInstance();
    double maior = 1.0;

    for (auto& tela : desktop.getDisplays().displays)
        maior = juce::jmax (maior, tela.scale);

    return juce::jlimit (1.0f, 4.0f, (float) maior * desktop.getGlobalScaleFactor());
}

namespace
{
    /** Copies a ready photo into its sheet; false while it is not ready. */
    bool aplicarFoto (FichaPedal& ficha, const CacheFotos::Foto& foto)
    {
        if (! foto.pronta.load (std::memory_order_acquire))
            return false;

        ficha.foto = foto.imagem;
        ficha.cor = foto.cor;
        ficha.larguraFoto = foto.imagem.isValid() ? foto.largura : 0;
        ficha.alturaFoto = foto.imagem.isValid() ? foto.altura : 0;
        ficha.fotoPendente = false;
        return true;
    }
}

void CatalogoPedais::entregarFotos()
{
    bool chegou = false;

    for (auto& f : fotos)
    {
        auto* ficha = const_cast<FichaPedal*> (encontrar (f.id));

        if (ficha != nullptr && ficha->fotoPendente && aplicarFoto (*ficha, *f.foto))
            chegou = true;
    }

    if (chegou && aoChegarFotos)
        aoChegarFotos();
}

void CatalogoPedais::Entregador::handleAsyncUpdate()
{
    dono.entregarFotos();
}

bool CatalogoPedais::esperarFotos (int msMaximo)
{
    const auto todas = pedido == nullptr || pedido->esperar (msMaximo);
    entregador.cancelPendingUpdate();
    entregarFotos();
    return todas;
}

bool CatalogoPedais::idPossivel (const juce::String& id)
{
    return id.isNotEmpty() && ! id.containsChar ('#');
}

void CatalogoPedais::escanear()
{
    pedais.clear();
    amps.clear();

    // The previous scan's photos still on their way are no longer delivered;
    // its entries are held until this scan has asked for its own, so the
    // photos that did not change are found in the cache.
    if (pedido != nullptr)
        pedido->abandonar();

    pedido = std::make_shared<CacheFotos::Pedido>();
    pedido->aoFicarPronta = [this] { entregador.triggerAsyncUpdate(); };
    std::vector<FotoDaFicha> novas;
    const auto escala = escalaDasTelas();

    juce::Array<juce::File> pacotes;

    for (const auto& pasta : pastasVst3())
        procurarPacotes (pasta, 0, pacotes);

    for (const auto& pacote : pacotes)
    {
        FichaPedal ficha;
        juce::File arquivoFoto;

        if (! lerFicha (pacote, ficha, arquivoFoto) || encontrar (ficha.id) != nullptr)
            continue;

        if (arquivoFoto != juce::File())
        {
            // Unknown dimensions: kept at the largest size any photo is drawn.
            const auto altura = ficha.temFoto()
                              ? LeitorFoto::alturaGuardada (ficha.larguraFoto, ficha.alturaFoto, ficha.ehAmp, escala)
                              : (int) std::ceil (juce::jmax (LeitorFoto::alturaMaximaCartao, LeitorFoto::alturaMaximaAmp) * escala);
            auto foto = CacheFotos::pedir (vinculo, arquivoFoto, altura, pedido);
            ficha.fotoPendente = ! aplicarFoto (ficha, *foto);
            novas.push_back ({ ficha.id, std::move (foto) });
        }

        (ficha.ehAmp ? amps : pedais).add (std::move (ficha));
    }

    fotos = std::move (novas);

    std::stable_sort (pedais.begin(), pedais.end(), fichaVemAntes);
    std::stable_sort (amps.begin(), amps.end(), fichaVemAntes);
}

const FichaPedal* CatalogoPedais::encontrar (const juce::String& id) const
{
    for (auto& ficha : pedais)
        if (ficha.id == id)
            return &ficha;

    for (auto& ficha : amps)
        if (ficha.id == id)
            return &ficha;

    return nullptr;
}

std::unique_ptr<juce::AudioPluginInstance> CatalogoPedais::carregarPlugin (const FichaPedal& ficha,
                                                                           double taxa, int bloco,
                                                                           juce::String& erro)
{
    const auto chave = ficha.caminho.getFullPathName();
    auto cache = descricoes.find (chave);

    if (cache == descricoes.end())
    {
        // Finding the types loads the module: once per bundle path for the
        // catalogue's lifetime, also across rescans.
        juce::OwnedArray<juce::PluginDescription> tipos;

        if (temModulo (ficha.caminho))
            formato.findAllTypesForFile (tipos, arquivoDoFormato (ficha.caminho).getFullPathName());

        if (tipos.isEmpty())
        {
            erro = "Nao consegui abrir " + ficha.caminho.getFileName();
            return nullptr;
        }

        cache = descricoes.emplace (chave, *tipos.getFirst()).first;
    }

    return formato.createInstanceFromDescription (cache->second, taxa, bloco, erro);
}

juce::Colour CatalogoPedais::corMediaDaFoto (const juce::Image& foto)
{
    if (! foto.isValid())
        return juce::Colour (0xff3a3a3a);

    const auto largura = foto.getWidth(), altura = foto.getHeight();
    const auto passo = juce::jmax (1, largura / 40);
    const juce::Image::BitmapData pixels (foto, juce::Image::BitmapData::readOnly);
    double r = 0.0, g = 0.0, b = 0.0;
    juce::int64 amostras = 0;

    for (int y = 0; y < altura; y += passo)
        for (int x = 0; x < largura; x += passo)
        {
            juce::Colour c;

            // A single-channel pixel is a grey level here (the framework reads it
            // as white with that alpha); an ARGB pixel is un-premultiplied, a fully
            // transparent one being black.
            if (foto.getFormat() == juce::Image::SingleChannel)
            {
                const auto v = *pixels.getPixelPointer (x, y);
                c = juce::Colour (v, v, v);
            }
            else
            {
                c = pixels.getPixelColour (x, y);
            }

            r += c.getRed() / 255.0;
            g += c.getGreen() / 255.0;
            b += c.getBlue() / 255.0;
            ++amostras;
        }

    return juce::Colour::fromFloatRGBA ((float) (r / (double) amostras), (float) (g / (double) amostras),
                                        (float) (b / (double) amostras), 1.0f);
}

bool CatalogoPedais::fichaVemAntes (const FichaPedal& a, const FichaPedal& b)
{
    if (a.ordem != b.ordem)
        return a.ordem < b.ordem;

    // strcmp compares as unsigned bytes: capitals before small letters,
    // accented letters after every ASCII one.
    return std::strcmp (a.nome.toRawUTF8(), b.nome.toRawUTF8()) < 0;
}
