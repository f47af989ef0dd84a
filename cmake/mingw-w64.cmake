# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which the
# C++ library's threads need). scripts/windows.sh passes it; by hand:
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DCMAKE_PREFIX_PATH=<folder with GoogleTest and CLI11 built or copied for Windows>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ROVORAD_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ROVORAD_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ROVORAD_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ROVORAD_MINGW_TRIPLET}-windres)

# Libraries and packages only from the target's folders (and the prefixes given), never the
# build machine's; programs (moc, the compilers) from the build machine.
# ROVORAD_WINDOWS_PREFIXES: the folders of GoogleTest, CLI11, Eigen and Qt for Windows.
set(CMAKE_FIND_ROOT_PATH /usr/${ROVORAD_MINGW_TRIPLET} ${ROVORAD_WINDOWS_PREFIXES})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ROVORAD_WINDOWS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under wine (ctest, and any step that runs a built program).
find_program(ROVORAD_WINE NAMES wine wine64)
if(ROVORAD_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ROVORAD_WINE})
endif()
