#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine, the way the Windows build runs its
# own tools and its tests: a Wine prefix and a HOME of the build's own
# (build/windows/wine, so the program's Music, AppData and Program Files folders
# are never the real user's), no Mono or Gecko prompts, no Wine debug output,
# and a virtual X display from Xvfb when none is set.
#
# Usage: tests/windows/wine.sh <program.exe> [arguments...]
#   Arguments that look like absolute Unix paths (/a/b...) are handed over in
#   the form Wine gives them, on drive Z: (Z:/a/b...).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/../.." && pwd)

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

base="${CORVANA_WINE:-$raiz/build/windows/wine}"
export WINEPREFIX="$base/prefixo" HOME="$base/casa"
export WINEDEBUG=-all WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}" WINEARCH=win64
wine=/usr/lib/wine/wine64
mkdir -p "$HOME"

# One prefix for every program of the build, made once (about 7 seconds); the
# lock keeps tests started in parallel from making it twice.
(
    flock 9
    if [ ! -f "$WINEPREFIX/.pronto" ]; then
        rm -rf "$WINEPREFIX"
        "$wine" wineboot --init > /dev/null 2>&1
        /usr/lib/wine/wineserver -w
        touch "$WINEPREFIX/.pronto"
    fi
) 9> "$base/.trava"

argumentos=()
for a in "$@"; do
    if [[ "$a" == /*/* ]]; then argumentos+=("Z:$a"); else argumentos+=("$a"); fi
done
exec "$wine" "${argumentos[@]}"
