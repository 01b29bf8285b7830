// A host state is read back only up to LeituraEstado's limits (the text size,
// the number of elements and attributes). What getStateInformation writes must
// always load back and give the board: right under the limit everything comes
// back; over it the remembered settings are left out, the largest first; when
// the board's own settings alone are over it, the board still comes back with
// its largest settings left out.

#include "EdicaoTeste.h"
#include "engine/LeituraEstado.h"
#include "support/EstadoTeste.h"

namespace
{
    enum class Forma
    {
        abaixo,           ///< remembered settings that bring the text just under the limit
        acima,            ///< the same just over it
        boardGrande,      ///< a pedal of the board whose own settings are over the limit
        muitasLembrancas  ///< more remembered entries than the reader takes attributes
    };

    struct Caso
    {
        const char* nome;
        Forma forma;
    };

    void PrintTo (const Caso& c, std::ostream* os) { *os << c.nome; }

    constexpr size_t mib = 1024 * 1024;
    constexpr int margem = 64;

    /** Length of juce::MemoryBlock::toBase64Encoding for a block of n bytes. */
    juce::int64 tamanhoBase64 (size_t n)
    {
        return juce::String ((juce::int64) n).length() + 1 + (juce::int64) ((n * 8 + 5) / 6);
    }

    juce::MemoryBlock blocoDe (size_t n, int semente)
    {
        juce::MemoryBlock bloco (n);
        auto* b = static_cast<juce::uint8*> (bloco.getData());

        for (size_t i = 0; i < n; ++i)
            b[i] = (juce::uint8) ((i * 131u + (size_t) semente * 7u) >> 3);

        return bloco;
    }

    /** The length of the XML text inside a host-state block. */
    juce::int64 tamanhoTexto (const juce::MemoryBlock& bloco)
    {
        return (juce::int64) bloco.getSize() - 9;
    }

    void definirGaveta (CorvanaProcessor& p, const juce::String& chave, juce::MemoryBlock bloco)
    {
        const juce::ScopedLock trava (p.travaCadeia);
        p.gaveta.insert_or_assign (chave, std::move (bloco));
    }

    class EstadoLimite : public ::testing::TestWithParam<Caso> {};
}

TEST_P (EstadoLimite, OQueSeEscreveSempreVoltaComOBoard)
{
    const auto forma = GetParam().forma;
    edicao::instalar ({ "Ganho", "Atraso64" });

    CorvanaProcessor p;
    p.adicionarPedal ("ganho", 0);
    p.adicionarPedal ("atraso-64", 1);
    ASSERT_EQ (p.cadeia.size(), 2u);
    edicao::definirGanho (*p.cadeia[0], 3.0f);

    const auto limite = (juce::int64) LeituraEstado::tamanhoMaximo;
    std::map<juce::String, size_t> tamanhos;   // the remembered entries put in, by key
    juce::String maior;                        // the largest of them
    juce::int64 texto = 0;                     // the full state's text length

    if (forma == Forma::abaixo || forma == Forma::acima)
    {
        // Four big entries and one that sets the text length to the byte.
        tamanhos = { { "grande-a", 11 * mib }, { "grande-b", 11 * mib }, { "grande-c", 11 * mib },
                     { "grande-d", 11 * mib + 30 }, { "ajuste", 0 } };
        maior = "grande-d";

        for (auto& [chave, n] : tamanhos)
            definirGaveta (p, chave, {});

        texto = tamanhoTexto (EstadoTeste::estadoHost (p));

        for (auto& [chave, n] : tamanhos)
            texto += tamanhoBase64 (n) - 2;

        const auto alvo = limite + (forma == Forma::acima ? margem : -margem);
        auto& ajuste = tamanhos["ajuste"];
        ajuste = (size_t) std::max<juce::int64> (0, (alvo - texto) * 6 / 8 - 16);

        while (texto + tamanhoBase64 (ajuste + 1) - 2 <= alvo)
            ++ajuste;

        if (forma == Forma::acima)
            ++ajuste;

        texto += tamanhoBase64 (ajuste) - 2;
        ASSERT_EQ (texto > limite, forma == Forma::acima) << texto;
        ASSERT_LT (std::abs (texto - alvo), 4) << texto;

        int semente = 0;

        for (auto& [chave, n] : tamanhos)
            definirGaveta (p, chave, blocoDe (n, ++semente));
    }
    else if (forma == Forma::boardGrande)
    {
        // A pedal whose bundle is missing keeps the settings it came with, here
        // more than the reader takes; a small remembered entry beside it.
        definirGaveta (p, "nao-instalado", blocoDe ((size_t) limite * 3 / 4 + mib, 1));
        p.adicionarPedal ("nao-instalado", 2);
        ASSERT_EQ (p.cadeia.size(), 3u);
        definirGaveta (p, "lembrado", blocoDe (1000, 2));
    }
    else
    {
        // Two attributes each: 10 500 entries are 21 000 attributes.
        for (int i = 0; i < 10500; ++i)
        {
            const auto chave = "lembrado-" + juce::String (i).paddedLeft ('0', 5);
            tamanhos[chave] = 16;
            definirGaveta (p, chave, blocoDe (16, i));
        }
    }

    const auto ids = edicao::idsDaCadeia (p);
    const auto estado = EstadoTeste::estadoHost (p);

    if (forma == Forma::abaixo)
        EXPECT_EQ (tamanhoTexto (estado), texto);

    EXPECT_LE (tamanhoTexto (estado), limite);

    // What was written loads back, in a processor of its own.
    CorvanaProcessor volta;
    volta.setStateInformation (estado.getData(), (int) estado.getSize());

    EXPECT_EQ (edicao::idsDaCadeia (volta), ids);
    ASSERT_GE (volta.cadeia.size(), 2u);
    EXPECT_NEAR (edicao::ganhoDe (*volta.cadeia[0]), 3.0, 1e-4);

    switch (forma)
    {
        case Forma::abaixo:
            EXPECT_EQ (edicao::chavesDaGaveta (volta), edicao::chavesDaGaveta (p));
            break;

        case Forma::acima:
        {
            // The largest entry is left out; every other one comes back whole.
            auto esperadas = edicao::chavesDaGaveta (p);
            esperadas.erase (std::find (esperadas.begin(), esperadas.end(), maior.toStdString()));
            EXPECT_EQ (edicao::chavesDaGaveta (volta), esperadas);
            break;
        }

        case Forma::boardGrande:
            // The store is left out, then the board's largest settings: the pedal
            // stays on the board, without them.
            EXPECT_TRUE (volta.gaveta.empty());
            ASSERT_EQ (volta.cadeia.size(), 3u);
            EXPECT_EQ (volta.cadeia[2]->plugin, nullptr);
            EXPECT_EQ (volta.cadeia[2]->estado.getSize(), 0u);
            break;

        case Forma::muitasLembrancas:
            EXPECT_GT (volta.gaveta.size(), 9000u);
            EXPECT_LT (volta.gaveta.size(), tamanhos.size());
            break;
    }

    for (auto& [chave, bloco] : volta.gaveta)
        EXPECT_TRUE (p.gaveta.count (chave) == 1 && p.gaveta.at (chave) == bloco) << chave;
}

INSTANTIATE_TEST_SUITE_P (Casos, EstadoLimite, ::testing::Values (
    Caso { "LogoAbaixoDoLimite",        Forma::abaixo },
    Caso { "LogoAcimaDoLimite",         Forma::acima },
    Caso { "BoardAcimaDoLimite",        Forma::boardGrande },
    Caso { "LembrancasDemaisParaLer",   Forma::muitasLembrancas }),
    [] (const ::testing::TestParamInfo<Caso>& i) { return std::string (i.param.nome); });
