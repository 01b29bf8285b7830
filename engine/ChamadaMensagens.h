#pragma once

#include <functional>
#include <memory>
#include <juce_events/juce_events.h>

/**
    Runs work that calls hosted plug-ins on the message thread for a host thread.
    Hosted VST3 plug-ins are prepared, released and asked for their settings only
    on the message thread, so a host thread posts that work there and waits for it
    holding none of the processor's locks: the message thread takes them for the
    work as for any edit, and an edit in progress finishes first.
*/
namespace ChamadaMensagens
{
    /** The owner's life, shared with every posted call: once encerrar has run, a
        call that arrives later does nothing. A posted call runs its work with
        trava held, so encerrar also waits for one that is running. */
    struct Vida
    {
        juce::CriticalSection trava;
        bool viva = true;

        /** Any thread; first thing in the owner's destructor. */
        void encerrar();
    };

    /** Runs tarefa where hosted plug-ins may be called, and waits for it at most
        msMaximo milliseconds (negative = without a limit).

        On the calling thread at once when there is no MessageManager, when this is
        the message thread, or when this thread holds the message-manager lock (the
        message thread would be waiting for it). Otherwise tarefa is posted to the
        message thread and this thread waits, holding nothing.

        True when tarefa has run by the time this returns. False when the wait
        timed out or the message queue takes no more calls (the MessageManager is
        shutting down): a posted tarefa still runs when the message thread reaches
        it, unless vida has ended by then, so it must own (through shared
        pointers) whatever it touches besides the owner. */
    bool executar (const std::shared_ptr<Vida>& vida, std::function<void()> tarefa, int msMaximo);
}
