# Cross-builds the Windows program on Debian with mingw-w64 (POSIX threads,
# for std::thread and friends), for 64-bit Windows 7 SP1 and later:
#   cmake --preset windows-tools && cmake --build build/windows-tools \
#         --target compile-candidate-list write-layout
#   cmake --preset windows
# (scripts/windows.sh does both builds). The tests run under Wine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# Windows 7 is NT 6.1.
set(CMAKE_SYSTEM_VERSION 6.1)

set(target x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${target}-g++-posix)
set(CMAKE_RC_COMPILER ${target}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file to hand out: the C and C++ runtimes and winpthread are linked in,
# so the program needs no DLL beside it. A release build is stripped.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
# At -O3 this GCC (12) finds overlapping copies in std::u16string code where
# none can overlap (-Wrestrict), and warnings are errors; -O2 is plenty for
# a program that waits for its user.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of release builds")

# Debian's wine64 package keeps the 64-bit loader in /usr/lib/wine; calling
# it directly skips the wine wrapper's hint about 32-bit Wine on every test.
find_program(WINE64_LOADER NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(WINE64_LOADER NAMES wine64 wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE64_LOADER})
