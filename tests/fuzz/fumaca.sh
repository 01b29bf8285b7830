#!/usr/bin/env bash
# A short libFuzzer pass of the sheet reader over a copy of the seed corpus.
set -u
fuzzer="$1"
sementes="$2"

if [ ! -x "$fuzzer" ]; then
    echo "fuzz smoke: $fuzzer was not built"
    exit 1
fi

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$sementes"/* "$corpus"/

# The corpus is replayed first (every seed must pass), then a few seconds of
# mutations; a crash, sanitizer report or leak fails the test.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$fuzzer" -max_total_time=8 -timeout=5 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 "$corpus"
estado=$?

if [ $estado -ne 0 ]; then
    echo "fuzz smoke: the fuzzer failed with status $estado"
    exit $estado
fi

echo "fuzz smoke: no failure"
exit 0
