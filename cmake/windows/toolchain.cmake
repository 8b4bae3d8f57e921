# Cross builds for 64-bit Windows with Debian's mingw-w64 compilers (the
# win32 thread model: the library's DirectX port uses Windows threads of its
# own, and no pthread runtime has to be shipped or linked in). Used for the
# library (scripts/windows/allegro.sh) and for the game (scripts/windows.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Headers and libraries of the target only: the compiler's own folder and the
# prefixes given in CMAKE_FIND_ROOT_PATH, never the host's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
