#!/usr/bin/env bash
# Builds the benchmarks in a release build and runs them; each one's output is
# kept in bench/results/<name>-<cores>nucleos.txt. Optional arguments: names of
# the benchmarks to run (for example BenchBlocoVazio); default all.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
bash "$raiz/scripts/dependencias.sh"

export CCACHE_BASEDIR="$raiz" CCACHE_NOHASHDIR=1
build="$raiz/build/release"
cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANA_TESTES=ON -DCORVANA_BENCH=ON
ninja -C "$build"

nucleos=$(nproc)
mkdir -p "$raiz/bench/results"

# The stage benchmarks make an editor, which needs a display: without one, each
# run gets its own Xvfb.
tela=()
[ -z "${DISPLAY:-}" ] && tela=(xvfb-run -a -s "-screen 0 1920x1080x24")

if [ $# -gt 0 ]; then nomes=("$@"); else nomes=(); for f in "$raiz"/bench/*.cpp; do nomes+=("$(basename "$f" .cpp)"); done; fi

for nome in "${nomes[@]}"; do
    saida="$raiz/bench/results/$nome-${nucleos}nucleos.txt"
    echo "== $nome -> $saida"
    {
        echo "# $nome on $(uname -m), $nucleos cores, $(date -u +%Y-%m-%d)"
        "${tela[@]}" "$build/bench/bench_$nome" --benchmark_min_time=0.2 2>&1
    } | tee "$saida"
done
