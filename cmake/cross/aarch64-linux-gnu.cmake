# 64-bit ARM (Debian's arm64; a Raspberry Pi 3 or later with a 64-bit
# system): Debian's cross compiler g++-aarch64-linux-gnu, the target's
# multiarch libraries and its Allegro headers (allegro.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(SNOWRACE_MULTIARCH aarch64-linux-gnu)
set(SNOWRACE_DEB_ARCH arm64)
