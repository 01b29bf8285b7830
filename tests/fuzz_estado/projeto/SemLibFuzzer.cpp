// Stands in for the board-state fuzzers where clang has no libFuzzer runtime.
#include <cstdio>

int main()
{
    std::puts ("this clang cannot link libFuzzer: the board-state fuzzers are skipped");
    return 77;
}
