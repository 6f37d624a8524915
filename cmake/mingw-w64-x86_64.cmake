# Cross-builds the Windows program on Debian with MinGW-w64 (g++-mingw-w64-x86-64-posix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SIXTEEN_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix flavour: its libstdc++ has std::thread and std::mutex on winpthread.
set(CMAKE_C_COMPILER ${SIXTEEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SIXTEEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SIXTEEN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SIXTEEN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread go into the executable, so it needs only Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Debian's static libstdc++ carries its symbols and debugging data: a release leaves them out.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Cross-built tests run under Wine, in a prefix of the build tree's own, whose tmp directory
# holds Wine's server directory (tests/wine/prefix.cmake makes it).
find_program(SIXTEEN_WINE wine)
if(SIXTEEN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env
    WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
    TMPDIR=${CMAKE_BINARY_DIR}/wineprefix/tmp
    WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=
    ${SIXTEEN_WINE})
endif()

# Debian's googletest package holds the sources the cross-built tests compile GoogleTest from.
set(SIXTEEN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build")
