# The installed pictures and sounds, made during the build from their text
# sources (tools/art, tools/sfx) by the art tool, tools/artgen: the sprite
# sheet ART_SHEET, the samples ART_SAMPLES (the paths of the sound table's
# SAMPLES, cmake/sound_files.cmake, in the build's folder), the desktop's
# icons under ART_ICONS and the window's icon, which the game's library
# compiles in from here. The copies committed under gfx/, sfx/ and desktop/
# are for running from a checkout; tests/tools/artgen_test.cpp holds them to
# the tool's output. A distribution builds what it ships from this, its
# preferred form.
#
# The tool runs on the build machine: in a build for another architecture
# (a toolchain file, or a Debian cross build) it is built apart, in
# build/artgen-host, by the build machine's compiler SNOWRACE_BUILD_CXX.
include(${CMAKE_CURRENT_LIST_DIR}/sound_files.cmake)
set(ART_DIR ${CMAKE_BINARY_DIR}/art)
set(ART_SHEET ${ART_DIR}/gfx/gfx.bmp)
set(ART_ICONS ${ART_DIR}/desktop/icons)
set(ART_SAMPLES ${SAMPLES})
list(TRANSFORM ART_SAMPLES REPLACE "^${CMAKE_SOURCE_DIR}/" "${ART_DIR}/")
file(GLOB ART_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/art/*.txt ${CMAKE_SOURCE_DIR}/tools/sfx/*.txt)

if(CMAKE_CROSSCOMPILING)
  set(SNOWRACE_BUILD_CXX c++ CACHE STRING "The build machine's C++ compiler, for the art tool of a cross build")
  # Its flags are given, never taken from CXXFLAGS and LDFLAGS: a
  # distribution's cross build exports the target's there
  # (-mbranch-protection=standard on arm64, unknown to the build machine's
  # compiler).
  set(SNOWRACE_BUILD_CXXFLAGS -O2 CACHE STRING "The build machine's compiler flags, for the art tool of a cross build")
  include(ExternalProject)
  ExternalProject_Add(artgen_host
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/artgen_host
    BINARY_DIR ${CMAKE_BINARY_DIR}/artgen-host
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${SNOWRACE_BUILD_CXX} -DARTGEN_SOURCE=${CMAKE_SOURCE_DIR}/tools/artgen.cpp
               "-DCMAKE_CXX_FLAGS=${SNOWRACE_BUILD_CXXFLAGS}" -DCMAKE_EXE_LINKER_FLAGS=
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/artgen-host/artgen
    INSTALL_COMMAND "")
  set(art_tool ${CMAKE_BINARY_DIR}/artgen-host/artgen)
  set(art_tool_target artgen_host)
else()
  # The tools' own artgen when they are built (tools/CMakeLists.txt, added
  # after this file: a target's name in a command is looked up at the end).
  if(NOT SNOWRACE_TOOLS)
    add_executable(artgen ${CMAKE_SOURCE_DIR}/tools/artgen.cpp)
  endif()
  set(art_tool artgen)
  set(art_tool_target artgen)
endif()

add_custom_command(OUTPUT ${ART_SHEET} ${ART_SAMPLES} ${ART_DIR}/desktop/snowrace.xpm
                   COMMAND ${art_tool} ${ART_DIR} ${CMAKE_SOURCE_DIR}/tools
                   DEPENDS ${art_tool_target} ${ART_SOURCES}
                   COMMENT "Making the pictures and sounds from tools/art and tools/sfx")
add_custom_target(art ALL DEPENDS ${ART_SHEET} ${ART_SAMPLES} ${ART_DIR}/desktop/snowrace.xpm)
# The window's icon: desktop/snowrace.xpm, found in the build's folder first.
target_include_directories(game BEFORE PRIVATE ${ART_DIR})
add_dependencies(game art)
