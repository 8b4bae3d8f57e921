# The replay runner for 32-bit x86 (cross_replay.sh): Debian's cross compiler
# g++-i686-linux-gnu and Debian's multiarch libraries of i386.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(SNOWRACE_MULTIARCH i386-linux-gnu)
# With the C++ runtime linked in, running it needs no libstdc++6:i386.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")
