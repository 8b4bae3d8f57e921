# Allegro for the Windows build, under the name that pkg-config's module gives
# it in a native build: the static core library that scripts/windows/allegro.sh
# builds (SNOWRACE_ALLEGRO_PREFIX holds its lib/ and include/), with the
# Windows libraries its DirectX port calls. Everything is linked statically.
set(SNOWRACE_ALLEGRO_PREFIX "" CACHE PATH "The Windows build's Allegro (lib/liballeg.a, include/)")
set(allegro_library ${SNOWRACE_ALLEGRO_PREFIX}/lib/liballeg.a)
if(NOT SNOWRACE_ALLEGRO_PREFIX OR NOT EXISTS ${allegro_library})
  message(FATAL_ERROR "${allegro_library} is missing: bash scripts/windows.sh builds the library first")
endif()
add_library(PkgConfig::ALLEGRO STATIC IMPORTED)
set_target_properties(PkgConfig::ALLEGRO PROPERTIES
  IMPORTED_LOCATION ${allegro_library}
  INTERFACE_INCLUDE_DIRECTORIES ${SNOWRACE_ALLEGRO_PREFIX}/include
  INTERFACE_COMPILE_DEFINITIONS ALLEGRO_STATICLINK
  INTERFACE_LINK_LIBRARIES "kernel32;user32;gdi32;comdlg32;ole32;dinput;ddraw;dxguid;winmm;dsound")
# No DLL of the C or C++ runtime (nor any other) beside the program.
add_link_options(-static)
