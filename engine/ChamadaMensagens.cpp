#include "ChamadaMensagens.h"

void ChamadaMensagens::Vida::encerrar()
{
    const juce::ScopedLock travaVida (trava);
    viva = false;
}

bool ChamadaMensagens::executar (const std::shared_ptr<Vida>& vida, std::function<void()> tarefa, int msMaximo)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr || mm->isThisTheMessageThread() || mm->currentThreadHasLockedMessageManager())
    {
        tarefa();
        return true;
    }

    // Shared by this thread and the posted call: after a time-out this frame is
    // gone while the call may still be waiting in the queue.
    struct Pedido
    {
        std::function<void()> tarefa;
        std::shared_ptr<Vida> vida;
        juce::WaitableEvent feito { true };
    };

    auto pedido = std::make_shared<Pedido>();
    pedido->tarefa = std::move (tarefa);
    pedido->vida = vida;

    const bool postado = juce::MessageManager::callAsync ([pedido]
    {
        {
            const juce::ScopedLock travaVida (pedido->vida->trava);

            if (pedido->vida->viva)
                pedido->tarefa();
        }

        // What the work captured goes here, on the message thread.
        pedido->tarefa = nullptr;
        pedido->feito.signal();
    });

    return postado && pedido->feito.wait (msMaximo);
}
