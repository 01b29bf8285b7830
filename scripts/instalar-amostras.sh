#!/usr/bin/env bash
# Copies the built sample pedal bundles (plain gain, split, merge, delay and the
# two amplifiers, with readable names and photos) into a pedal folder, so that a
# new user sees a working board.
#
# Usage: scripts/instalar-amostras.sh <build-dir> <dest-folder>
#   <build-dir>    a configured and built tree (the bundles are in <build-dir>/fixtures)
#   <dest-folder>  the folder that becomes LOCALAPPDATA/Programs/Common/VST3 of the
#                  program being run; created when missing
#
# Bundles are copied, never linked: each plug-in finds its own settings through
# its resolved file path.
set -euo pipefail

if [ $# -ne 2 ] || [ -z "$1" ] || [ -z "$2" ]; then
    echo "usage: $0 <build-dir> <dest-folder>" >&2
    exit 2
fi

origem="$1/fixtures"
destino="$2"
amostras=(Ganho Divisor Juncao Atraso256 AmpEsquerdo AmpDireito)

if [ ! -f "$origem/.montadas" ]; then
    echo "$0: no built sample bundles in $origem (build the target corvana_fixtures first)" >&2
    exit 1
fi

case "$(cd / && realpath -m -- "$destino")" in
    /) echo "$0: refusing to install into /" >&2; exit 1 ;;
esac

mkdir -p -- "$destino"

for nome in "${amostras[@]}"; do
    if [ ! -d "$origem/$nome.vst3" ]; then
        echo "$0: missing sample bundle $origem/$nome.vst3" >&2
        exit 1
    fi

    rm -rf -- "$destino/$nome.vst3"
    cp -R -- "$origem/$nome.vst3" "$destino/$nome.vst3"
done

echo "installed ${#amostras[@]} sample pedals in $destino"
