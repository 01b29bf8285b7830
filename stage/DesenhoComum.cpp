#include "DesenhoComum.h"
#include "VisualStompara.h"

void desenharSeloCaminho (juce::Graphics& g, juce::Rectangle<float> r, int caminho, bool destacado)
{
    const juce::Colour base (caminho == 1 ? 0xff2aa6b8 : 0xffd2892e);

    g.setColour (juce::Colour (0x80000000));
    g.fillEllipse (r.translated (0.0f, 1.5f));

    g.setColour (destacado ? base.brighter (0.3f) : base);
    g.fillEllipse (r);

    g.setColour (juce::Colour (0xd9ffffff));
    g.drawEllipse (r.getX() + 1.5f, r.getY() + 1.5f, juce::jmax (r.getWidth() - 3.0f, 0.0f),
                   juce::jmax (r.getHeight() - 3.0f, 0.0f), 1.2f);
    g.setFont (juce::Font (12.5f, juce::Font::bold));
    g.drawText (caminho == 1 ? "B" : "A", r.toNearestInt(), juce::Justification::centred, false);
}

void desenharPisante (juce::Graphics& g, juce::Point<float> centro, float raio, bool aceso)
{
    const auto cx = centro.x, cy = centro.y, R = raio;
    const juce::Point<float> luz (cx - R - 9.0f, cy);

    if (aceso)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x8cff3b2e), luz,
                                                 juce::Colour (0x00ff3b2e), luz.translated (10.0f, 0.0f), true));
        g.fillEllipse (juce::Rectangle<float> (20.0f, 20.0f).withCentre (luz));
    }

    g.setColour (juce::Colour (aceso ? VisualStompara::Cores::luzAcesa : VisualStompara::Cores::luzApagada));
    g.fillEllipse (juce::Rectangle<float> (6.5f, 6.5f).withCentre (luz));

    g.setColour (juce::Colour (aceso ? 0xccffffff : 0x26ffffff));
    g.fillEllipse (juce::Rectangle<float> (2.2f, 2.2f).withCentre (luz.translated (-1.0f, -1.0f)));

    g.setColour (juce::Colour (0x80000000));
    g.fillEllipse (cx - R - 1.0f, cy - R + 1.0f, 2.0f * R + 2.0f, 2.0f * R + 2.0f);

    const juce::Rectangle<float> disco (cx - R, cy - R, 2.0f * R, 2.0f * R);
    juce::ColourGradient corpo (juce::Colour (0xfff5f5f5), disco.getTopLeft(),
                                juce::Colour (0xff4d4d4d), disco.getBottomRight(), false);
    corpo.addColour (0.5, juce::Colour (0xffa9a9a9));
    g.setGradientFill (corpo);
    g.fillEllipse (disco);

    const auto tampa = disco.reduced (0.28f * R);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a6a6a), tampa.getTopLeft(),
                                             juce::Colour (0xffe8e8e8), tampa.getBottomRight(), false));
    g.fillEllipse (tampa);

    g.setColour (juce::Colour (0x73000000));
    g.drawEllipse (disco, 0.8f);
}
