#include "CacheFotos.h"
#include "CatalogoPedais.h"
#include "LeitorFoto.h"

#include <chrono>
#include <deque>
#include <list>
#include <map>
#include <thread>

namespace
{
    /** The cache's entries, its queue and its decoding threads, one for the
        module. The threads outlive the catalogues: the last one going drops
        the queue and waits for nothing, and a photo being decoded then
        finishes on its thread, reaches only what still holds it, and the
        thread ends (the next request starts threads again). Nothing stops
        them at JUCE's shutdown, which the VST3 wrapper runs when the host
        deletes the last instance, so that delete does not wait either: a
        decoding thread needs no message loop. What is still running when the
        module's statics go (process exit, the host unloading the module) is
        joined by this object's destructor, so no thread runs the module's
        code after that; the constructor has the framework build the statics
        a decoding thread touches (debug builds count images, streams and
        blocks in statics of their own) before this one, so that they are
        destroyed after it. */
    struct Piscina
    {
        using Foto = CacheFotos::Foto;
        using Pedido = CacheFotos::Pedido;

        /** A decoding thread and whether it has ended by itself. */
        struct Linha
        {
            std::thread thread;
            bool terminou = false;              // trava
        };

        Piscina()
        {
            juce::MemoryOutputStream png;
            juce::PNGImageFormat formato;
            juce::Image minima (juce::Image::ARGB, 2, 2, true);

            if (formato.writeImageToStream (minima, png))
            {
                const juce::MemoryBlock dados (png.getData(), png.getDataSize());
                CatalogoPedais::corMediaDaFoto (juce::ImageFileFormat::loadFrom (dados.getData(), dados.getSize()));
            }
        }

        ~Piscina()
        {
            std::list<Linha> todas;

            {
                const std::lock_guard<std::mutex> l (trava);
                encerrando = true;
                fila.clear();
                todas.swap (linhas);
            }

            haTrabalho.notify_all();

            for (auto& linha : todas)
                linha.thread.join();
        }

        /** Under trava. A thread more when fewer than numeroLinhas are
            running; threads that ended are joined first (they have let go of
            trava and are only returning). */
        void acordarLinhas()
        {
            if (encerrando)
                return;

            int vivas = 0;

            for (auto i = linhas.begin(); i != linhas.end();)
            {
                if (i->terminou)
                {
                    i->thread.join();
                    i = linhas.erase (i);
                }
                else
                {
                    ++vivas;
                    ++i;
                }
            }

            if (vivas < CacheFotos::numeroLinhas)
            {
                auto& linha = linhas.emplace_back();
                linha.thread = std::thread ([this, &linha] { rodar (linha); });
            }

            haTrabalho.notify_one();
        }

        /** A decoding thread: takes queued entries that someone still wants,
            and ends when no catalogue is left and nothing is queued. */
        void rodar (Linha& eu)
        {
            for (;;)
            {
                std::shared_ptr<Foto> foto;

                {
                    std::unique_lock<std::mutex> l (trava);
                    haTrabalho.wait (l, [this]
                    {
                        return encerrando || (pausas == 0 && ! fila.empty()) || (vinculos == 0 && fila.empty());
                    });

                    if (encerrando)
                        return;

                    if (fila.empty() || pausas > 0)
                    {
                        eu.terminou = true;
                        return;
                    }

                    foto = fila.front().lock();
                    fila.pop_front();
                }

                if (foto == nullptr)
                    continue;

                auto avisar = decodificar (foto);

                // Let go of the entry before telling: whoever is told finds in the
                // cache only what someone still holds.
                foto.reset();

                for (auto& p : avisar)
                {
                    const std::lock_guard<std::mutex> l (p->trava);
                    --p->pendentes;

                    if (p->aoFicarPronta)
                        p->aoFicarPronta();

                    p->mudou.notify_all();
                }
            }
        }

        /** Decodes the photo into its entry; returns who is to be told. A
            photo that nobody holds any more once its file is decoded (its
            catalogues went meanwhile) goes no further: it leaves the cache
            unfinished, and the reduction, which draws through JUCE's graphics
            and so needs JUCE up (the VST3 wrapper shuts it down with the
            host's last instance), is not done. */
        std::vector<std::shared_ptr<Pedido>> decodificar (std::shared_ptr<Foto>& entrada)
        {
            auto& foto = *entrada;
            const auto inteira = LeitorFoto::carregarArquivo (foto.arquivo);

            {
                // Only a request, under trava, gives the entry a new holder.
                const std::lock_guard<std::mutex> l (trava);

                if (entrada.use_count() == 1)
                {
                    for (auto i = entradas.begin(); i != entradas.end(); ++i)
                        if (i->second.lock() == entrada)
                        {
                            entradas.erase (i);
                            break;
                        }

                    return {};
                }
            }

            // The mean colour comes from the whole photo, before it is reduced.
            foto.cor = CatalogoPedais::corMediaDaFoto (inteira);
            foto.largura = inteira.isValid() ? inteira.getWidth() : 0;
            foto.altura = inteira.isValid() ? inteira.getHeight() : 0;
            foto.imagem = LeitorFoto::reduzir (inteira, foto.alturaGuardada);

            std::vector<std::shared_ptr<Pedido>> avisar;

            {
                const std::lock_guard<std::mutex> l (trava);
                foto.pronta.store (true, std::memory_order_release);

                for (auto& w : foto.interessados)
                    if (auto p = w.lock())
                        avisar.push_back (std::move (p));

                foto.interessados.clear();
            }

            return avisar;
        }

        std::mutex trava;                       // guards everything below
        std::condition_variable haTrabalho;
        std::map<juce::String, std::weak_ptr<Foto>> entradas;
        std::deque<std::weak_ptr<Foto>> fila;
        std::list<Linha> linhas;
        bool encerrando = false;                // the module's statics are going
        int pausas = 0;                         // CacheFotos::Pausa objects alive
        int vinculos = 0;                       // CacheFotos::Vinculo objects alive
    };

    Piscina& piscina()
    {
        static Piscina p;
        return p;
    }

    std::mutex& travaVinculo()
    {
        static std::mutex t;
        return t;
    }

    std::weak_ptr<CacheFotos::Vinculo>& vinculoAtual()
    {
        static std::weak_ptr<CacheFotos::Vinculo> v;
        return v;
    }
}

struct CacheFotos::Vinculo
{
    Vinculo()
    {
        auto& p = piscina();
        const std::lock_guard<std::mutex> l (p.trava);
        ++p.vinculos;
    }

    ~Vinculo()
    {
        // The last catalogue is going: what is queued is dropped, the photos
        // being decoded right now are not waited for, and the threads end
        // after them. A catalogue made on another thread meanwhile has a new
        // holder, and its photos stay queued.
        auto& p = piscina();

        {
            const std::lock_guard<std::mutex> l (p.trava);

            if (--p.vinculos == 0)
                p.fila.clear();
        }

        p.haTrabalho.notify_all();
    }
};

std::shared_ptr<CacheFotos::Vinculo> CacheFotos::vincular()
{
    const std::lock_guard<std::mutex> l (travaVinculo());
    auto v = vinculoAtual().lock();

    if (v == nullptr)
    {
        v = std::make_shared<Vinculo>();
        vinculoAtual() = v;
    }

    return v;
}

int CacheFotos::entradasVivas()
{
    auto& p = piscina();
    const std::lock_guard<std::mutex> l (p.trava);
    int n = 0;

    for (auto& [chave, entrada] : p.entradas)
        n += entrada.expired() ? 0 : 1;

    return n;
}

std::shared_ptr<CacheFotos::Foto> CacheFotos::pedir (const std::shared_ptr<Vinculo>&, const juce::File& arquivo,
                                                     int alturaGuardada, const std::shared_ptr<Pedido>& pedido)
{
    const auto chave = arquivo.getFullPathName() + "|" + juce::String (arquivo.getSize())
                     + "|" + juce::String (arquivo.getLastModificationTime().toMilliseconds())
                     + "|" + juce::String (alturaGuardada);

    auto& v = piscina();
    const std::lock_guard<std::mutex> l (v.trava);

    // Entries nobody holds any more go: the cache never outgrows what is in use.
    for (auto i = v.entradas.begin(); i != v.entradas.end();)
        i = i->second.expired() ? v.entradas.erase (i) : std::next (i);

    auto& lugar = v.entradas[chave];
    auto foto = lugar.lock();

    if (foto == nullptr)
    {
        foto = std::make_shared<Foto>();
        foto->arquivo = arquivo;
        foto->alturaGuardada = alturaGuardada;
        lugar = foto;
        v.fila.push_back (foto);
        v.acordarLinhas();
    }

    if (! foto->pronta.load (std::memory_order_acquire) && pedido != nullptr)
    {
        foto->interessados.push_back (pedido);
        const std::lock_guard<std::mutex> lp (pedido->trava);
        ++pedido->pendentes;
    }

    return foto;
}

CacheFotos::Pausa::Pausa() : vinculo (vincular())
{
    auto& p = piscina();
    const std::lock_guard<std::mutex> l (p.trava);
    ++p.pausas;
}

CacheFotos::Pausa::~Pausa()
{
    auto& p = piscina();

    {
        const std::lock_guard<std::mutex> l (p.trava);
        --p.pausas;
    }

    p.haTrabalho.notify_all();
}

bool CacheFotos::Pedido::esperar (int msMaximo)
{
    std::unique_lock<std::mutex> l (trava);
    return mudou.wait_for (l, std::chrono::milliseconds (msMaximo), [this] { return pendentes <= 0; });
}

void CacheFotos::Pedido::abandonar()
{
    const std::lock_guard<std::mutex> l (trava);
    aoFicarPronta = nullptr;
}
