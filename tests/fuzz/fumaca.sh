#!/usr/bin/env bash
# One timed libFuzzer run of one fuzzer:
#   fumaca.sh FUZZER SEEDS DICTIONARY SECONDS FINDINGS
# The seed folder (committed, only read) and the fuzzer's corpus in FINDINGS
# are replayed first (every input must pass), then SECONDS of mutations with
# the dictionary's words. New inputs stay in the corpus for the next run; a
# crash, sanitizer report or leak fails the test and its input is kept in
# FINDINGS and printed in base 64, so a CI log is enough to bring it home into
# the seed folder.
set -u
fuzzer="$1"
sementes="$2"
dicionario="$3"
segundos="$4"
achados="$5"
nome=$(basename "$fuzzer")

if [ ! -d "$sementes" ] && [ ! -x "$fuzzer" ]; then
    echo "fuzz: $nome is not in this tree yet (no $sementes): skipped"
    exit 77
fi

if [ ! -x "$fuzzer" ]; then
    echo "fuzz: $fuzzer was not built"
    exit 1
fi

if [ ! -d "$sementes" ] || [ -z "$(ls -A "$sementes")" ]; then
    echo "fuzz: no seeds in $sementes"
    exit 1
fi

corpus="$achados/corpus_$nome"
mkdir -p "$corpus"
inicio="$achados/.inicio_$nome"
touch "$inicio"
opcoes=()

if [ -f "$dicionario" ]; then
    opcoes+=("-dict=$dicionario")
else
    echo "fuzz: no dictionary at $dicionario"
    exit 1
fi

# One process per fuzzer: the fuzz stage runs them side by side. libFuzzer's
# own failure status is 77, which the test takes for "skipped": a failure must
# say 1.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$fuzzer" "${opcoes[@]}" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -error_exitcode=1 -timeout_exitcode=1 \
        -print_final_stats=1 -artifact_prefix="$achados/$nome-" "$corpus" "$sementes"
estado=$?

if [ $estado -eq 77 ]; then
    estado=1
fi

if [ $estado -ne 0 ]; then
    echo "fuzz: $nome failed with status $estado"

    for artefato in $(find "$achados" -maxdepth 1 -type f -name "$nome-*" -newer "$inicio"); do
        echo "fuzz: input kept in $artefato, in base 64:"
        base64 -w 76 "$artefato" | head -c 65536
        echo
    done

    exit $estado
fi

echo "fuzz: $nome: no failure in ${segundos} s; $(ls -A "$corpus" | wc -l) inputs in $corpus"
exit 0
