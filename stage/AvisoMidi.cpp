/*
 * Draws the strip that names the action MIDI learn is waiting for and lets the player give up.
 * Cancelling only changes the processor, and nothing here hides or refreshes the banner, so its
 * owner has to do both.
 */
#include "AvisoMidi.h"
#include "RotuloAcaoMidi.h"
#include "VisualStompara.h"
#include "engine/CorvanaProcessor.h"

AvisoMidi::AvisoMidi (CorvanaProcessor& p) : processador (p), botaoCancelar ("Cancelar")
{
    addAndMakeVisible (botaoCancelar);
    // An empty target ends learning.
    botaoCancelar.onClick = [this] { processador.definirAlvoAprendizado ({}); };
}

AvisoMidi::~AvisoMidi() = default;

juce::String AvisoMidi::titulo() const
{
    return "APRENDENDO MIDI:  " + rotuloAcaoMidi (processador, processador.alvoAprendizado);
}

void AvisoMidi::resized()
{
    const int w = getWidth();
    const int larguraBotao = juce::jmin (w, 100);
    // At width 300 the button spans 208 to 292, leaving 8 at the right edge; the clamps keep a
    // tiny banner from giving negative sizes.
    botaoCancelar.setBounds (w - larguraBotao + 8, 6, juce::jmax (larguraBotao - 16, 0), juce::jmax (getHeight() - 12, 0));
}

void AvisoMidi::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Leaves out the 100 kept for the button: at width 300 the text runs from 14 to 186, short of
    // the button at 208.
    const auto larguraTexto = juce::jmax (juce::jmax (w - 28.0f, 0.0f) - 100.0f, 0.0f);

    g.setColour (juce::Colour (VisualStompara::Cores::faixa));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);

    g.setColour (juce::Colour (VisualStompara::Cores::ambar));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 6.0f, 1.5f);

    g.setFont (juce::Font (13.5f, juce::Font::bold));
    g.drawText (titulo(),
                juce::Rectangle<float> (14.0f, 0.0f, larguraTexto, 0.55f * h).toNearestInt(),
                juce::Justification::bottomLeft, true);

    g.setColour (juce::Colour (0xcce9e4da));
    g.setFont (juce::Font (11.5f));
    g.drawText (juce::String::fromUTF8 ("aperte o botão / pedal do controlador (CC, nota ou Program Change)"),
                juce::Rectangle<float> (14.0f, 0.58f * h, larguraTexto, 0.42f * h).toNearestInt(),
                juce::Justification::topLeft, true);
}
