# 32-bit ARM (Debian's armhf: ARMv7 with Thumb-2 and VFPv3-D16, the cross
# compiler's defaults; a Raspberry Pi 2 or later with a 32-bit system, not a
# Pi 1 or Zero, whose ARMv6 stops at the first ARMv7 instruction): Debian's
# cross compiler g++-arm-linux-gnueabihf, the target's multiarch libraries
# and its Allegro headers (allegro.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(SNOWRACE_MULTIARCH arm-linux-gnueabihf)
set(SNOWRACE_DEB_ARCH armhf)
