# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of it: the program, its data, and what the desktop
# needs to list and show it. Tools, tests, benchmarks and the replay runner
# are not installed.

# The studio has no web address of its own yet. The metainfo's id is the
# reverse of a placeholder in the reserved .example domain. The home page is
# to be set when the project is published: until then it is empty, and the
# package has no Homepage field and the metainfo names no home page and no
# screenshots (docs/, published under the home page), so that a player sees
# no link that leads nowhere. The maintainer's address is written once, in
# debian/control's Maintainer field (a placeholder too, to be set there).
set(SNOWRACE_APP_ID "example.snowrace.snowrace" CACHE STRING "AppStream id (reverse domain name)")
set(SNOWRACE_HOMEPAGE "" CACHE STRING "Home page, once published; docs/ is published under it")
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/control maintainer_field REGEX "^Maintainer: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Maintainer: " "" maintainer_field "${maintainer_field}")
if(NOT maintainer_field)
  message(FATAL_ERROR "${CMAKE_SOURCE_DIR}/debian/control has no Maintainer field")
endif()
set(SNOWRACE_MAINTAINER "${maintainer_field}" CACHE STRING "Package maintainer")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/debian/control)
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
# The day this version was released (the commit's), for the metainfo, the
# manual page and the package's changelog.
include(${CMAKE_CURRENT_LIST_DIR}/release_date.cmake)

set(DESKTOP_SOURCE ${CMAKE_SOURCE_DIR}/desktop)
set(DESKTOP_BINARY ${CMAKE_BINARY_DIR}/desktop)
set(CPACK_PACKAGE_CONTACT "${SNOWRACE_MAINTAINER}")
configure_file(${DESKTOP_SOURCE}/snowrace.metainfo.xml.in ${DESKTOP_BINARY}/${SNOWRACE_APP_ID}.metainfo.xml @ONLY)
configure_file(${DESKTOP_SOURCE}/snowrace.6.in ${DESKTOP_BINARY}/snowrace.6 @ONLY)
configure_file(${DESKTOP_SOURCE}/changelog.in ${DESKTOP_BINARY}/changelog @ONLY)
# Debian keeps manual pages and changelogs compressed, without a time stamp
# in the gzip header so that every build makes the same bytes.
foreach(file snowrace.6 changelog)
  add_custom_command(OUTPUT ${DESKTOP_BINARY}/${file}.gz
                     COMMAND gzip -9nkf ${DESKTOP_BINARY}/${file}
                     DEPENDS ${DESKTOP_BINARY}/${file})
endforeach()
add_custom_target(desktop_files ALL DEPENDS ${DESKTOP_BINARY}/snowrace.6.gz ${DESKTOP_BINARY}/changelog.gz)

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
  # What lintian says of the fortified program, and why, for this build only.
  install(FILES ${DESKTOP_SOURCE}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME snowrace)
else()
  if(SNOWRACE_HARDENED_PROGRAM)
    message(STATUS "dpkg-buildflags not found: the installed program is this build's")
  endif()
  install(TARGETS snowrace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${ART_SHEET} DESTINATION ${SNOWRACE_DATADIR}/gfx)
install(FILES ${ART_SAMPLES} DESTINATION ${SNOWRACE_DATADIR}/sfx)
install(FILES ${DESKTOP_SOURCE}/snowrace.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${ART_ICONS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${DESKTOP_BINARY}/${SNOWRACE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DESKTOP_BINARY}/snowrace.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${DESKTOP_SOURCE}/copyright ${DESKTOP_BINARY}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package: installed under /usr, its library dependencies worked out by
# dpkg-shlibdeps against the libraries of the package's architecture (for
# another architecture the target's installed multiarch packages, which
# dpkg-shlibdeps finds by the program's ELF class and machine).
# lintian --pedantic --display-info reports no tag but the one overridden,
# with its reason, in desktop/lintian-overrides. Without the hardened
# build, cpack strips this build's program. The same commit makes the same
# bytes: cpack takes the archives' times from SOURCE_DATE_EPOCH (which
# scripts/deb.sh and the package test set from the commit), and once cpack
# has made the package, deb_finish.sh gives it dpkg's Installed-Size,
# which does not hang on the file system it was staged on, and Debian's
# modes, which do not hang on the umask.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_NAME snowrace)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "race a friend up a snow-filled shaft, at one screen")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two climbers race up a shaft filled at random with snow, bedrock, ledges,
boulders, stones and ice. Shovel snow out of your way, carry it and drop it
to build steps, push blocks aside and jump. Loose blocks fall and roll and
knock down anyone they touch. The first to reach the top wins the round.
.
Two players share one screen: one with a joystick or gamepad, the other
with the keyboard.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SNOWRACE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(SNOWRACE_DEB_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SNOWRACE_DEB_ARCH})
endif()
set(finish_script ${CMAKE_BINARY_DIR}/deb_finish.cmake)
file(WRITE ${finish_script}
     "foreach(package \${CPACK_PACKAGE_FILES})
  execute_process(COMMAND bash [[${CMAKE_CURRENT_LIST_DIR}/deb_finish.sh]] \${package} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"deb_finish.sh \${package} failed\")
  endif()
endforeach()
")
set(CPACK_POST_BUILD_SCRIPTS ${finish_script})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
