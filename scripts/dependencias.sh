#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Corvana needs.
# Used by both README commands; safe to run again (apt skips what is installed).
set -euo pipefail

pacotes=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth procps
    fonts-open-sans fonts-dejavu-extra imagemagick xdotool
    jackd2
)

falta=()
for p in "${pacotes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || falta+=("$p")
done

[ ${#falta[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q || true
$sudo apt-get install -y -q --no-install-recommends "${falta[@]}"
