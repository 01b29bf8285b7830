#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <juce_audio_processors/juce_audio_processors.h>

/**
    A host's audio thread, for the tests that change the board while it renders:
    calls processBlock on the processor with stereo blocks of 64 samples until
    it goes (or terminar is called). Each block is first filled by encher (left
    silent without one); pausa is slept between blocks. blocos counts the blocks
    rendered.
*/
class AudioRodando
{
public:
    using Encher = std::function<void (juce::AudioBuffer<float>&)>;

    explicit AudioRodando (juce::AudioProcessor& p, Encher encher = {},
                           std::chrono::microseconds pausa = std::chrono::microseconds (0))
        : linha ([this, &p, encher = std::move (encher), pausa]
          {
              juce::AudioBuffer<float> buffer (2, 64);
              juce::MidiBuffer midi;

              while (! parar.load())
              {
                  if (encher)
                      encher (buffer);
                  else
                      buffer.clear();

                  p.processBlock (buffer, midi);
                  blocos.fetch_add (1);

                  if (pausa.count() > 0)
                      std::this_thread::sleep_for (pausa);
              }
          })
    {
    }

    ~AudioRodando()  { terminar(); }

    /** Stops the thread and waits for its last block. */
    void terminar()
    {
        parar = true;

        if (linha.joinable())
            linha.join();
    }

    std::atomic<int> blocos { 0 };

private:
    std::atomic<bool> parar { false };
    std::thread linha;   // last: it starts once the counters above exist

    JUCE_DECLARE_NON_COPYABLE (AudioRodando)
};
