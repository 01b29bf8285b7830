# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# Used by scripts/windows.sh; CORVANA_WINE_EXECUTAR (a launcher that runs a
# Windows program under Wine) lets the build run its own tools and the tests.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CORVANA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CORVANA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CORVANA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${CORVANA_MINGW}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# Libraries and headers come from MinGW's root and the build's own prefix of
# cross-built libraries; programs (juceaide, nasm) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${CORVANA_MINGW} ${CORVANA_PREFIXO_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

if(CORVANA_WINE_EXECUTAR)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CORVANA_WINE_EXECUTAR}")
endif()
