# SAMPLES: the paths of the game's samples, for the install rules of the
# Debian package (install.cmake) and of the Windows packages
# (windows_package.cmake). They are those of the game's sound table,
# SOUND_FILES in src/presentation/sound_bank.h: the bank's rows and the jump
# and quake rows.
set(SOUND_TABLE ${CMAKE_SOURCE_DIR}/src/presentation/sound_bank.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SOUND_TABLE})
file(READ ${SOUND_TABLE} sound_table)
string(REGEX MATCH "SOUND_FILES\\[[A-Z_]+\\][ \t\n]*=[ \t\n]*{[^;]*}" sound_rows "${sound_table}")
string(REGEX MATCHALL "\"sfx/[^\"]+\"" SAMPLES "${sound_rows}")
list(TRANSFORM SAMPLES REPLACE "^\"(.*)\"$" "${CMAKE_SOURCE_DIR}/\\1")
list(LENGTH SAMPLES sample_count)
if(sample_count EQUAL 0)
  message(FATAL_ERROR "${SOUND_TABLE}: no \"sfx/...\" file in SOUND_FILES")
endif()
