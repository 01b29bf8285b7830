#include <charconv>
#include <cmath>
#include "CorvanaProcessor.h"
#include "Plataforma.h"

void CorvanaProcessor::registrarTap (double tempoMs)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A NaN or infinite time would poison the ring and the period for good (every
    // later interval would be NaN or infinite), so it is not a tap at all.
    if (! std::isfinite (tempoMs))
        return;

    const double t = tempoMs < 0.0 ? Plataforma::milissegundos() : tempoMs;

    if (contagemTap > 0 && t - temposTap[(contagemTap - 1) % 4] > pausaMaximaTapMs)
        contagemTap = 0;

    const int n = contagemTap;
    temposTap[n % 4] = t;
    contagemTap = n + 1;

    if (contagemTap >= 2)
    {
        const double periodo = contagemTap <= 4 ? (t - temposTap[0]) / (double) n
                                                : (t - temposTap[(n - 3) % 4]) / 3.0;
        periodoTapMs = (float) periodo;
        aplicarTapNosPedais();
    }

    ouvintes.call ([] (Ouvinte& o) { o.midiMudou(); });
}

void CorvanaProcessor::aplicarTapNosPedais()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Written as "! (x > 0)" so that a NaN period writes nothing either.
    if (! (periodoTapMs > 0.0f))
        return;

    const juce::ScopedLock trava (travaCadeia);

    for (auto& vaga : cadeia)
    {
        if (vaga == nullptr || vaga->plugin == nullptr)
            continue;

        const auto* ficha = catalogo.encontrar (vaga->id);

        if (ficha == nullptr || ficha->tap.parametro.isEmpty())
            continue;

        auto* parametro = encontrarParametroHospedado (*vaga->plugin, ficha->tap.parametro);

        if (parametro == nullptr)
            continue;

        float fator = 1.0f;
        const auto& fatores = ficha->tap.fatores;

        if (ficha->tap.divisao.isNotEmpty() && ! fatores.isEmpty())
        {
            if (auto* divisao = encontrarParametroHospedado (*vaga->plugin, ficha->tap.divisao))
            {
                const int ultimo = fatores.size() - 1;
                // roundToInt rounds an exact half to the even neighbour.
                const int i = juce::jlimit (0, ultimo, juce::roundToInt (divisao->getValue() * (float) ultimo));
                fator = fatores[i];
            }
        }

        float tempo = fator * periodoTapMs;
        tempo = ficha->tap.min > tempo ? ficha->tap.min : juce::jmin (ficha->tap.max, tempo);

        const float valor = parametro->getValueForText (textoTempoTap (tempo));

        parametro->beginChangeGesture();
        parametro->setValue (valor);
        parametro->sendValueChangedMessageToListeners (valor);
        parametro->endChangeGesture();
    }
}

juce::String CorvanaProcessor::textoTempoTap (float ms)
{
    // std::to_chars never looks at the locale: printf and a default stream would
    // write "375,0" under a decimal-comma locale, which the pedal cannot parse.
    char texto[64];
    const auto resultado = std::to_chars (texto, texto + sizeof (texto), ms, std::chars_format::fixed, 1);

    if (resultado.ec != std::errc())
        return "0.0";

    return juce::String (texto, (size_t) (resultado.ptr - texto));
}
