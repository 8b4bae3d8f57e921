# What `cmake --install` puts under the prefix, which the Debian package
# (debian/, built by scripts/debian.sh) is made of: the program, its data,
# and what the desktop needs to list and show it. Tools, tests, benchmarks
# and the replay runner are not installed.

# The studio has no web address of its own yet. The metainfo's id is the
# reverse of a placeholder in the reserved .example domain. The home page is
# to be set when the project is published: until then it is empty, and the
# package has no Homepage field and the metainfo names no home page and no
# screenshots (docs/, published under the home page), so that a player sees
# no link that leads nowhere. The maintainer's address is written once, in
# debian/control's Maintainer field (a placeholder too, to be set there).
set(SNOWRACE_APP_ID "example.snowrace.snowrace" CACHE STRING "AppStream id (reverse domain name)")
set(SNOWRACE_HOMEPAGE "" CACHE STRING "Home page, once published; docs/ is published under it")
include(${CMAKE_CURRENT_LIST_DIR}/package_fields.cmake)
# The metainfo's links, with a home page only.
set(SNOWRACE_METAINFO_LINKS "")
if(SNOWRACE_HOMEPAGE)
  string(CONCAT SNOWRACE_METAINFO_LINKS
         "  <url type=\"homepage\">${SNOWRACE_HOMEPAGE}</url>\n"
         "  <screenshots>\n"
         "    <screenshot type=\"default\">\n"
         "      <caption>The title screen</caption>\n"
         "      <image>${SNOWRACE_HOMEPAGE}/docs/title.png</image>\n"
         "    </screenshot>\n"
         "    <screenshot>\n"
         "      <caption>A round in play</caption>\n"
         "      <image>${SNOWRACE_HOMEPAGE}/docs/play.png</image>\n"
         "    </screenshot>\n"
         "  </screenshots>")
endif()
# The day this version was released (the commit's), for the metainfo and
# the manual page.
include(${CMAKE_CURRENT_LIST_DIR}/release_date.cmake)

set(DESKTOP_SOURCE ${CMAKE_SOURCE_DIR}/desktop)
set(DESKTOP_BINARY ${CMAKE_BINARY_DIR}/desktop)
configure_file(${DESKTOP_SOURCE}/snowrace.metainfo.xml.in ${DESKTOP_BINARY}/${SNOWRACE_APP_ID}.metainfo.xml @ONLY)
configure_file(${DESKTOP_SOURCE}/snowrace.6.in ${DESKTOP_BINARY}/snowrace.6 @ONLY)
configure_file(${DESKTOP_SOURCE}/snowrace.desktop.in ${DESKTOP_BINARY}/snowrace.desktop @ONLY)
# Debian keeps manual pages compressed, without a time stamp in the gzip
# header so that every build makes the same bytes.
add_custom_command(OUTPUT ${DESKTOP_BINARY}/snowrace.6.gz
                   COMMAND gzip -9nkf ${DESKTOP_BINARY}/snowrace.6
                   DEPENDS ${DESKTOP_BINARY}/snowrace.6)
add_custom_target(desktop_files ALL DEPENDS ${DESKTOP_BINARY}/snowrace.6.gz)

include(${CMAKE_CURRENT_LIST_DIR}/sound_files.cmake)
# The package's architecture: the toolchain file's for a build for another
# one (cmake/cross), else dpkg's.
if(NOT SNOWRACE_DEB_ARCH)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE SNOWRACE_DEB_ARCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT SNOWRACE_DEB_ARCH)
    set(SNOWRACE_DEB_ARCH "")
    message(STATUS "dpkg --print-architecture failed: the package has CPack's default architecture")
  endif()
endif()
# The installed program is built apart, in build/hardened, from the same
# tree with the flags that dpkg-buildflags gives a Debian package of the
# package's architecture (DEB_HOST_ARCH) with every hardening feature on:
# fortified functions, the strong stack protector, format-security, PIE,
# -z relro -z now. The file-prefix map that dpkg-buildflags would add (the
# folder it runs in, written into its flags string, which a folder's name
# with a space breaks) is left out of its flags and given to the sub-build
# as maps of its own (SNOWRACE_FILE_PREFIX_MAPS, one argument each): the
# source folder to ".", the sub-build's own folder to "hardened", and a
# cross build's unpacked target headers to /usr where the target has them,
# so that what the compiler writes of them, and the build id computed over
# it, are the same whatever and wherever the build folder is. dpkg of
# Debian 12 knows no stack-clash or branch-protection feature yet (later
# versions give them under hardening=+all); where its flags lack them, the
# flags those versions give are added when the compiler takes them:
# -fstack-clash-protection, and for
# branch protection -fcf-protection on x86 and -mbranch-protection=standard
# on arm64 (32-bit ARM has neither). The sub-build's own -ffp-contract=off
# and x86-32 SSE flags come after these on every command line, so the game
# plays the same. The build type is None, as a Debian package's: its -O2 -g
# are dpkg-buildflags'. A build for another architecture hands its
# toolchain file and the target's unpacked headers on; the toolchain files
# set no linker flags of their own, which dpkg-buildflags' would replace.
# Then the program is stripped and loses its .comment and .note sections as
# Debian's packages do; the other notes stay (the build id, which Debian's
# debug symbols are found by, the ABI tag, and the property note that
# carries the control-flow protection mark where the linker can set it).
# Its replay runner is built beside it, so that the recorded replays check
# the flags (replay.hardened.NAME).
option(SNOWRACE_HARDENED_PROGRAM "Install a program built apart with dpkg-buildflags' hardening flags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(SNOWRACE_HARDENED_PROGRAM AND DPKG_BUILDFLAGS)
  set(SNOWRACE_HARDENED_DIR ${CMAKE_BINARY_DIR}/hardened)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
                            DEB_HOST_ARCH=${SNOWRACE_DEB_ARCH} ${DPKG_BUILDFLAGS} --get ${kind}
                    RESULT_VARIABLE status
                    OUTPUT_VARIABLE DEB_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${DPKG_BUILDFLAGS} --get ${kind} failed: ${status}")
    endif()
  endforeach()
  set(hardened_prefix_maps "${CMAKE_SOURCE_DIR}=." "${SNOWRACE_HARDENED_DIR}=hardened")
  if(CMAKE_CROSSCOMPILING)
    list(APPEND hardened_prefix_maps "${SNOWRACE_TARGET_ROOT}/root/usr=/usr")
  endif()
  # The list goes to the sub-build's command line with | between its items.
  list(JOIN hardened_prefix_maps "|" hardened_prefix_maps)
  include(CheckCXXCompilerFlag)
  set(protection_flags -fstack-clash-protection)
  if(SNOWRACE_DEB_ARCH MATCHES "^(amd64|i386)$")
    list(APPEND protection_flags -fcf-protection)
  elseif(SNOWRACE_DEB_ARCH STREQUAL "arm64")
    list(APPEND protection_flags -mbranch-protection=standard)
  endif()
  foreach(flag ${protection_flags})
    string(MAKE_C_IDENTIFIER "SNOWRACE_HAS${flag}" has_flag)
    if(NOT " ${DEB_CXXFLAGS} " MATCHES " ${flag}[= ]")
      check_cxx_compiler_flag(${flag} ${has_flag})
      if(${has_flag})
        string(APPEND DEB_CXXFLAGS " ${flag}")
      endif()
    endif()
  endforeach()
  message(STATUS "The installed program's flags: ${DEB_CPPFLAGS} ${DEB_CXXFLAGS}; linked with ${DEB_LDFLAGS}; \
its folders mapped: ${hardened_prefix_maps}")

  include(ExternalProject)
  set(hardened_cross_args "")
  if(CMAKE_CROSSCOMPILING)
    set(hardened_cross_args -DCMAKE_TOOLCHAIN_FILE:FILEPATH=${CMAKE_TOOLCHAIN_FILE}
                            -DSNOWRACE_TARGET_ROOT:PATH=${SNOWRACE_TARGET_ROOT})
  endif()
  if(CMAKE_GENERATOR MATCHES "Make")
    set(hardened_build "$(MAKE)" snowrace replay)   # shares the outer make's jobs
  else()
    set(hardened_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target snowrace replay)
  endif()
  ExternalProject_Add(snowrace_hardened
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${SNOWRACE_HARDENED_DIR}
    LIST_SEPARATOR |
    CMAKE_ARGS ${hardened_cross_args} "-DSNOWRACE_FILE_PREFIX_MAPS:STRING=${hardened_prefix_maps}" -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DCMAKE_BUILD_TYPE=None
               "-DCMAKE_CXX_FLAGS=${DEB_CPPFLAGS} ${DEB_CXXFLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${DEB_LDFLAGS}"
               -DCMAKE_INSTALL_PREFIX:PATH=${CMAKE_INSTALL_PREFIX} -DCMAKE_INSTALL_BINDIR:PATH=${CMAKE_INSTALL_BINDIR}
               -DCMAKE_INSTALL_DATADIR:PATH=${CMAKE_INSTALL_DATADIR} -DSNOWRACE_HARDENED_PROGRAM=OFF
               -DSNOWRACE_TESTS=OFF -DSNOWRACE_BENCH=OFF -DSNOWRACE_TOOLS=OFF -DSNOWRACE_WERROR=${SNOWRACE_WERROR}
    BUILD_COMMAND ${hardened_build}
          COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
                  -o <BINARY_DIR>/snowrace.stripped.tmp <BINARY_DIR>/snowrace
          COMMAND ${CMAKE_COMMAND} -E rename <BINARY_DIR>/snowrace.stripped.tmp <BINARY_DIR>/snowrace.stripped
    BUILD_ALWAYS TRUE
    INSTALL_COMMAND "")
  install(PROGRAMS ${SNOWRACE_HARDENED_DIR}/snowrace.stripped DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME snowrace)
else()
  if(SNOWRACE_HARDENED_PROGRAM)
    message(STATUS "dpkg-buildflags not found: the installed program is this build's")
  endif()
  install(TARGETS snowrace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${ART_SHEET} DESTINATION ${SNOWRACE_DATADIR}/gfx)
install(FILES ${ART_SAMPLES} DESTINATION ${SNOWRACE_DATADIR}/sfx)
install(FILES ${DESKTOP_BINARY}/snowrace.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${ART_ICONS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${DESKTOP_BINARY}/${SNOWRACE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DESKTOP_BINARY}/snowrace.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
