#!/usr/bin/env bash
# Does the whole set-up on a fresh Debian 12 machine (packages, configure, build)
# and starts the standalone program, with the sample pedals on its pedal path.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
bash "$raiz/scripts/dependencias.sh"

export CCACHE_BASEDIR="$raiz" CCACHE_NOHASHDIR=1
build="$raiz/build/release"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANA_TESTES=ON -DCORVANA_BENCH=OFF
ninja -C "$build" Corvana_Standalone $(ninja -C "$build" -t targets all 2>/dev/null | grep -q '^corvana_fixtures:' && echo corvana_fixtures)

# The sample pedals live in a folder of this checkout, given to the program as
# its user pedal folder; nothing is copied into the real VST3 folders.
local_app="$raiz/build/amostras/AppData/Local"
mkdir -p "$local_app/Programs/Common/VST3"
if [ -x "$raiz/scripts/instalar-amostras.sh" ]; then
    bash "$raiz/scripts/instalar-amostras.sh" "$build" "$local_app/Programs/Common/VST3"
fi

exec env LOCALAPPDATA="$local_app" "$build/plugin/Corvana_artefacts/Release/Standalone/Corvana"
