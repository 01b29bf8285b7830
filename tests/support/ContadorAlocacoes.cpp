#include "ContadorAlocacoes.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    thread_local bool armado = false;
    thread_local std::size_t contagem = 0;

    inline void anotar() noexcept
    {
        if (armado)
            ++contagem;
    }
}

void ContadorAlocacoes::armar() noexcept     { contagem = 0; armado = true; }
std::size_t ContadorAlocacoes::desarmar() noexcept { armado = false; return contagem; }

#if CORVANA_SANITIZADOR

bool ContadorAlocacoes::disponivel() noexcept { return false; }

#else

bool ContadorAlocacoes::disponivel() noexcept { return true; }

extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t n)                 { anotar(); return __libc_malloc (n); }
    void* calloc (std::size_t n, std::size_t t)  { anotar(); return __libc_calloc (n, t); }
    void* realloc (void* p, std::size_t n)       { anotar(); return __libc_realloc (p, n); }
    void free (void* p)                          { __libc_free (p); }
}

namespace
{
    void* alocar (std::size_t n)
    {
        anotar();

        if (auto* p = __libc_malloc (n == 0 ? 1 : n))
            return p;

        throw std::bad_alloc();
    }

    void* alocarAlinhado (std::size_t n, std::align_val_t alinhamento)
    {
        anotar();

        if (auto* p = __libc_memalign ((std::size_t) alinhamento, n == 0 ? 1 : n))
            return p;

        throw std::bad_alloc();
    }
}

void* operator new (std::size_t n)                                       { return alocar (n); }
void* operator new[] (std::size_t n)                                     { return alocar (n); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept       { anotar(); return __libc_malloc (n == 0 ? 1 : n); }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept     { anotar(); return __libc_malloc (n == 0 ? 1 : n); }
void* operator new (std::size_t n, std::align_val_t a)                   { return alocarAlinhado (n, a); }
void* operator new[] (std::size_t n, std::align_val_t a)                 { return alocarAlinhado (n, a); }
void operator delete (void* p) noexcept                                  { __libc_free (p); }
void operator delete[] (void* p) noexcept                                { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept                     { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept                   { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept                { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept              { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }

#endif
