/*
 * Replaces the C and C++ allocation functions with versions that report to a counter and then pass
 * the request to glibc's __libc_ entry points. The flags and the count are thread-local: armar,
 * desarmar and ignorarPlugins set them, and anotar reads them on each allocation. Sanitizer builds
 * leave the replacements out and report counting as unavailable.
 */
#include "ContadorAlocacoes.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <cstring>
#include <dlfcn.h>

namespace
{
    // Constant initial values mean that the first use from inside malloc runs no initialiser.
    thread_local bool armado = false;
    thread_local bool semPlugins = false;
    thread_local bool consultando = false;
    thread_local std::size_t contagem = 0;

    /** Whether an address lies in a module inside a VST3 bundle. dladdr does not
        allocate; the guard keeps a nested call from looking again. */
    bool dePlugin (void* endereco) noexcept
    {
        if (endereco == nullptr || consultando)
            return false;

        consultando = true;
        Dl_info info {};
        // dladdr gives the path of the module holding the address.
        // "/tmp/X.vst3/Contents/x86_64-linux/X.so" matches; the trailing slash in the pattern
        // demands a file inside the bundle folder.
        const bool achou = dladdr (endereco, &info) != 0 && info.dli_fname != nullptr
                            && std::strstr (info.dli_fname, ".vst3/") != nullptr;
        consultando = false;
        return achou;
    }

    inline void anotar (void* chamador = nullptr) noexcept
    {
        // armado is tested first, and the module lookup runs only when plug-ins are being left
        // out, so ordinary allocations cost little.
        if (armado && ! (semPlugins && dePlugin (chamador)))
            ++contagem;
    }
}

// The count is cleared before arming. Arming again inside an armed stretch therefore discards what
// was counted so far.
void ContadorAlocacoes::armar() noexcept     { contagem = 0; armado = true; }
// The count is kept, so a second call returns the same number until the next armar.
std::size_t ContadorAlocacoes::desarmar() noexcept { armado = false; return contagem; }
void ContadorAlocacoes::ignorarPlugins (bool ignorar) noexcept { semPlugins = ignorar; }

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

    // The return address is read here, in the replacement itself, because one level deeper it
    // would point into this code instead of at the caller. Each call counts once, whatever its
    // size.
    void* malloc (std::size_t n)                 { anotar (__builtin_return_address (0)); return __libc_malloc (n); }
    void* calloc (std::size_t n, std::size_t t)  { anotar (__builtin_return_address (0)); return __libc_calloc (n, t); }
    void* realloc (void* p, std::size_t n)       { anotar (__builtin_return_address (0)); return __libc_realloc (p, n); }
    void free (void* p)                          { __libc_free (p); }
}

namespace
{
    void* alocar (std::size_t n, void* chamador)
    {
        anotar (chamador);

        // Calling __libc_malloc directly keeps one new from being counted a second time by malloc
        // above. A size of 0 becomes 1 because operator new must return a non-null pointer.
        if (auto* p = __libc_malloc (n == 0 ? 1 : n))
            return p;

        throw std::bad_alloc();
    }

    void* alocarAlinhado (std::size_t n, std::align_val_t alinhamento, void* chamador)
    {
        anotar (chamador);

        if (auto* p = __libc_memalign ((std::size_t) alinhamento, n == 0 ? 1 : n))
            return p;

        throw std::bad_alloc();
    }
}

void* operator new (std::size_t n)                                       { return alocar (n, __builtin_return_address (0)); }
void* operator new[] (std::size_t n)                                     { return alocar (n, __builtin_return_address (0)); }
// The nothrow forms return null on failure, so they cannot go through alocar, which throws.
void* operator new (std::size_t n, const std::nothrow_t&) noexcept       { anotar (__builtin_return_address (0)); return __libc_malloc (n == 0 ? 1 : n); }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept     { anotar (__builtin_return_address (0)); return __libc_malloc (n == 0 ? 1 : n); }
void* operator new (std::size_t n, std::align_val_t a)                   { return alocarAlinhado (n, a, __builtin_return_address (0)); }
void* operator new[] (std::size_t n, std::align_val_t a)                 { return alocarAlinhado (n, a, __builtin_return_address (0)); }
// Every replacement above gets its memory from glibc, aligned blocks included, so all delete forms
// can end in __libc_free and ignore size and alignment. Frees are not counted.
void operator delete (void* p) noexcept                                  { __libc_free (p); }
void operator delete[] (void* p) noexcept                                { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept                     { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept                   { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept                { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept              { __libc_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { __libc_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { __libc_free (p); }

#endif
