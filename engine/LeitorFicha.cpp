#include "LeitorFicha.h"
#include "LeituraLimitada.h"

#include <array>
#include <cmath>
#include <limits>
#include <set>

namespace
{
    /** Blank as the framework's JSON parser sees it (vertical tab and Unicode spaces too). */
    bool ehEspaco (juce::juce_wchar c) noexcept
    {
        return juce::CharacterFunctions::isWhitespace (c);
    }

    bool ehDigito (juce::juce_wchar c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    float comoFloat (const juce::var& v, float padrao) noexcept
    {
        // Text that is no number arrives as 0.0, not as padrao; the default covers only non-finite
        // and oversized results.
        const auto d = LeitorFicha::comoNumero (v);

        // A sheet's "nan" or "inf" (read from text) or 1e300 would reach the
        // tap-tempo arithmetic and the stage's geometry: keep the default.
        if (! std::isfinite (d) || std::abs (d) > (double) std::numeric_limits<float>::max())
            return padrao;

        return (float) d;
    }

    /** "jack" and "lampada": an array of exactly two numbers, else unchanged. */
    void lerPonto (const juce::var& v, juce::Point<float>& ponto)
    {
        // Each coordinate falls back on its own: [12, "nan"] sets x to 12 and keeps y.
        if (auto* a = v.getArray(); a != nullptr && a->size() == 2)
            ponto = { comoFloat (a->getReference (0), ponto.x), comoFloat (a->getReference (1), ponto.y) };
    }
}

bool LeitorFicha::textoSeguro (const juce::String& texto)
{
    auto p = texto.getCharPointer();
    std::array<bool, (size_t) profundidadeMaxima + 1> ehObjeto {}; // open containers, innermost last
    std::array<std::set<juce::String>, (size_t) profundidadeMaxima + 1> chaves; // keys seen in each open object
    int profundidade = 0;
    int digitos = 0;
    int limiteDigitos = digitosMaximos;
    juce::juce_wchar anterior = 0, penultimo = 0; // last characters outside strings that are not blank

    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();

        if (ehDigito (c))
        {
            // An exponent is read into an int: fewer digits there.
            if (digitos == 0)
            {
                const bool expoente = anterior == 'e' || anterior == 'E'
                                   || ((anterior == '+' || anterior == '-') && (penultimo == 'e' || penultimo == 'E'));
                limiteDigitos = expoente ? digitosExpoenteMaximos : digitosMaximos;
            }

            if (++digitos > limiteDigitos)
                return false;

            penultimo = anterior;
            anterior = c;
            continue;
        }

        digitos = 0;

        // Windows' C library takes other scripts' digits for digits, and the
        // framework's number reader adds them in as c - '0', in the thousands.
        if (c >= 0x80 && juce::CharacterFunctions::isDigit (c))
            return false;

        if (ehEspaco (c))
            continue;

        if (c == '"' || c == '\'')
        {
            // A key is a string right after '{' or ',' inside an object; the
            // parser makes a juce::Identifier of it at once, and an empty one is
            // a debug assertion.
            const bool chave = profundidade > 0 && ehObjeto[(size_t) profundidade] && (anterior == '{' || anterior == ',');
            const auto inicio = p - 1;
            bool vazia = true;

            for (;;)
            {
                if (p.isEmpty())
                    return ! (chave && vazia); // the parser stops here with an error

                const auto d = p.getAndAdvance();

                if (d == c)
                    break;

                vazia = false;

                if (d == '\\' && ! p.isEmpty())
                    ++p;
            }

            if (chave && vazia)
                return false;

            // A key given twice in one object makes the parser compare the two
            // values, and it compares a text with a number by reading the text
            // as a number, unchecked ("1e9999999999" overflows its exponent).
            // The key is decoded as the parser decodes it, so an escape cannot
            // hide the repeat. A key in single quotes stops the parser.
            if (chave && c == '"')
            {
                auto q = inicio;
                juce::var nome;

                if (juce::JSON::parseQuotedString (q, nome).failed()
                    || ! chaves[(size_t) profundidade].insert (nome.toString()).second)
                    return false;
            }
        }
        else if (c == '-')
        {
            // The parser takes the next non-blank character as a digit unchecked.
            while (ehEspaco (*p))
                ++p;

            if (! ehDigito (*p))
                return false;
        }
        else if (c == '{' || c == '[')
        {
            if (++profundidade > profundidadeMaxima)
                return false;

            ehObjeto[(size_t) profundidade] = (c == '{');
            chaves[(size_t) profundidade].clear();
        }
        else if (c == '}' || c == ']')
        {
            // The parser stops after the first complete value.
            if (--profundidade <= 0)
                return true;
        }

        penultimo = anterior;
        anterior = c;
    }

    return true;
}

juce::var LeitorFicha::analisar (const juce::String& texto)
{
    // preencher turns this void var into false, the same result as for text that passes the scan
    // but fails to parse.
    if (texto.isEmpty() || ! textoSeguro (texto))
        return {};

    return juce::JSON::parse (texto);
}

juce::String LeitorFicha::comoTexto (const juce::var& v)
{
    return v.toString();
}

int LeitorFicha::comoInteiro (const juce::var& v)
{
    auto limitar = [] (double d)
    {
        if (std::isnan (d))
            return 0;

        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                   (double) std::numeric_limits<int>::max(), std::trunc (d));
    };

    if (v.isDouble())
        return limitar ((double) v);

    if (v.isInt64())
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), (juce::int64) v);

    if (v.isString())
    {
        // String::getIntValue overflows on long digit runs; read it as a 64-bit
        // value instead (same leading-number rule) and clamp.
        const auto texto = v.toString();

        if (! LeituraLimitada::digitosCurtos (texto))
            return 0;

        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), texto.getLargeIntValue());
    }

    return (int) v;
}

double LeitorFicha::comoNumero (const juce::var& v)
{
    if (v.isString())
    {
        const auto texto = v.toString();
        return LeituraLimitada::digitosCurtos (texto) ? texto.getDoubleValue() : 0.0;
    }

    return (double) v;
}

bool LeitorFicha::comoBooleano (const juce::var& v)
{
    if (v.isString())
    {
        const auto texto = v.toString().trim();
        // comoInteiro brings its digit cap along, so a long run of digits in the text counts as 0
        // here.
        return comoInteiro (v) != 0 || texto.equalsIgnoreCase ("true") || texto.equalsIgnoreCase ("yes");
    }

    return (bool) v;
}

bool LeitorFicha::preencher (const juce::var& json, FichaPedal& ficha, juce::String& nomeFoto)
{
    auto* objeto = json.getDynamicObject();

    if (objeto == nullptr || json.isArray())
        return false;

    // Asking tem first separates a missing key, which keeps the current field, from a null one,
    // which overwrites it.
    auto tem = [objeto] (const char* chave) { return objeto->hasProperty (chave); };
    auto valor = [objeto] (const char* chave) { return objeto->getProperty (chave); };

    if (tem ("id"))         ficha.id = comoTexto (valor ("id")).trim().toLowerCase();
    if (tem ("nome"))       ficha.nome = comoTexto (valor ("nome"));
    if (tem ("descricao"))  ficha.descricao = comoTexto (valor ("descricao"));
    if (tem ("versao"))     ficha.versao = comoTexto (valor ("versao"));
    if (tem ("ordem"))      ficha.ordem = comoInteiro (valor ("ordem"));

    // Assigned either way, so a name left from an earlier sheet cannot carry over.
    nomeFoto = tem ("foto") ? comoTexto (valor ("foto")) : juce::String ("foto.png");

    if (tem ("tipo"))
        ficha.ehAmp = comoTexto (valor ("tipo")).trim().equalsIgnoreCase ("amp");

    if (tem ("estereo"))    ficha.estereo = comoBooleano (valor ("estereo"));
    if (tem ("midi"))       ficha.midi = comoBooleano (valor ("midi"));

    if (tem ("roteamento"))
    {
        const auto r = comoTexto (valor ("roteamento")).trim().toLowerCase();
        // An unknown word gives 0 instead of keeping the earlier value.
        ficha.roteamento = r == "divisor" ? 1 : (r == "juncao" ? 2 : 0);
    }

    if (tem ("tap"))
    {
        const auto tap = valor ("tap");

        if (auto* t = tap.getDynamicObject(); t != nullptr && ! tap.isArray())
        {
            if (t->hasProperty ("parametro"))  ficha.tap.parametro = comoTexto (t->getProperty ("parametro"));
            if (t->hasProperty ("divisao"))    ficha.tap.divisao = comoTexto (t->getProperty ("divisao"));

            if (t->hasProperty ("fatores"))
            {
                // The list is replaced, not merged: a "fatores" that is not an array leaves it
                // empty. A non-finite entry becomes 1.0 instead of being dropped, so later entries
                // keep their positions.
                ficha.tap.fatores.clear();

                if (auto* fatores = t->getProperty ("fatores").getArray())
                    for (auto& f : *fatores)
                        ficha.tap.fatores.add (comoFloat (f, 1.0f));
            }

            // A non-finite limit becomes 1 or 10000, not the value ficha.tap held.
            if (t->hasProperty ("min"))  ficha.tap.min = comoFloat (t->getProperty ("min"), 1.0f);
            if (t->hasProperty ("max"))  ficha.tap.max = comoFloat (t->getProperty ("max"), 10000.0f);
        }
    }

    if (tem ("jack"))     lerPonto (valor ("jack"), ficha.jack);
    if (tem ("lampada"))  lerPonto (valor ("lampada"), ficha.lampada);

    return true;
}

bool LeitorFicha::ler (const void* dados, size_t tamanho, FichaPedal& ficha, juce::String& nomeFoto)
{
    if (tamanho > tamanhoMaximo)
        return false;

    return preencher (analisar (LeituraLimitada::textoUtf8 (dados, tamanho)), ficha, nomeFoto);
}
