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

# GUI tests need a display: the whole run gets one from Xvfb. The fuzzers wait
# for their own stage.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" -j "$nucleos" --output-on-failure --timeout 600 -LE '^fuzz$'

# The libFuzzer passes over what the program reads from outside (tests/fuzz):
# every fuzzer at once, one process each, for CORVANA_FUZZ_SEGUNDOS (two
# minutes), so the stage lasts about as long as one of them. Alone, so they
# neither starve the timed tests above nor the sanitizer builds below.
ctest --test-dir "$build" -j "$nucleos" --output-on-failure --timeout 600 -L '^fuzz$'

# Concurrency proof: the chain-editing stress tests again, in a ThreadSanitizer
# build. Only the test executable (with the fixture bundles it hosts, built with
# the same sanitizer) is built, and only the concurrency tests run; any report
# stops the process and fails the test (tests/tsan.supp leaves out one report
# inside JUCE's own message-manager lock in the fixture plug-ins).
tsan="$raiz/build/tsan"
cmake -S "$raiz" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANA_TSAN=ON -DCORVANA_BENCH=OFF -DCORVANA_TESTES=ON
ninja -C "$tsan" -j "$nucleos" corvana_testes_engine
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$raiz/tests/tsan.supp" \
    xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$tsan" -j "$nucleos" --output-on-failure --timeout 600 -R '^Concorrencia\.'

# Every engine and stage test again under AddressSanitizer and UBSan: hostile
# board states, presets, sheets and MIDI maps (broken base-64 sizes, non-finite
# numbers, deep or oversized XML, files that are not files), and the stage's
# components created and destroyed with menus, dialogs and posted calls pending.
# Only the test executables (with what they load) are built; the screenshot test
# of the standalone program stays in the debug run. Any report stops the
# process and fails the test.
asan="$raiz/build/asan"
cmake -S "$raiz" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANA_ASAN=ON -DCORVANA_BENCH=OFF -DCORVANA_TESTES=ON
ninja -C "$asan" -j "$nucleos" corvana_testes_engine corvana_testes_stage
suites=$( { "$asan/tests/corvana_testes_engine" --gtest_list_tests; "$asan/tests/corvana_testes_stage" --gtest_list_tests; } \
    | grep -v '^ ' | sed 's/\.$//' | grep -v '^StandaloneTela$' | paste -sd'|')
# The leak check at exit crashes reading the dynamic thread-local storage of the
# loaded plug-in modules when it follows __tls_get_addr (this toolchain's
# sanitizer and glibc disagree on its layout); without that it still scans
# every thread's stack and static thread-local storage.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$asan" -j "$nucleos" --output-on-failure --timeout 600 -R "^($suites)\."
# A hosted fixture's own JUCE asks /usr/bin/gsettings for the desktop theme
# through fork and exec; under the sanitizer the forked child can deadlock in the
# sanitizer's allocator before exec and spin on after its test has passed. End
# any such leftover before the next stage.
pkill -9 -f "^$asan/tests/corvana_testes_" || true

# Windows deliverables: cross-built with MinGW-w64 (Release, linked -static) and
# smoke-run under Wine with Xvfb: import check, standalone start and clean quit,
# Corvana.vst3 hosted in-process with a Windows fixture pedal, the platform layer
# and the catalogue on Windows. CORVANA_WINDOWS=0 leaves this stage out.
if [ "${CORVANA_WINDOWS:-1}" != "0" ]; then
    bash "$raiz/scripts/windows.sh" --testar
fi
