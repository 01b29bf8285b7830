#pragma once

#include <cstdio>
#include <juce_core/juce_core.h>

/**
    Makes a framework assertion a crash, so that libFuzzer keeps the input that
    raised it. Installed once, in LLVMFuzzerInitialize, with instalar().
*/
struct AssercaoFatal : juce::Logger
{
    void logMessage (const juce::String& m) override
    {
        if (m.startsWith ("JUCE Assertion failure"))
        {
            std::fprintf (stderr, "%s\n", m.toRawUTF8());
            __builtin_trap();
        }
    }

    static void instalar()
    {
        // Never destroyed: the framework still holds it while the process exits.
        static auto* registro = new AssercaoFatal();
        juce::Logger::setCurrentLogger (registro);
    }
};
