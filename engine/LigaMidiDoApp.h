#pragma once

#include <juce_events/juce_events.h>

class CorvanaProcessor;

/**
    The standalone program's device watcher: once a second it looks at the audio
    and MIDI devices. Created by the processor only in the standalone program.
    Message thread only.
*/
class LigaMidiDoApp : public juce::Timer
{
public:
    explicit LigaMidiDoApp (CorvanaProcessor& dono);
    ~LigaMidiDoApp() override;

    void timerCallback() override;

private:
    CorvanaProcessor& dono;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LigaMidiDoApp)
};
