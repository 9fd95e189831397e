# Cross-compiling the Win32 build for 32-bit Windows with Debian's mingw-w64:
#   cmake -S . -B build/win32 -G Ninja --toolchain cmake/toolchains/mingw-i686.cmake
# The runtime is linked statically: velframe.exe needs no MinGW DLL beside it.
# The -posix compilers give std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(VELFRAME_MINGW_TRIPLE i686-w64-mingw32)

set(CMAKE_C_COMPILER ${VELFRAME_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELFRAME_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELFRAME_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELFRAME_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine (the tests). Debian keeps the 64-bit
# loader, which runs x86-64 programs without 32-bit Wine, in /usr/lib/wine.
find_program(VELFRAME_WINE NAMES wine PATHS /usr/lib/wine)
if(VELFRAME_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELFRAME_WINE})
endif()
