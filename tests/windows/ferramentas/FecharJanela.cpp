// Asks a program to close its window the way Windows does when the user clicks
// the window's close button or presses Alt+F4: WM_CLOSE posted to the visible
// top-level window with this title. Only that window: a WM_CLOSE to JUCE's
// hidden message window would destroy it and the program could never quit.
//
// Usage: corvana_fechar_janela.exe <window title>
// Exit code 0 when the message was posted, 1 when no such window is shown.

#include <windows.h>
#include <cwchar>

namespace
{
    struct Busca
    {
        const wchar_t* titulo;
        HWND achada = nullptr;
    };

    BOOL CALLBACK verJanela (HWND janela, LPARAM dados)
    {
        auto& busca = *reinterpret_cast<Busca*> (dados);
        wchar_t titulo[256] {};

        if (IsWindowVisible (janela) && GetWindowTextW (janela, titulo, 256) > 0
            && std::wcscmp (titulo, busca.titulo) == 0)
        {
            busca.achada = janela;
            return FALSE;
        }

        return TRUE;
    }
}

int wmain (int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;

    Busca busca { argv[1] };
    EnumWindows (verJanela, reinterpret_cast<LPARAM> (&busca));

    return busca.achada != nullptr && PostMessageW (busca.achada, WM_CLOSE, 0, 0) ? 0 : 1;
}
