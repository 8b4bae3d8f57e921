# 32-bit x86 (Debian's i386): Debian's cross compiler g++-i686-linux-gnu,
# the target's multiarch libraries and its Allegro headers (allegro.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(SNOWRACE_MULTIARCH i386-linux-gnu)
set(SNOWRACE_DEB_ARCH i386)
