#include "BotaoTap.h"
#include "VisualStompara.h"
#include "engine/CorvanaProcessor.h"

#include <cmath>

BotaoTap::BotaoTap (CorvanaProcessor& p) : processador (p)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

BotaoTap::~BotaoTap() = default;

void BotaoTap::atualizarLed()
{
    bool aceso_ = false;

    if (processador.periodoTapMs > 0.0f)
    {
        const auto agora = juce::Time::getMillisecondCounterHiRes();
        const auto ultimo = processador.temposTap[(processador.contagemTap + 3) % 4];
        const auto f = std::fmod (agora - ultimo, (double) processador.periodoTapMs);
        aceso_ = f >= 0.0 && f < 90.0;
    }

    if (aceso_ != aceso)
    {
        aceso = aceso_;
        repaint();
    }
}

void BotaoTap::paint (juce::Graphics& g)
{
    const auto w = juce::jmax (0.0f, (float) getWidth() - 2.0f);
    const auto h = juce::jmax (0.0f, (float) getHeight() - 2.0f);
    const juce::Rectangle<float> r (1.0f, 1.0f, w, h);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3936), 0.0f, 1.0f,
                                             juce::Colour (0xff1f1e1d), 0.0f, h + 1.0f, false));
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (juce::Colour (VisualStompara::Cores::contornoBotao));
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    g.setColour (juce::Colour (aceso ? VisualStompara::Cores::luzAcesa : VisualStompara::Cores::luzApagada));
    g.fillEllipse (9.0f, h / 2.0f - 3.0f, 8.0f, 8.0f);

    g.setColour (juce::Colour (VisualStompara::Cores::texto));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("TAP", juce::Rectangle<float> (23.0f, 1.0f, juce::jmax (0.0f, w - 22.0f), 0.55f * h).toNearestInt(),
                juce::Justification::centredBottom, false);
}
