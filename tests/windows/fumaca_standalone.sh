#!/usr/bin/env bash
# Starts the Windows standalone program under Wine, checks that it is still
# running after a few seconds, then closes its window as a user would (WM_CLOSE,
# posted by corvana_fechar_janela.exe) and checks that it quit by itself with
# exit code 0, writing its settings file. Without a display it runs itself
# under Xvfb (the program, the closer and this script on one display). Under
# Wine the first paint of the window can take 10-15 s, and a close asked for
# before it is lost: the close is asked for again every 2 s while the window is
# there.
#
# Usage: fumaca_standalone.sh <wine.sh> <Corvana.exe> <corvana_fechar_janela.exe>
set -u
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
wine="$1"
programa="$2"
fechar="$3"
saida=$(mktemp)
# Where the program keeps its settings: %APPDATA%\Corvana\Corvana.settings of
# the build's Wine prefix.
base="${CORVANA_WINE:-$(cd "$(dirname "$0")/../.." && pwd)/build/windows/wine}"
ajustes=$(find "$base/prefixo/drive_c/users" -maxdepth 6 -path '*/AppData/Roaming/Corvana/Corvana.settings' 2>/dev/null | head -1)
[ -n "$ajustes" ] && rm -f "$ajustes"

"$wine" "$programa" > "$saida" 2>&1 &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null; rm -f "$saida"' EXIT

sleep 8
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the standalone program stopped early:"
    cat "$saida"
    exit 1
fi

fechou=0
for _ in $(seq 1 30); do
    kill -0 "$pid" 2>/dev/null || break
    "$wine" "$fechar" Corvana && fechou=1
    sleep 2
done
if [ "$fechou" -eq 0 ]; then
    echo "the standalone program showed no window named Corvana"
    exit 1
fi
if kill -0 "$pid" 2>/dev/null; then
    echo "the standalone program did not quit when its window was closed"
    exit 1
fi
wait "$pid"
codigo=$?
if [ "$codigo" -ne 0 ]; then
    echo "the standalone program quit with exit code $codigo:"
    cat "$saida"
    exit 1
fi
if grep -q "JUCE Assertion failure" "$saida"; then
    cat "$saida"
    exit 1
fi
if ! find "$base/prefixo/drive_c/users" -maxdepth 6 -path '*/AppData/Roaming/Corvana/Corvana.settings' | grep -q .; then
    echo "the standalone program quit without writing its settings file"
    exit 1
fi
echo "the standalone program started, and quit cleanly when its window was closed"
