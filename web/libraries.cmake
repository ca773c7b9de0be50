# The browser build's libraries: imported targets under the names the desktop build finds, over
# the folder scripts/web-libs built (PASEO_WEB_LIBS).
if(NOT PASEO_WEB_LIBS OR NOT EXISTS "${PASEO_WEB_LIBS}/.complete")
  message(FATAL_ERROR "PASEO_WEB_LIBS must name a folder scripts/web-libs built; run `make web`")
endif()
set(_libs "${PASEO_WEB_LIBS}")
function(paseo_web_library name archive)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${_libs}/lib/${archive}"
                        INTERFACE_INCLUDE_DIRECTORIES "${_libs}/include;${ARGN}")
endfunction()
paseo_web_library(ZLIB::ZLIB libz.a)
paseo_web_library(PNG::PNG libpng16.a)
set_target_properties(PNG::PNG PROPERTIES INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
paseo_web_library(JPEG::JPEG libjpeg.a)
paseo_web_library(libjpeg-turbo::turbojpeg libturbojpeg.a)
paseo_web_library(SQLite::SQLite3 libsqlite3.a)
paseo_web_library(simdjson::simdjson libsimdjson.a)
paseo_web_library(PkgConfig::SODIUM libsodium.a)
paseo_web_library(Freetype::Freetype libfreetype.a "${_libs}/include/freetype2")
# SDL's headers first, so that emcc's own old SDL1 headers never stand in for a missing one.
paseo_web_library(SDL2::SDL2 libSDL2.a "${_libs}/include/SDL2")
paseo_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${_libs}/include/SDL2")
set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES
                      INTERFACE_LINK_LIBRARIES "SDL2::SDL2;Freetype::Freetype")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# libc++ 13 lacks a few C++20 pieces the tree uses; web/compat supplies them, found before the
# library's own headers.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
# fast_float (header-only, Debian's) without the rest of the machine's /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/header-only)
file(CREATE_LINK /usr/include/fast_float ${CMAKE_BINARY_DIR}/header-only/fast_float SYMBOLIC)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/header-only)
# Size over the last few per cent of speed: the page downloads the program.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# Threads (the reply reader, the stores' writers, the tile loader) are pthreads over workers,
# started before main so none waits for the page's event loop; exceptions are C++'s own.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
