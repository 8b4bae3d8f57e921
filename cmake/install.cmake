# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of it: the program, its data, and what the desktop
# needs to list and show it. Tools, tests, benchmarks and the replay runner
# are not installed.

# The studio has no web address of its own yet: these name a placeholder in
# the reserved .example domain, for the metainfo's id, home page and
# screenshots (docs/ published under the home page) and the package's
# maintainer.
set(SNOWRACE_APP_ID "example.snowrace.snowrace" CACHE STRING "AppStream id (reverse domain name)")
set(SNOWRACE_HOMEPAGE "https://snowrace.example" CACHE STRING "Home page; docs/ is published under it")
set(SNOWRACE_MAINTAINER "Snow Race developers <maintainers@snowrace.example>" CACHE STRING "Package maintainer")
# The day this version was released, for the metainfo, the manual page and
# the package's changelog.
set(SNOWRACE_RELEASE_DATE 2026-12-18)

set(DESKTOP_SOURCE ${CMAKE_SOURCE_DIR}/desktop)
set(DESKTOP_BINARY ${CMAKE_BINARY_DIR}/desktop)
set(CPACK_PACKAGE_CONTACT "${SNOWRACE_MAINTAINER}")
execute_process(COMMAND env LC_ALL=C date -u -R -d "${SNOWRACE_RELEASE_DATE}"
                OUTPUT_VARIABLE SNOWRACE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT SNOWRACE_RELEASE_DATE_RFC2822)
  message(FATAL_ERROR "date could not read the release date ${SNOWRACE_RELEASE_DATE}")
endif()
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

set(SAMPLES jump quake shovel sn_ice_drop sn_snow_drop sn_roll sn_rock)
list(TRANSFORM SAMPLES PREPEND ${CMAKE_SOURCE_DIR}/sfx/)
list(TRANSFORM SAMPLES APPEND .wav)
install(TARGETS snowrace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/gfx/gfx.bmp DESTINATION ${SNOWRACE_DATADIR}/gfx)
install(FILES ${SAMPLES} DESTINATION ${SNOWRACE_DATADIR}/sfx)
install(FILES ${DESKTOP_SOURCE}/snowrace.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${DESKTOP_SOURCE}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${DESKTOP_BINARY}/${SNOWRACE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DESKTOP_BINARY}/snowrace.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${DESKTOP_SOURCE}/copyright ${DESKTOP_BINARY}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package: installed under /usr, the program stripped, its library
# dependencies worked out by dpkg-shlibdeps. lintian reports no error and no
# warning; it still notes, as information only, the compiler's .comment
# section that cpack's strip keeps, and that the program is built without
# the distribution's hardening flags (bind-now, fortified functions), which
# this build does not set.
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
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
