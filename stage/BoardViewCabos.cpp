/*
 * Works out which jacks and cards are joined by cables and paints them in two passes. The rear
 * pass takes cables that change row or run backwards; the front pass takes those that stay on one
 * row, followed by the cables to the amplifiers. The list of links is rebuilt from the current
 * card positions on each call, and the pass is held in a member that the lower drawing methods
 * read. The same curve serves for painting and for computing the area a cable covers.
 */
#include "BoardView.h"
#include "DesenhoComum.h"
#include "engine/CorvanaProcessor.h"

namespace
{
    constexpr juce::uint32 corCaboEntrada = 0xff1e1e20;
    constexpr float afastamentoEstereo = 7.0f;
    constexpr float escurecerEstereo = 0.25f;

    /** A cable that stays on one row runs in front of the cards. */
    bool ehReto (juce::Point<float> p, juce::Point<float> q)
    {
        // Both conditions matter: a height difference under 2 px, and a target to the right. With
        // equal heights but the target on the left, the cable still counts as bent.
        return std::abs (p.y - q.y) < 2.0f && q.x > p.x;
    }

    juce::Point<float> acima (juce::Point<float> p)   { return p.translated (0.0f, -afastamentoEstereo); }
    juce::Point<float> abaixo (juce::Point<float> p)  { return p.translated (0.0f, afastamentoEstereo); }

    /** The wire of a pedal cable between its plugs at P and Q. */
    juce::Path caminhoDoCabo (juce::Point<float> P, juce::Point<float> Q, bool reto)
    {
        // The wire starts and ends 22 px inside the plug points, where the plugs' bodies cover its
        // ends.
        const juce::Point<float> A (P.x + 22.0f, P.y), B (Q.x - 22.0f, Q.y);
        juce::Path caminho;
        caminho.startNewSubPath (A);

        if (reto)
        {
            // The sag grows with the distance up to a limit. A span of 100 gives k = 30 and s =
            // 38; a span of 200 gives k = 60 and s = 45. The minimum of 8 keeps k positive when
            // the plugs are so close that B falls left of A.
            const float k = 0.3f * juce::jmax (B.x - A.x, 8.0f);
            const float s = juce::jmin (k + 8.0f, 45.0f);
            caminho.cubicTo (A.x + k, A.y + s, B.x - k, B.y + s, B.x, B.y);
        }
        else
        {
            const float d = 0.35f * (B.y - A.y);
            // Leaves to the right and arrives from the left, even when the next card stands
            // further left. For a drop of 200, d is 70 and the control points lie 100 and 160
            // below A.
            caminho.cubicTo (A.x + 110.0f, A.y + d + 30.0f, B.x - 110.0f, B.y - d + 30.0f, B.x, B.y);
        }

        return caminho;
    }
}

std::vector<BoardView::LigacaoCabo> BoardView::ligacoesCabos() const
{
    std::vector<const Cartao*> participantes;
    participantes.reserve (cartoes.size());

    // The dragged card is left out, so the cable closes the gap between its neighbours. The
    // pointers refer to elements of cartoes and must not outlive this call.
    for (int i = 0; i < (int) cartoes.size(); ++i)
        if (i != indiceArrastado)
            participantes.push_back (&cartoes[(size_t) i]);

    const juce::Point<float> E (jaqueEntrada.getCentreX() + 6.0f, jaqueEntrada.getCentreY());
    const juce::Point<float> S (jaqueSaida.getCentreX() - 6.0f, jaqueSaida.getCentreY());

    auto estereo = [] (const Cartao* c) { return c->vaga != nullptr && c->vaga->estereo; };

    std::vector<LigacaoCabo> ligacoes;

    if (participantes.empty())
    {
        // With no cards, one cable joins input to output. Its output flag stays false, so it is
        // painted as the input cable.
        ligacoes.push_back ({ E, S, 0, false, false });
        return ligacoes;
    }

    ligacoes.push_back ({ E, pontoEntradaCartao (participantes.front()->atual), 0, false, false });

    // The index counts the cards before the cable, leaving out the dragged one. With A, B, C and B
    // dragged, the links are input to A (0), A to C (1) and C to output (2). Stereo follows the
    // card that the cable leaves.
    for (size_t k = 0; k + 1 < participantes.size(); ++k)
        ligacoes.push_back ({ pontoSaidaCartao (participantes[k]->atual), pontoEntradaCartao (participantes[k + 1]->atual),
                              (int) k + 1, estereo (participantes[k]), false });

    ligacoes.push_back ({ pontoSaidaCartao (participantes.back()->atual), S, (int) participantes.size(),
                          estereo (participantes.back()), true });
    return ligacoes;
}

void BoardView::desenharCabos (juce::Graphics& g, bool tras)
{
    // Must be set before any cable is drawn, since desenharCabo and desenharCaboSaida decide by
    // it.
    passeTras = tras;

    auto noPasse = [tras] (juce::Point<float> p, juce::Point<float> q) { return ehReto (p, q) != tras; };

    for (const auto& l : ligacoesCabos())
    {
        const auto cor = l.indice == 0 ? juce::Colour (corCaboEntrada) : corDoPedal (l.indice);

        // The output cable skips the pass test below because desenharCaboSaida makes its own.
        if (l.saida)
        {
            desenharCaboSaida (g, l.P, l.Q, l.indice, l.estereo);
            continue;
        }

        if (! noPasse (l.P, l.Q))
            continue;

        if (l.estereo)
        {
            desenharCabo (g, acima (l.P), acima (l.Q), cor, ehReto (l.P, l.Q));
            desenharCabo (g, abaixo (l.P), abaixo (l.Q), cor.darker (escurecerEstereo), ehReto (l.P, l.Q));
        }
        else
        {
            desenharCabo (g, l.P, l.Q, cor, ehReto (l.P, l.Q));
        }
    }

    if (tras)
        return;

    // The amplifier cables leave 6 px to the right of the jack's centre, while the pedal chain
    // arrives 6 px to the left of it.
    const float xs = jaqueSaida.getCentreX() + 6.0f, ys = jaqueSaida.getCentreY();

    if (processador.amps[1] != nullptr)
    {
        // The different drops, 80 and 120, keep the two cables apart along their way.
        desenharCaboAmp (g, { xs, ys - afastamentoEstereo }, jaqueAmp[0].getCentre(), juce::Colour (corCaboEntrada), 80.0f);
        desenharCaboAmp (g, { xs, ys + afastamentoEstereo }, jaqueAmp[1].getCentre(), juce::Colour (0xff2b2b2e), 120.0f);
    }
    else
    {
        desenharCaboAmp (g, { xs, ys }, jaqueAmp[0].getCentre(), juce::Colour (corCaboEntrada), 80.0f);
    }
}

juce::Rectangle<float> BoardView::areaDoCabo (const LigacaoCabo& l)
{
    const bool reto = ehReto (l.P, l.Q);
    juce::Rectangle<float> area;

    const auto somar = [&] (juce::Point<float> P, juce::Point<float> Q)
    {
        // A curve lies inside its control points; the wire's shadow is offset
        // by (2.5, 5) and its widest stroke is 8.5 px; the plugs reach 23 px.
        const auto curva = caminhoDoCabo (P, Q, reto).getBounds();
        // The union with an empty rectangle returns the other one, so the initial area does not
        // pull the origin into the result. The margin of 6 covers half of the widest stroke, 4.25.
        area = area.getUnion (curva.expanded (6.0f)).getUnion (curva.translated (2.5f, 5.0f).expanded (6.0f));
        area = area.getUnion ({ P.x - 4.0f, P.y - 8.0f, 30.0f, 16.0f }).getUnion ({ Q.x - 26.0f, Q.y - 8.0f, 30.0f, 16.0f });
    };

    if (l.estereo)
    {
        somar (acima (l.P), acima (l.Q));
        somar (abaixo (l.P), abaixo (l.Q));
    }
    else
    {
        somar (l.P, l.Q);
    }

    return area;
}

void BoardView::desenharCabo (juce::Graphics& g, juce::Point<float> P, juce::Point<float> Q, juce::Colour cor, bool reto)
{
    const auto caminho = caminhoDoCabo (P, Q, reto);

    desenharFio (g, caminho, cor, 6.0f);

    if (! passeTras)
    {
        desenharPlugue (g, P, true, cor);
        desenharPlugue (g, Q, false, cor);
    }
}

void BoardView::desenharCaboSaida (juce::Graphics& g, juce::Point<float> P, juce::Point<float> Q, int indice, bool estereo)
{
    const bool reto = ehReto (P, Q);

    // Equal values mean the other pass: a straight cable in the rear pass, or a bent one in the
    // front pass.
    if (reto == passeTras)
        return;

    const auto cor = corDoPedal (indice);

    if (estereo)
    {
        desenharCabo (g, acima (P), acima (Q), cor, reto);
        desenharCabo (g, abaixo (P), abaixo (Q), cor.darker (escurecerEstereo), reto);
    }
    else
    {
        desenharCabo (g, P, Q, cor, reto);
    }
}

void BoardView::desenharCaboAmp (juce::Graphics& g, juce::Point<float> P, juce::Point<float> Q, juce::Colour cor, float queda)
{
    juce::Path caminho;
    caminho.startNewSubPath (P.x + 22.0f, P.y);
    // The second control point hangs 40 px lower than the first, each measured from its own end: a
    // drop of 80 gives 80 below P and 120 below Q.
    caminho.cubicTo (P.x + 70.0f, P.y + queda, Q.x - 60.0f, Q.y + queda + 40.0f, Q.x - 22.0f, Q.y);
    desenharFio (g, caminho, cor, 7.0f);

    desenharPlugue (g, P, true, cor);
    desenharPlugue (g, Q, false, cor);
}
