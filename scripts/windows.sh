#!/usr/bin/env bash
# Cross-builds the Windows deliverables on Debian 12 with MinGW-w64: Corvana.exe
# (the standalone program), Corvana.vst3 (Contents/x86_64-win/Corvana.vst3), the
# fixture pedal bundles in their Windows layout and the Windows test program,
# all Release and linked -static, in build/windows. Installs what it needs with
# apt; libpng and libjpeg-turbo are built for MinGW from Debian's source
# packages, fetched through a private sources list kept in the build folder (the
# machine's apt configuration is left as it is).
#
# Usage: scripts/windows.sh [--testar]
#   --testar  then runs the Windows tests under Wine, headless with Xvfb, and
#             checks that the deliverables import only Windows system DLLs.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
testar=0
[ "${1:-}" = "--testar" ] && testar=1

bash "$raiz/scripts/dependencias.sh"

pacotes=(
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm dpkg-dev
    wine wine64 xvfb xauth
)
falta=()
for p in "${pacotes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || falta+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#falta[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q || true
    $sudo apt-get install -y -q --no-install-recommends "${falta[@]}"
fi

export CCACHE_BASEDIR="$raiz" CCACHE_NOHASHDIR=1
nucleos=$(nproc)
build="$raiz/build/windows"
prefixo="$build/bibliotecas"
toolchain="$raiz/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$build"

# --- libpng and libjpeg-turbo for MinGW, from Debian's source packages --------
baixar_fontes()
{
    local apt="$build/apt" espelho="${CORVANA_ESPELHO_DEBIAN:-http://deb.debian.org}"
    local chave="/usr/share/keyrings/debian-archive-keyring.gpg"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/partes" "$build/fontes"
    cat > "$apt/sources.list" <<FIM
deb-src [signed-by=$chave] $espelho/debian bookworm main
deb-src [signed-by=$chave] $espelho/debian bookworm-updates main
deb-src [signed-by=$chave] $espelho/debian-security bookworm-security main
FIM
    opcoes=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/partes"
            -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
            -o Debug::NoLocking=1 -o APT::Sandbox::User=root -q)
    apt-get "${opcoes[@]}" update > "$apt/update.txt"
}

# Fetches and unpacks a source package into build/windows/fontes; the newest
# version first, then older ones (the mirror has been seen to list a security
# version whose files were missing). Prints the unpacked folder.
fonte_debian()
{
    local pacote="$1" versao pasta
    for versao in $(apt-cache "${opcoes[@]}" showsrc "$pacote" | sed -n 's/^Version: //p' | sort -rV | uniq); do
        pasta="$build/fontes/$pacote-$versao"
        if [ ! -f "$pasta/.pronta" ]; then
            rm -rf "$pasta" && mkdir -p "$pasta"
            (cd "$pasta" && apt-get "${opcoes[@]}" source "$pacote=$versao" > baixar.txt 2>&1) || continue
        fi
        touch "$pasta/.pronta"
        find "$pasta" -mindepth 1 -maxdepth 1 -type d | head -1
        return 0
    done
    echo "$0: could not fetch the source package $pacote" >&2
    return 1
}

construir_biblioteca()
{
    local nome="$1" fonte="$2"; shift 2
    cmake -S "$fonte" -B "$build/construir-$nome" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefixo" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -Wno-dev "$@" > "$build/construir-$nome.txt"
    ninja -C "$build/construir-$nome" -j "$nucleos" install >> "$build/construir-$nome.txt"
}

if [ ! -f "$prefixo/.prontas" ]; then
    baixar_fontes
    jpeg=$(fonte_debian libjpeg-turbo)
    png=$(fonte_debian libpng1.6)

    construir_biblioteca jpeg "$jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF
    # JUCE's loader defines JPEG_INTERNALS, which wants jpegint.h beside
    # jpeglib.h; and with the Windows headers included first, jconfig.h leaves
    # out its boolean typedef (the same unsigned char the Windows headers use).
    cp "$jpeg/jpegint.h" "$prefixo/include/"
    sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1  /* as the Windows headers define it */|' "$prefixo/include/jconfig.h"
    ! grep -q __RPCNDR_H__ "$prefixo/include/jconfig.h"

    construir_biblioteca png "$png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
    touch "$prefixo/.prontas"
fi

# --- the deliverables, the fixtures and the tests -----------------------------
cmake -S "$raiz" -B "$build/corvana" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DCORVANA_PREFIXO_WINDOWS="$prefixo" \
    -DCORVANA_WINE_EXECUTAR="$raiz/tests/windows/wine.sh" \
    -DCORVANA_TESTES=ON -DCORVANA_BENCH=OFF
ninja -C "$build/corvana" -j "$nucleos"

artefatos="$build/corvana/plugin/Corvana_artefacts/Release"
echo "Windows build: $artefatos/Standalone/Corvana.exe"
echo "               $artefatos/VST3/Corvana.vst3"

[ "$testar" -eq 1 ] || exit 0

# --- tests under Wine ---------------------------------------------------------
# The import check, the standalone smoke run and the test program (whose tests
# each run in a Wine process of their own), with one virtual display for all.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build/corvana" -j "$nucleos" --output-on-failure --timeout 600
