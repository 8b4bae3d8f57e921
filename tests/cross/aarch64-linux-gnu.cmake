# The replay runner for arm64 (cross_replay.sh): Debian's cross compiler
# g++-aarch64-linux-gnu and Debian's multiarch libraries of arm64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(SNOWRACE_MULTIARCH aarch64-linux-gnu)
# With the C++ runtime linked in, running it needs no libstdc++6:arm64.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")
