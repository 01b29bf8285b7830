# What the Windows build (cross-built with MinGW-w64, see scripts/windows.sh)
# adds to the shared library "Corvana", after plugin/ has made it.

# Debian's JUCE forces its bundled image libraries off and adds the system ones
# only on Linux: the MinGW builds of libpng and libjpeg-turbo come from the
# build's own prefix. zlib is MinGW's, which JUCE already links as "z".
set(CORVANA_PREFIXO_WINDOWS "" CACHE PATH "Prefix holding libpng and libjpeg-turbo built for MinGW")
find_library(CORVANA_LIBPNG NAMES png16 png PATHS "${CORVANA_PREFIXO_WINDOWS}/lib" NO_DEFAULT_PATH REQUIRED)
find_library(CORVANA_LIBJPEG NAMES jpeg PATHS "${CORVANA_PREFIXO_WINDOWS}/lib" NO_DEFAULT_PATH REQUIRED)
target_include_directories(Corvana PUBLIC "${CORVANA_PREFIXO_WINDOWS}/include")
target_link_libraries(Corvana PUBLIC "${CORVANA_LIBPNG}" "${CORVANA_LIBJPEG}" z)

# Every program and module that links the library is self-contained: no MinGW
# runtime DLL (libstdc++, libgcc, winpthread) has to sit beside it.
target_link_options(Corvana INTERFACE -static)
