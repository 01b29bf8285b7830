/*
 * Keeps the links between actions and MIDI triggers in ligacoes, edits that list, and stores it as
 * XML beside pcTrocaPreset and canalPC. Saving goes from criarXml through salvarEm to disk;
 * loading goes from carregarDe through LeituraLimitada::lerXml, which caps size and nesting, into
 * this class's own lerXml. Both directions share guardarCopiaAntesDeGravar: a load that meets an
 * unacceptable file sets it, and the next save moves that file aside before writing.
 */
#include "MapaMidi.h"
#include "LeituraLimitada.h"
#include "Plataforma.h"

namespace
{
    /** C atoi on an attribute: leading blanks, an optional sign, then digits up
        to the first other character; 0 when there are none. Saturates at the
        int range instead of overflowing on a long run of digits. */
    int inteiroComoAtoi (const juce::String& texto) noexcept
    {
        auto p = texto.getCharPointer();

        while (*p == ' ' || (*p >= 9 && *p <= 13))
            ++p;

        bool negativo = false;

        if (*p == '+' || *p == '-')
        {
            negativo = (*p == '-');
            ++p;
        }

        juce::int64 valor = 0;
        // The negative limit is 2147483648, one more than an int can hold, so the value is widened
        // to 64 bits before its sign is flipped.
        const juce::int64 limite = negativo ? -(juce::int64) std::numeric_limits<int>::min()
                                            : (juce::int64) std::numeric_limits<int>::max();

        // Capping after each digit keeps the next valor * 10 + 9 well inside 64 bits:
        // "99999999999" reaches 2147483647 at its tenth digit and stays there.
        for (; *p >= '0' && *p <= '9'; ++p)
            valor = juce::jmin (limite, valor * 10 + (*p - '0'));

        return (int) (negativo ? -valor : valor);
    }

    const char* const atributoPC      = "pcTrocaPreset";
    const char* const atributoCanalPC = "canalPC";
}

//==============================================================================
void MapaMidi::atribuir (const juce::String& acao, const GatilhoMidi& gatilho)
{
    // Copied out before the erase below, which drops this entry and leaves existente invalid. An
    // action with no link yet starts with seguir false.
    const auto* existente = encontrar (acao);
    const bool seguir = existente != nullptr && existente->seguir;

    // Drops the action's old link and also whichever action held this trigger. With A on trigger 1
    // and B on trigger 2, assigning A to trigger 2 leaves A there and B unlinked.
    ligacoes.erase (std::remove_if (ligacoes.begin(), ligacoes.end(),
                                    [&] (const LigacaoMidi& l) { return l.acao == acao || l.gatilho == gatilho; }),
                    ligacoes.end());

    ligacoes.push_back ({ acao, gatilho, seguir });
}

void MapaMidi::remover (const juce::String& acao)
{
    ligacoes.erase (std::remove_if (ligacoes.begin(), ligacoes.end(),
                                    [&] (const LigacaoMidi& l) { return l.acao == acao; }),
                    ligacoes.end());
}

// Returns the first match, or null. The pointer goes into the vector, so it must not be kept
// across atribuir, remover or a load.
LigacaoMidi* MapaMidi::encontrar (const juce::String& acao)
{
    for (auto& ligacao : ligacoes)
        if (ligacao.acao == acao)
            return &ligacao;

    return nullptr;
}

void MapaMidi::definirSeguir (const juce::String& acao, bool seguir)
{
    for (auto& ligacao : ligacoes)
        if (ligacao.acao == acao)
            ligacao.seguir = seguir;
}

//==============================================================================
juce::File MapaMidi::arquivo()
{
    // An unknown Music folder must not turn into "/Corvana/midi.xml".
    const auto musica = Plataforma::pastaMusica();

    if (musica == juce::File())
        return {};

    return musica.getChildFile ("Corvana").getChildFile ("midi.xml");
}

void MapaMidi::salvar()      { salvarEm (arquivo()); }
void MapaMidi::carregar()    { carregarDe (arquivo()); }

std::unique_ptr<juce::XmlElement> MapaMidi::criarXml() const
{
    auto raiz = std::make_unique<juce::XmlElement> ("MidiCorvana");
    raiz->setAttribute (atributoPC, pcTrocaPreset ? "1" : "0");
    raiz->setAttribute (atributoCanalPC, canalPC);

    for (auto& ligacao : ligacoes)
    {
        auto* mapa = raiz->createNewChildElement ("Mapa");
        mapa->setAttribute ("acao", ligacao.acao);
        mapa->setAttribute ("tipo", ligacao.gatilho.tipo);
        mapa->setAttribute ("canal", ligacao.gatilho.canal);
        mapa->setAttribute ("numero", ligacao.gatilho.numero);
        mapa->setAttribute ("seguir", ligacao.seguir ? "1" : "0");
    }

    return raiz;
}

void MapaMidi::salvarEm (const juce::File& destino)
{
    if (destino == juce::File())
        return;

    const auto xml = criarXml();
    destino.getParentDirectory().createDirectory();

    if (guardarCopiaAntesDeGravar)
    {
        // The file there could not be read: it may still hold the player's
        // mappings (a hand edit gone wrong, a newer format), so it is kept.
        if (destino.exists())
        {
            const auto copia = destino.getParentDirectory().getNonexistentChildFile (destino.getFileName(), ".bak", false);

            // If the move fails nothing is written and the flag stays set, so the old file
            // survives and the next save tries again.
            if (! destino.moveFileTo (copia))
                return;
        }

        guardarCopiaAntesDeGravar = false;
    }

    // writeTo writes a temporary file beside the target and renames it over the
    // target, so a reader never sees half a file.
    xml->writeTo (destino);
}

void MapaMidi::carregarDe (const juce::File& origem)
{
    // Cleared before reading, so an absent or refused file leaves no links; pcTrocaPreset and
    // canalPC then keep their current values.
    ligacoes.clear();
    guardarCopiaAntesDeGravar = false;

    std::unique_ptr<juce::XmlElement> raiz;
    const auto resultado = LeituraLimitada::lerXml (origem, raiz, tamanhoMaximoArquivo, profundidadeMaximaArquivo);

    if (resultado == LeituraLimitada::Resultado::ausente)
        return;

    // The order of the tests matters: raiz is null unless the result is lido, so it is
    // dereferenced only after that check.
    if (resultado != LeituraLimitada::Resultado::lido || ! lerXml (*raiz))
        guardarCopiaAntesDeGravar = true;
}

bool MapaMidi::lerXml (const juce::XmlElement& raiz)
{
    ligacoes.clear();

    // hasTagName would match ignoring case too, but asserts when the case differs.
    if (! raiz.getTagName().equalsIgnoreCase ("MidiCorvana"))
        return false;

    pcTrocaPreset = raiz.getBoolAttribute (atributoPC, true);
    canalPC = raiz.hasAttribute (atributoCanalPC) ? inteiroComoAtoi (raiz.getStringAttribute (atributoCanalPC)) : 0;

    for (auto* filho : raiz.getChildIterator())
    {
        if (! filho->getTagName().equalsIgnoreCase ("Mapa"))
            continue;

        LigacaoMidi ligacao;
        ligacao.acao = filho->getStringAttribute ("acao");
        ligacao.gatilho.tipo = inteiroComoAtoi (filho->getStringAttribute ("tipo"));
        // Clamped after parsing: "20" becomes 16, while "0" or plain letters become 1.
        ligacao.gatilho.canal = filho->hasAttribute ("canal")
                                    ? juce::jlimit (1, 16, inteiroComoAtoi (filho->getStringAttribute ("canal")))
                                    : 1;
        ligacao.gatilho.numero = filho->hasAttribute ("numero")
                                     ? juce::jlimit (0, 127, inteiroComoAtoi (filho->getStringAttribute ("numero")))
                                     : 0;
        ligacao.seguir = filho->getBoolAttribute ("seguir", false);

        // A missing or non-numeric tipo parses as 0, so such an entry is skipped without failing
        // the whole load.
        if (ligacao.acao.isNotEmpty() && ligacao.gatilho.tipo != 0)
            ligacoes.push_back (std::move (ligacao));
    }

    return true;
}
