#include "CorvanaProcessor.h"
#include "LeituraEstado.h"
#include "NomePreset.h"
#include "Plataforma.h"

namespace
{
    const juce::String extensao (NomePreset::extensao);

    bool ehRaiz (const juce::File& pasta)
    {
        return pasta.getParentDirectory() == pasta;
    }

    /** The Music folder, or an invalid File when it cannot be trusted: without a
        known home, "~/Music" resolves to "/Music" and presets would land at the
        root of the disk. */
    juce::File musicaConfiavel()
    {
        const auto musica = Plataforma::pastaMusica();

        if (musica == juce::File() || ! juce::File::isAbsolutePath (musica.getFullPathName()) || ehRaiz (musica))
            return {};

       #if ! JUCE_WINDOWS
        const auto casa = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        if (casa == juce::File() || ehRaiz (casa))
            return {};
       #endif

        return musica;
    }

    /** The temporary file a preset is written to before it replaces the old one.
        Hidden, short whatever the preset's name, and ending in ".tmp", so no
        listing (which takes "*.corvset") ever shows it, even when a crash leaves
        it behind. */
    juce::File arquivoTemporario (const juce::File& alvo)
    {
        return alvo.getParentDirectory().getNonexistentChildFile (".gravando-"
                                                                      + juce::String::toHexString (juce::Random::getSystemRandom().nextInt())
                                                                      + ".tmp",
                                                                  {}, false);
    }

    /** Writes the XML to the target through a temporary file and a rename, so the
        old file stays whole until the new one is complete on disk. */
    bool escreverAtomico (const juce::XmlElement& xml, const juce::File& alvo)
    {
        const auto temporario = arquivoTemporario (alvo);
        juce::TemporaryFile troca (alvo, temporario);

        {
            juce::FileOutputStream saida (temporario);

            if (! saida.openedOk())
                return false;

            xml.writeTo (saida, juce::XmlElement::TextFormat());
            saida.flush();

            if (saida.getStatus().failed())
                return false;
        }

        return troca.overwriteTargetFileWithTemporary();
    }
}

juce::File CorvanaProcessor::pastaPresets()
{
    const auto musica = musicaConfiavel();

    if (musica == juce::File())
        return {};

    return musica.getChildFile ("Corvana").getChildFile ("Presets");
}

juce::File CorvanaProcessor::arquivoPreset (const juce::String& nome)
{
    return NomePreset::arquivo (pastaPresets(), nome);
}

bool CorvanaProcessor::presetVemAntes (const juce::File& a, const juce::File& b)
{
    return a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension(), false) < 0;
}

juce::Array<juce::File> CorvanaProcessor::listarPresets()
{
    juce::Array<juce::File> lista;
    const auto pasta = pastaPresets();

    if (pasta == juce::File() || ! pasta.isDirectory())
        return lista;

    // The extension is matched ignoring case on every system (the framework's
    // wildcard follows the file system's case rule); hidden files count too.
    for (const auto& entrada : juce::RangedDirectoryIterator (pasta, false, "*", juce::File::findFiles))
        if (entrada.getFile().getFileName().endsWithIgnoreCase (extensao))
            lista.add (entrada.getFile());

    std::sort (lista.begin(), lista.end(), presetVemAntes);
    return lista;
}

bool CorvanaProcessor::carregarPreset (const juce::File& arquivo)
{
    if (aplicandoEstado)
        return false;

    const auto xml = LeituraEstado::xmlDoArquivo (arquivo);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("Corvana"))
        return false;

    auto arvore = LeituraEstado::arvoreDeXml (*xml);

    // The root as the host state will have it once loaded: a state request
    // answered while the board is being applied reads these (the application
    // itself reads no root attribute).
    arvore.setProperty ("preset", arquivo.getFileNameWithoutExtension(), nullptr);
    arvore.setProperty ("modificado", false, nullptr);

    guardarNaGaveta();
    aplicarEstado (arvore, false);

    const auto params = arvore.getChildWithName (juce::Identifier (tipoParametros));

    for (const auto& filho : params)
    {
        const auto id = filho.getProperty ("id").toString();

        if (id != "entrada" && id != "saida")
            continue;

        if (auto* parametro = dynamic_cast<juce::RangedAudioParameter*> (parametros.getParameter (id)))
        {
            // "nan" and "inf" count as absent, like a missing value: 0 dB.
            double valor = 0.0;

            if (! LeituraEstado::numeroFinito (filho.getProperty ("value"), valor))
                valor = 0.0;

            const auto& faixa = parametro->getNormalisableRange();
            const auto ajustado = faixa.snapToLegalValue ((float) juce::jlimit ((double) faixa.start, (double) faixa.end, valor));
            parametro->setValueNotifyingHost (faixa.convertTo0to1 (ajustado));
        }
    }

    nomePreset = arquivo.getFileNameWithoutExtension();
    hashCarregado = hashEstado();
    marcadoModificado = false;
    avisarBoardMudou();
    return true;
}

bool CorvanaProcessor::salvarPreset (const juce::String& nome)
{
    const auto aparado = nome.trim();
    const auto legal = NomePreset::limpar (nome);
    const auto alvo = arquivoPreset (legal);

    if (alvo == juce::File() || ! alvo.getParentDirectory().createDirectory())
        return false;

    auto arvore = construirEstado (false);
    arvore.setProperty ("nome", aparado, nullptr);

    const auto xml = arvore.createXml();

    if (xml == nullptr || ! escreverAtomico (*xml, alvo))
        return false;

    nomePreset = legal;
    hashCarregado = hashEstado();
    marcadoModificado = false;
    avisarBoardMudou();
    return true;
}

bool CorvanaProcessor::passoPreset (int passo)
{
    const auto lista = listarPresets();
    const int n = lista.size();

    if (n == 0)
        return false;

    int atual = -1;

    for (int i = 0; i < n; ++i)
        if (lista[i].getFileNameWithoutExtension() == nomePreset)
        {
            atual = i;
            break;
        }

    int alvo;

    if (atual < 0)
        alvo = passo > 0 ? 0 : n - 1;
    else
        alvo = (int) ((((juce::int64) atual + passo) % n + n) % n);

    return carregarPreset (lista[alvo]);
}

void CorvanaProcessor::novoBoard()
{
    if (aplicandoEstado)
        return;

    guardarNaGaveta();
    aplicarEstado (juce::ValueTree ("Corvana"), false);
    nomePreset = {};
    marcadoModificado = false;
    avisarBoardMudou();
}
