# The Windows program: a GUI program (no console window opens), with the
# game's icon and version information linked in as resources. The icon is
# packed from the art tool's desktop icons.
enable_language(RC)
set_target_properties(snowrace PROPERTIES WIN32_EXECUTABLE TRUE)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SNOWRACE_ICO ${CMAKE_BINARY_DIR}/snowrace.ico)
set(icon_pictures "")
foreach(size 256 128 64 48 32)
  list(APPEND icon_pictures ${CMAKE_SOURCE_DIR}/desktop/icons/hicolor/${size}x${size}/apps/snowrace.png)
endforeach()
add_custom_command(OUTPUT ${SNOWRACE_ICO}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/windows/make_ico.py ${SNOWRACE_ICO} ${icon_pictures}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/windows/make_ico.py ${icon_pictures})
# The resource's numeric version: the project version's four numbers, the
# missing ones 0.
set(SNOWRACE_VERSION_NUMBERS "")
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND SNOWRACE_VERSION_NUMBERS 0)
  else()
    list(APPEND SNOWRACE_VERSION_NUMBERS ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN SNOWRACE_VERSION_NUMBERS "," SNOWRACE_VERSION_NUMBERS)
configure_file(${CMAKE_CURRENT_LIST_DIR}/snowrace.rc.in ${CMAKE_BINARY_DIR}/snowrace.rc @ONLY)
target_sources(snowrace PRIVATE ${CMAKE_BINARY_DIR}/snowrace.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/snowrace.rc PROPERTIES OBJECT_DEPENDS ${SNOWRACE_ICO})
