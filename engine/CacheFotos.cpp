#include "CacheFotos.h"
#include "CatalogoPedais.h"
#include "LeitorFoto.h"

#include <chrono>
#include <deque>
#include <map>
#include <thread>

struct CacheFotos::Vinculo
{
    Vinculo() = default;

    ~Vinculo()
    {
        // The last catalogue is going: what is queued is dropped, and only the
        // photos being decoded right now are waited for.
        {
            const std::lock_guard<std::mutex> l (trava);
            encerrando = true;
            fila.clear();
        }

        haTrabalho.notify_all();

        for (auto& linha : linhas)
            linha.join();
    }

    /** A decoding thread: takes queued entries that someone still wants. */
    void rodar()
    {
        for (;;)
        {
            std::shared_ptr<Foto> foto;

            {
                std::unique_lock<std::mutex> l (trava);
                haTrabalho.wait (l, [this] { return encerrando || (pausas == 0 && ! fila.empty()); });

                if (encerrando)
                    return;

                foto = fila.front().lock();
                fila.pop_front();
            }

            if (foto == nullptr)
                continue;

            auto avisar = decodificar (*foto);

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

    /** Decodes the photo into its entry; returns who is to be told. */
    std::vector<std::shared_ptr<Pedido>> decodificar (Foto& foto)
    {
        // The mean colour comes from the whole photo, before it is reduced.
        const auto inteira = LeitorFoto::carregarArquivo (foto.arquivo);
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
    std::vector<std::thread> linhas;
    bool encerrando = false;
    int pausas = 0;                         // CacheFotos::Pausa objects alive
};

namespace
{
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
    auto v = [] { const std::lock_guard<std::mutex> l (travaVinculo()); return vinculoAtual().lock(); }();

    if (v == nullptr)
        return 0;

    const std::lock_guard<std::mutex> l (v->trava);
    int n = 0;

    for (auto& [chave, entrada] : v->entradas)
        n += entrada.expired() ? 0 : 1;

    return n;
}

std::shared_ptr<CacheFotos::Foto> CacheFotos::pedir (const std::shared_ptr<Vinculo>& v, const juce::File& arquivo,
                                                     int alturaGuardada, const std::shared_ptr<Pedido>& pedido)
{
    const auto chave = arquivo.getFullPathName() + "|" + juce::String (arquivo.getSize())
                     + "|" + juce::String (arquivo.getLastModificationTime().toMilliseconds())
                     + "|" + juce::String (alturaGuardada);

    const std::lock_guard<std::mutex> l (v->trava);

    // Entries nobody holds any more go: the cache never outgrows what is in use.
    for (auto i = v->entradas.begin(); i != v->entradas.end();)
        i = i->second.expired() ? v->entradas.erase (i) : std::next (i);

    auto& lugar = v->entradas[chave];
    auto foto = lugar.lock();

    if (foto == nullptr)
    {
        foto = std::make_shared<Foto>();
        foto->arquivo = arquivo;
        foto->alturaGuardada = alturaGuardada;
        lugar = foto;
        v->fila.push_back (foto);

        if ((int) v->linhas.size() < numeroLinhas)
            v->linhas.emplace_back ([raw = v.get()] { raw->rodar(); });

        v->haTrabalho.notify_one();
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
    const std::lock_guard<std::mutex> l (vinculo->trava);
    ++vinculo->pausas;
}

CacheFotos::Pausa::~Pausa()
{
    {
        const std::lock_guard<std::mutex> l (vinculo->trava);
        --vinculo->pausas;
    }

    vinculo->haTrabalho.notify_all();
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
