# Allegro for a cross build (the Raspberry Pi packages, the replay runners of
# tests/cross), under the name that pkg-config's module gives it in a native
# build. The headers are the target's own, from its liballegro4-dev unpacked
# into the build folder by target_headers.sh (the package cannot be
# installed for two architectures at once). The library is the target's
# liballeg.so.4.4 from its installed multiarch liballegro4.4:ARCH, the file
# that dpkg-shlibdeps maps to its package and that qemu-user runs; the
# libraries it needs (libX11.so.6 and the rest) are the target's installed
# ones too, which the linker is pointed at. X11's headers, which the
# library's X header includes, are the same files for every architecture
# (their packages are multi-arch); the cross compiler reads the installed
# ones after its own. SNOWRACE_MULTIARCH and SNOWRACE_DEB_ARCH come from the
# toolchain file; SNOWRACE_TARGET_ROOT, where the headers are unpacked, is
# handed on to the hardened sub-build, so that it fetches nothing again.
set(allegro_library /usr/lib/${SNOWRACE_MULTIARCH}/liballeg.so.4.4)
if(NOT SNOWRACE_MULTIARCH OR NOT SNOWRACE_DEB_ARCH)
  message(FATAL_ERROR "cross build without SNOWRACE_MULTIARCH and SNOWRACE_DEB_ARCH: use a toolchain file of cmake/cross")
endif()
if(NOT EXISTS ${allegro_library})
  message(FATAL_ERROR "${allegro_library} is missing: Debian's liballegro4.4:${SNOWRACE_DEB_ARCH} is not installed")
endif()
set(SNOWRACE_TARGET_ROOT ${CMAKE_BINARY_DIR}/target-headers CACHE PATH "Where the target's Allegro headers are unpacked")
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/target_headers.sh ${SNOWRACE_DEB_ARCH} ${SNOWRACE_TARGET_ROOT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the target's Allegro headers (liballegro4-dev:${SNOWRACE_DEB_ARCH}) could not be unpacked")
endif()
add_library(PkgConfig::ALLEGRO SHARED IMPORTED)
set_target_properties(PkgConfig::ALLEGRO PROPERTIES
  IMPORTED_LOCATION ${allegro_library}
  INTERFACE_INCLUDE_DIRECTORIES ${SNOWRACE_TARGET_ROOT}/root/usr/include
  INTERFACE_LINK_OPTIONS "-Wl,-rpath-link,/usr/lib/${SNOWRACE_MULTIARCH}")
# The target's Xlib, which the game calls beside the library (libx11-6:ARCH,
# which the library's package needs).
add_library(X11::X11 SHARED IMPORTED)
set_target_properties(X11::X11 PROPERTIES IMPORTED_LOCATION /usr/lib/${SNOWRACE_MULTIARCH}/libX11.so.6)
# The target's mode switching extension library (libxxf86vm1:ARCH, which the
# library's package needs too); its header is the same for every
# architecture.
add_library(X11::Xxf86vm SHARED IMPORTED)
set_target_properties(X11::Xxf86vm PROPERTIES IMPORTED_LOCATION /usr/lib/${SNOWRACE_MULTIARCH}/libXxf86vm.so.1)
