// Stands in for the MIDI map fuzzer where clang has no libFuzzer runtime.
#include <cstdio>

int main()
{
    std::puts ("this clang cannot link libFuzzer: the MIDI map fuzzer is skipped");
    return 77;
}
