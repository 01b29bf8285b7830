/*
 * Checks how a MIDI trigger, given as type, channel and number, is put into words for display and
 * compared with another, using plain values and no MIDI device.
 */
#include <gtest/gtest.h>
#include "engine/GatilhoMidi.h"

TEST (GatilhoMidi, DescreverDaTabela)
{
    struct Caso { GatilhoMidi gatilho; const char* texto; };

    // Notes count octaves from -2: 60 / 12 = 5 gives C3, and 127 gives G8. Program changes are
    // shown one higher than stored, controllers as stored. A note outside 0 to 127 loses its name
    // but keeps its channel.
    const Caso casos[] = {
        { { 1, 1, 64 },   "CC 64 · canal 1" },
        { { 1, 16, 0 },   "CC 0 · canal 16" },
        { { 2, 1, 60 },   "Nota C3 · canal 1" },
        { { 2, 10, 61 },  "Nota C#3 · canal 10" },
        { { 2, 1, 0 },    "Nota C-2 · canal 1" },
        { { 2, 1, 11 },   "Nota B-2 · canal 1" },
        { { 2, 1, 12 },   "Nota C-1 · canal 1" },
        { { 2, 1, 127 },  "Nota G8 · canal 1" },
        { { 2, 1, 128 },  "Nota  · canal 1" },
        { { 2, 1, -1 },   "Nota  · canal 1" },
        { { 3, 1, 0 },    "PC 1 · canal 1" },
        { { 3, 16, 4 },   "PC 5 · canal 16" },
        { { 3, 1, 127 },  "PC 128 · canal 1" },
        { { 0, 1, 0 },    "—" },
        { { 7, 3, 9 },    "—" },
        { { -1, 1, 0 },   "—" },
    };

    for (auto& caso : casos)
    {
        SCOPED_TRACE (juce::String (caso.gatilho.tipo) + "/" + juce::String (caso.gatilho.canal) + "/" + juce::String (caso.gatilho.numero));
        // The expected texts hold non-ASCII characters, so they must be decoded as UTF-8 before
        // comparing.
        EXPECT_EQ (caso.gatilho.descrever(), juce::String::fromUTF8 (caso.texto));
    }
}

TEST (GatilhoMidi, IgualdadeCampoACampo)
{
    const GatilhoMidi base { 1, 2, 3 };
    EXPECT_EQ (base, (GatilhoMidi { 1, 2, 3 }));
    EXPECT_NE (base, (GatilhoMidi { 2, 2, 3 }));
    EXPECT_NE (base, (GatilhoMidi { 1, 3, 3 }));
    EXPECT_NE (base, (GatilhoMidi { 1, 2, 4 }));
    EXPECT_EQ (GatilhoMidi(), (GatilhoMidi { 0, 1, 0 }));
}
