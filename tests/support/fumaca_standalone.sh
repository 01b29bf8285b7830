#!/usr/bin/env bash
# Starts the standalone program under Xvfb with a temporary HOME and checks that
# it is still running after a few seconds.
set -u
programa="$1"
casa=$(mktemp -d)
trap 'rm -rf "$casa"' EXIT
mkdir -p "$casa/Music"

HOME="$casa" LOCALAPPDATA="$casa/AppData/Local" CORVANA_VST3_SISTEMA="" \
    xvfb-run -a -s "-screen 0 1280x800x24" "$programa" > "$casa/saida.txt" 2>&1 &
pid=$!

sleep 6
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the standalone program stopped early:"
    cat "$casa/saida.txt"
    exit 1
fi

# xvfb-run forwards the signal to the program.
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if grep -q "JUCE Assertion failure" "$casa/saida.txt"; then
    cat "$casa/saida.txt"
    exit 1
fi
echo "the standalone program kept running"
exit 0
