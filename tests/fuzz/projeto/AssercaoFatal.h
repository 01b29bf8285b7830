#pragma once

// Every fuzzer calls instalarAssercaoFatal from LLVMFuzzerInitialize: a framework
// assertion (JUCE_LOG_ASSERTIONS) is then a crash, so libFuzzer stops on it and
// keeps the input that reached it, instead of the text scrolling past.

#include <cstdio>
#include <juce_core/juce_core.h>

namespace AssercaoFatal
{
    struct Registro : juce::Logger
    {
        void logMessage (const juce::String& m) override
        {
            std::fprintf (stderr, "%s\n", m.toRawUTF8());

            if (m.startsWith ("JUCE Assertion failure"))
                __builtin_trap();
        }
    };

    inline void instalar()
    {
        // Never destroyed: the framework still holds it while the process exits.
        static auto* registro = new Registro();
        juce::Logger::setCurrentLogger (registro);
    }
}
