#!/usr/bin/env bash
# Does the whole set-up on a fresh Debian 12 machine (packages, configure, build)
# and runs every test. CI runs exactly this (.ci/run).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
bash "$raiz/scripts/dependencias.sh"

export CCACHE_BASEDIR="$raiz" CCACHE_NOHASHDIR=1
nucleos=$(nproc)

build="$raiz/build/debug"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANA_TESTES=ON -DCORVANA_BENCH=ON
ninja -C "$build" -j "$nucleos"

# GUI tests need a display: the whole run gets one from Xvfb.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" -j "$nucleos" --output-on-failure --timeout 600
