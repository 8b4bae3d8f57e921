# What a Windows player downloads, made by cpack from the install tree: the
# program with gfx/, sfx/, the licence and a read-me beside it, as a zip
# (snowrace-VERSION-win64.zip) and as an installer made by NSIS
# (snowrace-VERSION-win64-setup.exe) that installs into Program Files, adds a
# Start menu entry and an entry in Apps and Features with its uninstaller,
# and offers on its last page to start the game; the uninstaller leaves
# nothing of it behind, in the files or the registry.
# scripts/windows.sh makes both and puts them in build-windows/dist/: the
# installer with cpack, the zip from the install tree with
# cmake/sorted_zip.py, so that the same tree gives the same bytes whatever
# the file system's order and the files' times (cpack's zip follows both).

include(${CMAKE_CURRENT_LIST_DIR}/sound_files.cmake)
# The texts a Windows player opens with Notepad: Windows line endings.
set(WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/windows-texts)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt.in ${WINDOWS_TEXTS}/README.txt @ONLY NEWLINE_STYLE CRLF)
# @ONLY, as the licence holds no @VARIABLE@: it is copied as it is.
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${WINDOWS_TEXTS}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

install(TARGETS snowrace RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/gfx/gfx.bmp DESTINATION gfx)
install(FILES ${SAMPLES} DESTINATION sfx)
install(FILES ${WINDOWS_TEXTS}/README.txt ${WINDOWS_TEXTS}/LICENSE.txt DESTINATION .)

# The installed files, as the rules above place them, in sorted order: the
# installer copies them and its uninstaller deletes them in this order, so
# the installer's bytes do not follow the file system's order (cpack's own
# lists and makensis' File /r do). windows.sh checks the install tree
# against it.
set(WINDOWS_INSTALLED_FILES snowrace.exe gfx/gfx.bmp README.txt LICENSE.txt)
foreach(sample ${SAMPLES})
  get_filename_component(sample_name ${sample} NAME)
  list(APPEND WINDOWS_INSTALLED_FILES sfx/${sample_name})
endforeach()
list(SORT WINDOWS_INSTALLED_FILES)
list(JOIN WINDOWS_INSTALLED_FILES "\n" installed_lines)
file(WRITE ${CMAKE_BINARY_DIR}/windows-installed-files.txt "${installed_lines}\n")
set(install_commands "")
set(delete_commands "")
set(folders "")
set(current_folder "")
foreach(file ${WINDOWS_INSTALLED_FILES})
  get_filename_component(folder "${file}" DIRECTORY)
  string(REPLACE "/" "\\" windows_file "${file}")
  string(REPLACE "/" "\\" windows_folder "${folder}")
  if(NOT folder STREQUAL current_folder)
    if(folder)
      string(APPEND install_commands "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
      list(APPEND folders "${windows_folder}")
    else()
      string(APPEND install_commands "  SetOutPath \"$INSTDIR\"\n")
    endif()
    set(current_folder "${folder}")
  endif()
  string(APPEND install_commands "  File \"\${INST_DIR}\\${windows_file}\"\n")
  string(APPEND delete_commands "  Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
# The shortcuts that follow take the output folder as their working folder.
string(APPEND install_commands "  SetOutPath \"$INSTDIR\"")
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder ${folders})
  string(APPEND delete_commands "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
# CPackConfig.cmake keeps these lists' quotes, backslashes and ${INST_DIR}
# as they are.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_SNOWRACE_NSIS_INSTALL_FILES "${install_commands}")
set(CPACK_SNOWRACE_NSIS_DELETE_FILES "${delete_commands}")

# The finish page offers to start the game, ticked; a silent install (/S)
# shows no pages and starts nothing. The game reads gfx/ and sfx/ from its
# working folder, so it is started in the install folder, named here rather
# than left to whatever output folder the last section set.
set(finish_page_run [=[
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartGame
Function StartGame
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\snowrace.exe"'
FunctionEnd]=])
# The uninstaller removes the product's key and then the vendor's, which
# the installer made for it; /ifempty keeps a vendor key that another of
# the vendor's programs still uses.
set(remove_product_key [=[  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"]=])
set(remove_vendor_key [=[  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@"]=])

# CMake's own installer template with these changes: the lists above
# instead of cpack's, no file times stored in the installer (SetDateSave
# off: installed files get the time of their installation), the finish
# page's start of the game and the vendor's key removed.
set(nsis_template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
file(READ ${nsis_template} template_text)
foreach(change
    "  SetCompressor @CPACK_NSIS_COMPRESSOR@|  SetCompressor @CPACK_NSIS_COMPRESSOR@\n  SetDateSave off"
    "  @CPACK_NSIS_FULL_INSTALL@|@CPACK_SNOWRACE_NSIS_INSTALL_FILES@"
    "@CPACK_NSIS_DELETE_FILES@\n@CPACK_NSIS_DELETE_DIRECTORIES@|@CPACK_SNOWRACE_NSIS_DELETE_FILES@"
    "@CPACK_NSIS_INSTALLER_MUI_FINISHPAGE_RUN_CODE@|${finish_page_run}"
    "${remove_product_key}\n|${remove_product_key}\n${remove_vendor_key}\n")
  string(REPLACE "|" ";" change "${change}")
  list(GET change 0 from)
  list(GET change 1 to)
  string(FIND "${template_text}" "${from}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${nsis_template} has no line \"${from}\": the installer cannot be made as described above")
  endif()
  string(REPLACE "${from}" "${to}" template_text "${template_text}")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/nsis-template/NSIS.template.in "${template_text}")
set(CPACK_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis-template)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME snowrace)
set(CPACK_PACKAGE_VENDOR "The Snow Race developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
include(${CMAKE_CURRENT_LIST_DIR}/package_fields.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${SNOWRACE_SUMMARY}")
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
