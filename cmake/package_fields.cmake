# What the game's files say of it, read from the one place it is written,
# the package's description in debian/control: SNOWRACE_SUMMARY, the first
# line of its Description with a capital, is the metainfo's summary, the
# menu entry's comment and the Windows installer's description.
set(control_file ${CMAKE_SOURCE_DIR}/debian/control)
file(STRINGS ${control_file} description_field REGEX "^Description: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Description: " "" description_field "${description_field}")
if(NOT description_field)
  message(FATAL_ERROR "${control_file} has no Description field")
endif()
string(SUBSTRING "${description_field}" 0 1 first_letter)
string(SUBSTRING "${description_field}" 1 -1 rest)
string(TOUPPER "${first_letter}" first_letter)
set(SNOWRACE_SUMMARY "${first_letter}${rest}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${control_file})
