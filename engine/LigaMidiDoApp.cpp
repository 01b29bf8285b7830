#include "LigaMidiDoApp.h"

LigaMidiDoApp::LigaMidiDoApp (CorvanaProcessor& p)
    : dono (p)
{
    startTimer (1000);
}

LigaMidiDoApp::~LigaMidiDoApp()
{
    stopTimer();
}

void LigaMidiDoApp::timerCallback()
{
    // The device checks come with the device watcher.
    juce::ignoreUnused (dono);
}
