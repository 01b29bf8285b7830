#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>
#include <juce_graphics/juce_graphics.h>

/**
    The pedal photos decoded for every catalogue in the process, and the few
    threads of our own that decode them.

    A photo is asked for by its file (resolved, links followed), the file's size
    and modification time and the height it is kept at: while any catalogue
    holds the answer, every other request for the same key gets the same
    decoded pixels without decoding again; a file changed on disk has another
    key and is decoded anew. The cache owns nothing by itself: an entry lives
    as long as someone holds it, so the cache empties when the last catalogue
    goes; the queue goes with the last Vinculo.

    Decoding runs off the caller's thread, at most numeroLinhas photos at a
    time (each one briefly needs its file and two full-size copies of its
    pixels), on threads of the module that outlive the catalogues: a catalogue
    never waits for a photo in flight when it goes (a host creates and deletes
    instances to describe the plug-in); the threads end by themselves after
    it, and whatever still runs when the module's statics are destroyed is
    joined then. When a photo is ready, every Pedido still waiting for it is
    told, on the decoding thread.

    Any thread; the cache's lock is taken before a Pedido's, never the other way.
*/
class CacheFotos
{
public:
    /** Photos decoded at the same time, at most. */
    static constexpr int numeroLinhas = 2;

    struct Pedido;

    /** One photo file at one kept height. The key is fixed; the result is
        written once by a decoding thread, before pronta becomes true, and never
        changes after. */
    struct Foto
    {
        juce::File arquivo;             ///< the resolved file
        int alturaGuardada = 0;         ///< the height the photo is kept at, at most

        std::atomic<bool> pronta { false }; ///< the result below is written
        juce::Image imagem;             ///< the photo at its kept size; invalid when it could not be decoded
        juce::Colour cor { 0xff3a3a3a }; ///< mean colour of the whole full-size photo
        int largura = 0, altura = 0;    ///< the full-size photo's dimensions; 0 when not decoded

        std::vector<std::weak_ptr<Pedido>> interessados; ///< waiting for it; the cache's lock
    };

    /** What one catalogue scan waits for. The decoding thread that finishes a
        photo asked for through it takes trava, lowers pendentes, calls
        aoFicarPronta (when set) and signals mudou. */
    struct Pedido
    {
        std::mutex trava;
        std::condition_variable mudou;
        int pendentes = 0;                  ///< photos asked for and not yet ready; trava
        std::function<void()> aoFicarPronta; ///< called on a decoding thread with trava held; keep it short

        /** Any thread. Waits until pendentes is 0, at most msMaximo; true when it is. */
        bool esperar (int msMaximo);

        /** Any thread. No more calls of aoFicarPronta after this returns. */
        void abandonar();
    };

    /** Keeps the cache's queue; every catalogue holds one. */
    struct Vinculo;

    /** Any thread. A holder for the cache's queue. */
    static std::shared_ptr<Vinculo> vincular();

    /** Any thread. The entry for this photo, decoded or being decoded. When it is
        not ready, pedido is told when it is (and counts it as pending); a new
        entry is queued for decoding. */
    static std::shared_ptr<Foto> pedir (const std::shared_ptr<Vinculo>& vinculo, const juce::File& arquivo,
                                        int alturaGuardada, const std::shared_ptr<Pedido>& pedido);

    /** Any thread. Entries someone still holds (tests and tools). */
    static int entradasVivas();

    /** While one is alive, the decoding threads start no photo, so what a scan
        asks for meanwhile stays pending (tests and tools). Any thread. */
    class Pausa
    {
    public:
        Pausa();
        ~Pausa();

    private:
        std::shared_ptr<Vinculo> vinculo;
        JUCE_DECLARE_NON_COPYABLE (Pausa)
    };
};
