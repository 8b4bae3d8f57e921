# What a Windows player downloads, made by cpack from the install tree: the
# program with gfx/, sfx/, the licence and a read-me beside it, as a zip
# (snowrace-VERSION-win64.zip) and as an installer made by NSIS
# (snowrace-VERSION-win64-setup.exe) that installs into Program Files, adds a
# Start menu entry and an entry in Apps and Features with its uninstaller.
# scripts/windows.sh runs cpack and puts both in build-windows/dist/.

include(${CMAKE_CURRENT_LIST_DIR}/sound_files.cmake)
# The texts a Windows player opens with Notepad: Windows line endings.
set(WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/windows-texts)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt.in ${WINDOWS_TEXTS}/README.txt @ONLY NEWLINE_STYLE CRLF)
# @ONLY, as the licence holds no @VARIABLE@: it is copied as it is.
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${WINDOWS_TEXTS}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

install(TARGETS snowrace RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/gfx/gfx.bmp DESTINATION gfx)
install(FILES ${SAMPLES} DESTINATION sfx)
install(DIRECTORY ${WINDOWS_TEXTS}/ DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME snowrace)
set(CPACK_PACKAGE_VENDOR "The Snow Race developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Race a friend up a snow-filled shaft, at one screen")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Snow Race")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Snow Race")
# The Start menu entry: the program, named as the player knows it.
set(CPACK_PACKAGE_EXECUTABLES snowrace "Snow Race")
# The program is installed at the top of the install folder, not in bin/,
# where the generator points the Start menu entry unless told otherwise.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_RESOURCE_FILE_LICENSE ${WINDOWS_TEXTS}/LICENSE.txt)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Snow Race")
set(CPACK_NSIS_PACKAGE_NAME "Snow Race")
set(CPACK_NSIS_MUI_ICON ${SNOWRACE_ICO})
set(CPACK_NSIS_MUI_UNIICON ${SNOWRACE_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME snowrace.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# A 64-bit installer for the 64-bit program: it writes the native registry
# view and Program Files, and runs under Wine's 64-bit loader alone.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_URL_INFO_ABOUT "${SNOWRACE_HOMEPAGE}")
# The two files' names differ only past the version: the generator picks its own.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows/package_names.cmake)
include(CPack)
