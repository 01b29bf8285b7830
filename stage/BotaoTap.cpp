/*
 * Turns clicks into tempo taps and shows the result as a flashing light and a BPM figure. The
 * processor holds the tap times, the period and the MIDI map; the button keeps copies of what it
 * last showed, so the two update methods ask for a repaint only when something visible changed. A
 * right press goes to a menu instead, whose answer arrives later and may find the button gone.
 */
#include "BotaoTap.h"
#include "VisualStompara.h"
#include "engine/CorvanaProcessor.h"
#include "engine/Plataforma.h"

#include <cmath>

BotaoTap::BotaoTap (CorvanaProcessor& p) : processador (p)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // The body darkens while pressed and the outline lights on hover.
    setRepaintsOnMouseActivity (true);
}

BotaoTap::~BotaoTap() = default;

void BotaoTap::atualizarLed()
{
    bool agoraAceso = false;

    // With no period there is no beat to follow, so the light stays off and the remainder below
    // never divides by zero.
    if (processador.periodoTapMs > 0.0f)
    {
        const auto agora = Plataforma::milissegundos();
        // Adding 3 modulo 4 steps back one place in the ring of four times without going negative:
        // a count of 5 reads entry 0.
        const auto ultimo = processador.temposTap[(processador.contagemTap + 3) % 4];
        // With a 500 ms period, 1040 ms after the last tap leaves 40 and the light is on; 1100 ms
        // leaves 100 and it is off. A tap time ahead of the clock gives a negative remainder,
        // which also counts as off.
        const auto f = std::fmod (agora - ultimo, (double) processador.periodoTapMs);
        agoraAceso = f >= 0.0 && f < 90.0;
    }

    if (agoraAceso != aceso)
    {
        aceso = agoraAceso;
        repaint();
    }
}

void BotaoTap::atualizar()
{
    const auto periodo = processador.periodoTapMs;
    const auto aprendendo = processador.alvoAprendizado == "tap";

    // Exact comparison is enough, since the stored value is a plain copy of the processor's.
    if (periodo == periodoMostrado && aprendendo == aprendendoMostrado)
        return;

    periodoMostrado = periodo;
    aprendendoMostrado = aprendendo;
    repaint();
}

juce::PopupMenu BotaoTap::criarMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "MIDI: aprender o tap");

    if (const auto* ligacao = processador.mapaMidi.encontrar ("tap"))
        menu.addItem (2, "MIDI: esquecer (" + ligacao->gatilho.descrever() + ")");

    return menu;
}

void BotaoTap::aoEscolherNoMenu (int resultado, juce::Component::SafePointer<BotaoTap> botao)
{
    // The menu answers asynchronously, and the pointer becomes null if the button was deleted in
    // the meantime.
    if (botao == nullptr)
        return;

    auto& processador = botao->processador;

    if (resultado == 1)
    {
        processador.definirAlvoAprendizado ("tap");
    }
    else if (resultado == 2)
    {
        processador.mapaMidi.remover ("tap");
        processador.mapaMidiAlterado();
    }
}

void BotaoTap::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        VisualStompara::mostrarMenu (criarMenu(), juce::PopupMenu::Options().withTargetComponent (this),
                                     [seguro = juce::Component::SafePointer<BotaoTap> (this)] (int resultado)
                                     {
                                         aoEscolherNoMenu (resultado, seguro);
                                     });
        return;
    }

    processador.registrarTap (-1.0);
    repaint();
}

juce::String BotaoTap::textoTempo (float periodoMs)
{
    // A minute has 60000 ms, so a 480 ms period reads "125.0 BPM".
    if (periodoMs > 0.0f)
        return juce::String (60000.0f / periodoMs, 1) + " BPM";

    return "toque 2x";
}

void BotaoTap::paint (juce::Graphics& g)
{
    const auto w = juce::jmax (0.0f, (float) getWidth() - 2.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    const juce::Rectangle<float> r (1.0f, 1.0f, w, h);

    g.setGradientFill (juce::ColourGradient (juce::Colour (isMouseButtonDown() ? 0xff1a1918 : 0xff3a3936), 0.0f, 1.0f,
                                             juce::Colour (0xff1f1e1d), 0.0f, h + 1.0f, false));
    g.fillRoundedRectangle (r, 5.0f);

    if (processador.alvoAprendizado == "tap")
    {
        g.setColour (juce::Colour (VisualStompara::Cores::ambar));
        g.drawRoundedRectangle (r, 5.0f, 2.0f);
    }
    else
    {
        g.setColour (juce::Colour (isMouseOver() ? 0xb2ffb43c : VisualStompara::Cores::contornoBotao));
        g.drawRoundedRectangle (r, 5.0f, 1.0f);
    }

    if (aceso)
    {
        g.setColour (juce::Colour (0x59ff3b2e));
        // The halo and the 8 px light below share one centre, at x 13 and half the body's height.
        // Move them together.
        g.fillEllipse (5.0f, h / 2.0f - 7.0f, 16.0f, 16.0f);
        g.setColour (juce::Colour (VisualStompara::Cores::luzAcesa));
    }
    else
    {
        g.setColour (juce::Colour (VisualStompara::Cores::luzApagada));
    }

    g.fillEllipse (9.0f, h / 2.0f - 3.0f, 8.0f, 8.0f);

    // Leaves 22 px of the body's width for the light.
    const auto larguraTexto = (float) juce::roundToInt (juce::jmax (0.0f, w - 22.0f));

    g.setColour (juce::Colour (VisualStompara::Cores::texto));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("TAP", juce::Rectangle<float> (23.0f, 1.0f, larguraTexto, 0.55f * h).toNearestInt(),
                juce::Justification::centredBottom, false);

    g.setColour (juce::Colour (VisualStompara::Cores::textoApagado));
    g.setFont (juce::Font (10.0f));
    g.drawText (textoTempo (processador.periodoTapMs),
                juce::Rectangle<float> (23.0f, 0.55f * h + 1.0f, larguraTexto, 0.45f * h).toNearestInt(),
                juce::Justification::centredTop, false);
}
