#!/usr/bin/env bash
# Checks that each Windows program or module imports only DLLs that every
# Windows has: a MinGW runtime DLL (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll) or zlib1.dll would not be found beside a plug-in. A VST3
# module (*.vst3) must also export GetPluginFactory, InitDll and ExitDll.
#
# Usage: importacoes.sh <objdump> <file.exe|file.vst3|file.dll>...
set -euo pipefail
objdump="$1"; shift

sistema="advapi32.dll avrt.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll
  dwmapi.dll dwrite.dll dxgi.dll gdi32.dll gdiplus.dll imm32.dll iphlpapi.dll kernel32.dll
  msimg32.dll msvcrt.dll netapi32.dll ole32.dll oleaut32.dll opengl32.dll rpcrt4.dll
  setupapi.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll
  winhttp.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll"
sistema=" $(echo $sistema) "

falhou=0
for arquivo in "$@"; do
    cabecalho=$("$objdump" -p "$arquivo")
    dlls=$(echo "$cabecalho" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
    if [ -z "$dlls" ]; then
        echo "$arquivo: no import table read"
        falhou=1
        continue
    fi
    for dll in $dlls; do
        case "$dll" in api-ms-win-*) continue ;; esac
        if [[ "$sistema" != *" $dll "* ]]; then
            echo "$arquivo imports $dll, which is not a Windows system DLL"
            falhou=1
        fi
    done
    if [[ "$arquivo" == *.vst3 ]]; then
        for entrada in GetPluginFactory InitDll ExitDll; do
            if ! grep -Eq "^[[:space:]]*\[ *[0-9]+\] $entrada\$" <<< "$cabecalho"; then
                echo "$arquivo does not export $entrada"
                falhou=1
            fi
        done
    fi
    echo "$(basename "$arquivo"): $(echo $dlls)"
done
exit $falhou
