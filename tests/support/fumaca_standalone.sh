#!/usr/bin/env bash
# Starts the standalone program under Xvfb with a temporary HOME and checks that
# it is still running after a few seconds. The program, xvfb-run and Xvfb run in
# a process group of their own, which is ended as a whole: killing xvfb-run alone
# leaves the program behind.
set -u
programa="$1"
casa=$(mktemp -d)
mkdir -p "$casa/Music"

setsid env HOME="$casa" LOCALAPPDATA="$casa/AppData/Local" CORVANA_VST3_SISTEMA="" \
    xvfb-run -a -s "-screen 0 1280x800x24" "$programa" > "$casa/saida.txt" 2>&1 &
grupo=$!

terminar()
{
    kill -TERM -- "-$grupo" 2>/dev/null
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        kill -0 -- "-$grupo" 2>/dev/null || break
        sleep 0.2
    done
    kill -KILL -- "-$grupo" 2>/dev/null
    wait "$grupo" 2>/dev/null
}
trap 'terminar; rm -rf "$casa"' EXIT

sleep 6
if ! pgrep -g "$grupo" -f "$programa" > /dev/null; then
    echo "the standalone program stopped early:"
    cat "$casa/saida.txt"
    exit 1
fi

if grep -q "JUCE Assertion failure" "$casa/saida.txt"; then
    cat "$casa/saida.txt"
    exit 1
fi
echo "the standalone program kept running"
exit 0
