// Finding a hosted parameter by its string identifier: JUCE-built VST3 plug-ins
// publish it under the number String::hashCode gives, with bit 31 cleared, so the
// board must derive the same number, also for non-ASCII text and for hashes whose
// bit 31 is set.

#include <gtest/gtest.h>

#include "support/BoardTeste.h"
#include "support/FixturesPedais.h"

namespace
{
    struct CasoParametro
    {
        const char* nome;
        const char* identificadorUtf8;
        const char* esperado;      // the name of the parameter found; null = none
        const char* numero;        // its published number
    };

    void PrintTo (const CasoParametro& caso, std::ostream* saida) { *saida << caso.nome; }

    class ParametroHospedado : public ::testing::TestWithParam<CasoParametro> {};
}

TEST_P (ParametroHospedado, EncontradoPeloIdentificadorOuPeloNumero)
{
    const auto& caso = GetParam();
    ASSERT_TRUE (FixturesPedais::instalarVariante ("Ganho", "Parametros",
        R"({"comportamento":"ganho","parametros":["presen\u00e7a","volume","n\u00edvel"]})",
        R"({"id":"parametros","nome":"Parametros","estereo":true})").isDirectory());

    BoardTeste board;
    auto& vaga = board.adicionar ("parametros");
    ASSERT_NE (vaga.plugin, nullptr) << vaga.erro;

    auto* parametro = CorvanaProcessor::encontrarParametroHospedado (*vaga.plugin,
                                                                     juce::String::fromUTF8 (caso.identificadorUtf8));

    if (caso.esperado == nullptr)
    {
        EXPECT_EQ (parametro, nullptr);
        return;
    }

    ASSERT_NE (parametro, nullptr);
    EXPECT_EQ (parametro->getName (100), juce::String::fromUTF8 (caso.esperado));
    EXPECT_EQ (parametro->getParameterID(), caso.numero);
}

INSTANTIATE_TEST_SUITE_P (Parametros, ParametroHospedado, ::testing::Values (
    CasoParametro { "Ascii",                 "ganho",            "Ganho",           "98121435" },
    CasoParametro { "NaoAsciiComBit31",      "presen\xc3\xa7" "a", "presen\xc3\xa7" "a", "870821107" },
    CasoParametro { "AsciiComBit31",         "volume",           "volume",          "1336600346" },
    CasoParametro { "NaoAsciiSemBit31",      "n\xc3\xad" "vel",  "n\xc3\xad" "vel", "108764414" },
    CasoParametro { "PeloNumeroPublicado",   "1336600346",       "volume",          "1336600346" },
    CasoParametro { "MaiusculasDiferem",     "Ganho",            nullptr,           nullptr },
    CasoParametro { "SemAcentoNaoEOutro",    "presenca",         nullptr,           nullptr },
    CasoParametro { "Ausente",               "board",            nullptr,           nullptr }
), [] (const auto& p) { return std::string (p.param.nome); });
