# Allegro for a cross build of the replay runner (cross_replay.sh), under the
# name that pkg-config's module gives it in a native build. Debian's
# liballegro4-dev cannot be installed for two architectures at once, so the
# headers are the installed amd64 ones (the same files as i386's; arm64's
# differ in one configure result, ALLEGRO_HAVE_SYS_IO_H, that no header uses)
# and the library is the target's liballeg.so.4.4 from Debian's multiarch
# liballegro4.4:ARCH. SNOWRACE_MULTIARCH comes from the toolchain file.
set(allegro_library /usr/lib/${SNOWRACE_MULTIARCH}/liballeg.so.4.4)
if(NOT SNOWRACE_MULTIARCH OR NOT EXISTS ${allegro_library})
  message(FATAL_ERROR "${allegro_library} is missing: Debian's liballegro4.4 for ${SNOWRACE_MULTIARCH} is not installed")
endif()
if(NOT EXISTS /usr/include/allegro.h)
  message(FATAL_ERROR "/usr/include/allegro.h is missing: liballegro4-dev is not installed")
endif()
# Allegro's headers alone: the host's /usr/include also holds the host's C
# library, which must not stand in for the target's.
set(allegro_include ${CMAKE_BINARY_DIR}/allegro-include)
file(MAKE_DIRECTORY ${allegro_include})
file(CREATE_LINK /usr/include/allegro.h ${allegro_include}/allegro.h SYMBOLIC)
file(CREATE_LINK /usr/include/allegro ${allegro_include}/allegro SYMBOLIC)
add_library(PkgConfig::ALLEGRO SHARED IMPORTED)
set_target_properties(PkgConfig::ALLEGRO PROPERTIES
  IMPORTED_LOCATION ${allegro_library}
  INTERFACE_INCLUDE_DIRECTORIES ${allegro_include}
  # The linker finds the library's own dependencies (libX11 and the rest) there.
  INTERFACE_LINK_OPTIONS "-Wl,-rpath-link,/usr/lib/${SNOWRACE_MULTIARCH}")
# The target's Xlib, which the game calls beside the library (libx11-6:ARCH,
# which the library's package needs).
add_library(X11::X11 SHARED IMPORTED)
set_target_properties(X11::X11 PROPERTIES IMPORTED_LOCATION /usr/lib/${SNOWRACE_MULTIARCH}/libX11.so.6)
