#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/**
    An in-process plug-in for the stage tests where hosting is not what is
    tested (page geometry, say): its editor has the size asked for, or it offers
    none. Message thread only.
*/
class PluginDeTeste : public juce::AudioPluginInstance
{
public:
    /** With an editor of w x h pixels; w <= 0 offers no editor. */
    PluginDeTeste (int w, int h) : largura (w), altura (h) {}

    /** An editor that only has a size. */
    struct Editor : juce::AudioProcessorEditor
    {
        Editor (juce::AudioProcessor& p, int w, int h) : juce::AudioProcessorEditor (p) { setSize (w, h); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    };

    void fillInPluginDescription (juce::PluginDescription& d) const override { d.name = getName(); }
    const juce::String getName() const override { return "Plugin de teste"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioPluginInstance::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return largura > 0; }
    juce::AudioProcessorEditor* createEditor() override { return largura > 0 ? new Editor (*this, largura, altura) : nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    int largura, altura;
};

namespace palco
{
    /** A mouse press at p (component pixels) delivered straight to c's mouseDown. */
    inline void pressionar (juce::Component& c, juce::Point<int> p)
    {
        const auto agora = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(),
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &c, &c, agora, p.toFloat(), agora, 1, false);
        c.mouseDown (e);
    }
}
