#!/usr/bin/env bash
# The standalone program against a real audio device: starts JACK's dummy
# driver under a server name of its own, the program under Xvfb with a
# temporary HOME whose settings file selects JACK with the input muted, then a
# JACK client that plays a sine into the program's inputs and must hear it at
# its outputs (so the device watcher unmuted a real input and the board passed
# the signal). Every step is bounded in time; everything started is stopped.
#   teste_jack.sh <standalone program> <sonda_jack>
set -u
programa="$1"
sonda="$2"

if ! command -v jackd > /dev/null; then
    echo "jackd is not installed (Debian package jackd2): test skipped"
    exit 77
fi
if ! command -v xvfb-run > /dev/null; then
    echo "xvfb-run is not installed: test skipped"
    exit 77
fi

casa=$(mktemp -d)
servidor="corvana-teste-$$-$RANDOM"
export JACK_DEFAULT_SERVER="$servidor"
# jackd2 would ask D-Bus to reserve the sound card; there is none here.
export JACK_NO_AUDIO_RESERVATION=1
grupos=()

limpar() {
    for g in "${grupos[@]}"; do kill -TERM -- "-$g" 2>/dev/null; done
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        vivo=0
        for g in "${grupos[@]}"; do kill -0 -- "-$g" 2>/dev/null && vivo=1; done
        [ "$vivo" = 0 ] && break
        sleep 0.3
    done
    for g in "${grupos[@]}"; do kill -KILL -- "-$g" 2>/dev/null; done
    rm -rf "$casa"
}
trap limpar EXIT

mostrar() {
    echo "--- jackd:"; cat "$casa/jackd.txt" 2>/dev/null
    echo "--- program:"; cat "$casa/programa.txt" 2>/dev/null
}

# Each in a process group of its own, so the clean-up reaches Xvfb too.
setsid jackd -n "$servidor" --no-realtime -d dummy -r 48000 -p 64 > "$casa/jackd.txt" 2>&1 &
grupos+=($!)

if ! timeout 20 "$sonda" esperar 15; then
    # JACK keeps at most eight servers in its shared registry; servers killed
    # without their clean-up (an interrupted earlier run) can fill it up.
    if grep -q "Too many servers already active" "$casa/jackd.txt" 2>/dev/null; then
        echo "skipped: JACK's server registry is full of stale servers (remove /dev/shm/jack-shm-registry when no jackd runs)"
        exit 77
    fi
    echo "jackd did not start"
    mostrar
    exit 1
fi

mkdir -p "$casa/.config" "$casa/Music" "$casa/AppData/Local"
cat > "$casa/.config/Corvana.settings" << 'AJUSTES'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000" audioDeviceBufferSize="64"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="1"/>
</PROPERTIES>
AJUSTES

HOME="$casa" LOCALAPPDATA="$casa/AppData/Local" XDG_CONFIG_HOME="$casa/.config" CORVANA_VST3_SISTEMA="" \
    setsid xvfb-run -a -s "-screen 0 1280x800x24" "$programa" > "$casa/programa.txt" 2>&1 &
grupos+=($!)

timeout 60 "$sonda" medir Corvana 45
resultado=$?

if [ "$resultado" -ne 0 ]; then
    mostrar
    exit 1
fi
if grep -q "JUCE Assertion failure" "$casa/programa.txt"; then
    mostrar
    exit 1
fi
exit 0
