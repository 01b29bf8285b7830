// A host block may carry more MIDI than the board keeps room for (a long SysEx
// dump, a dense burst of notes). The audio thread keeps what fits in the room
// reserved at preparation, drops and counts the rest, and never allocates; the
// short messages around a big SysEx still reach the MIDI pedal in the same block,
// and a SysEx that fits reaches it whole. JUCE's VST3 host copies each message it
// hands a plug-in into a juce::MidiMessage, which takes anything above 8 bytes
// from the heap: that one copy per long message per MIDI pedal is the only
// allocation allowed.

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "support/BoardTeste.h"
#include "support/ContadorAlocacoes.h"
#include "support/FixturesPedais.h"

namespace
{
    struct CasoMidiGrande
    {
        const char* nome;
        std::vector<int> sysex;   // sizes in bytes, F0 and F7 included, one message each
        int notas;                // note-ons and note-offs around them
        int blocoHost;            // samples per host block (the board is prepared for 512)
        int sysexChegam;          // the first ones that reach the pedal; the others are dropped
    };

    void PrintTo (const CasoMidiGrande& caso, std::ostream* saida) { *saida << caso.nome; }

    std::vector<juce::uint8> mensagemSysEx (int tamanho)
    {
        std::vector<juce::uint8> bytes ((size_t) tamanho, 0);
        bytes.front() = 0xf0;
        bytes.back() = 0xf7;

        for (size_t i = 1; i + 1 < bytes.size(); ++i)
            bytes[i] = (juce::uint8) (i % 0x80);

        return bytes;
    }

    /** The fixture pedal's hash of a message's bytes (FNV-1a, 64 bits). */
    juce::uint64 somaBytes (const std::vector<juce::uint8>& bytes)
    {
        juce::uint64 h = 14695981039346656037ull;

        for (auto b : bytes)
            h = (h ^ b) * 1099511628211ull;

        return h;
    }

    /** How many of the events the MIDI pedal recorded are exactly this message. */
    int recebidasInteiras (Slot& pedal, const std::vector<juce::uint8>& mensagem)
    {
        int iguais = 0;
        const auto soma = juce::String::toHexString ((juce::int64) somaBytes (mensagem));

        if (auto estado = Fixtures::estado (*pedal.plugin))
            if (auto* midi = estado->getChildByName ("Midi"))
                for (auto* evento : midi->getChildWithTagNameIterator ("Evento"))
                    if (evento->getIntAttribute ("tamanho") == (int) mensagem.size()
                        && evento->getStringAttribute ("soma") == soma)
                        ++iguais;

        return iguais;
    }

    class MidiGrande : public ::testing::TestWithParam<CasoMidiGrande> {};
}

TEST_P (MidiGrande, NaoAlocaENotasChegamNoMesmoBloco)
{
    const auto& caso = GetParam();
    ASSERT_TRUE (FixturesPedais::instalarFixture ("PedalMidi").isDirectory());
    BoardTeste board;
    auto& pedal = board.adicionar ("pedal-midi");
    ASSERT_NE (pedal.plugin, nullptr) << pedal.erro;
    board.preparar (48000.0, 512);

    // The SysEx messages sit on odd sample positions, the notes on even ones, so
    // the pedal's marks (1.0 per event at its position) tell them apart.
    const int n = caso.blocoHost;
    std::vector<std::vector<juce::uint8>> sysex;

    for (auto tamanho : caso.sysex)
        sysex.push_back (mensagemSysEx (tamanho));

    std::vector<float> marcasNotas ((size_t) n, 0.0f);
    juce::MidiBuffer midi;
    midi.ensureSize (1 << 20);

    auto encher = [&]
    {
        midi.clear();

        for (int e = 0; e < caso.notas; ++e)
        {
            const int posicao = 2 * ((e * (n / 2)) / caso.notas);
            midi.addEvent (e % 2 == 0 ? juce::MidiMessage::noteOn (1, 40 + e % 40, (juce::uint8) 100)
                                      : juce::MidiMessage::noteOff (1, 40 + e % 40),
                           posicao);
        }

        // Added last and in order: JUCE 7.0.5 keeps an event's size with its
        // 6-byte header in 16 bits when it looks for an insertion point, so an
        // event above 65529 bytes must be the last one added.
        for (size_t j = 0; j < sysex.size(); ++j)
            midi.addEvent (sysex[j].data(), (int) sysex[j].size(), (int) (2 * j + 1));
    };

    for (int e = 0; e < caso.notas; ++e)
        marcasNotas[(size_t) (2 * ((e * (n / 2)) / caso.notas))] += 1.0f;

    struct SemPlugins
    {
        SemPlugins()  { ContadorAlocacoes::ignorarPlugins (true); }
        ~SemPlugins() { ContadorAlocacoes::ignorarPlugins (false); }
    } semPlugins;

    juce::AudioBuffer<float> audio (2, n);
    juce::MidiBuffer semMidi;

    // Warm-up: the board without MIDI, and the hosted instance alone with the
    // block's MIDI, so that JUCE's event list for the plug-in has grown (what the
    // board itself reserves is not touched).
    for (int i = 0; i < 4; ++i)
    {
        audio.clear();
        board.processador->processBlock (audio, semMidi);
    }

    {
        // Within the block size the plug-in was prepared for, the same events.
        encher();
        const int preparado = pedal.buffer.getNumSamples();
        juce::MidiBuffer mesmosEventos;
        mesmosEventos.ensureSize (1 << 20);

        for (const auto evento : midi)
            if (evento.numBytes <= 65529)
                mesmosEventos.addEvent (evento.data, evento.numBytes, evento.samplePosition * preparado / n);

        juce::AudioBuffer<float> direto (pedal.buffer.getNumChannels(), preparado);
        direto.clear();
        pedal.plugin->processBlock (direto, mesmosEventos);
    }

    std::vector<int> inteirasAntes;

    for (auto& mensagem : sysex)
        inteirasAntes.push_back (recebidasInteiras (pedal, mensagem));

    constexpr int blocos = 8;
    std::size_t alocacoes = 0;
    const auto descartadosAntes = board.processador->eventosMidiDescartados.load();

    for (int i = 0; i < blocos; ++i)
    {
        SCOPED_TRACE (i);
        audio.clear();
        encher();

        ContadorAlocacoes::armar();
        board.processador->processBlock (audio, midi);
        alocacoes += ContadorAlocacoes::desarmar();

        for (int k = 0; k < n; k += 2)
            ASSERT_EQ (audio.getSample (0, k), marcasNotas[(size_t) k]) << "notes at sample " << k;

        for (int j = 0; j < (int) sysex.size(); ++j)
            ASSERT_EQ (audio.getSample (0, 2 * j + 1), j < caso.sysexChegam ? 1.0f : 0.0f) << "SysEx " << j;
    }

    // Each SysEx that reaches the pedal arrives whole, once per block.
    std::size_t longasEntregues = 0;

    for (int j = 0; j < caso.sysexChegam; ++j)
    {
        EXPECT_EQ (recebidasInteiras (pedal, sysex[(size_t) j]) - inteirasAntes[(size_t) j], blocos) << "SysEx " << j;

        if (sysex[(size_t) j].size() > 8)
            longasEntregues += blocos;
    }

    // Under a sanitizer allocations are not counted; the MIDI checks still run.
    // Nothing allocates but JUCE's copy of each message above 8 bytes.
    if (ContadorAlocacoes::disponivel())
    {
        EXPECT_EQ (alocacoes, longasEntregues);
    }

    const auto descartados = board.processador->eventosMidiDescartados.load() - descartadosAntes;

    if (caso.sysexChegam == (int) sysex.size())
        EXPECT_EQ (descartados, 0u);
    else
        EXPECT_GE (descartados, (juce::uint32) (blocos * ((int) sysex.size() - caso.sysexChegam)));
}

INSTANTIATE_TEST_SUITE_P (MidiGrande, MidiGrande, ::testing::Values (
    CasoMidiGrande { "SysEx de 20 KB", { 20000 }, 8, 512, 1 },
    CasoMidiGrande { "SysEx de 20 KB em dois trechos", { 20000 }, 8, 1000, 1 },
    CasoMidiGrande { "SysEx longos que cabem juntos", { 9, 1000, 20000 }, 16, 512, 3 },
    CasoMidiGrande { "SysEx que so cabe sozinho", { 20000, 20000 }, 8, 512, 1 },
    CasoMidiGrande { "SysEx nao tira o lugar de 2000 notas", { 20000 }, 2000, 1000, 0 },
    CasoMidiGrande { "SysEx de 64 KB", { 65529 }, 16, 512, 0 },
    CasoMidiGrande { "SysEx de 64 KB em dois trechos", { 65529 }, 16, 1000, 0 },
    CasoMidiGrande { "SysEx acima do que um MidiBuffer guarda com outros eventos", { 65535 }, 16, 512, 0 },
    CasoMidiGrande { "varios SysEx grandes", { 30000, 30000, 30000, 65529, 40000 }, 64, 512, 0 },
    CasoMidiGrande { "SysEx curtos passam", { 6, 8 }, 16, 512, 2 },
    CasoMidiGrande { "rajada de 2000 notas", {}, 2000, 1000, 0 }
), [] (const auto& parametro) { return std::to_string (parametro.index); });
