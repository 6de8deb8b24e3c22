# The libraries of the web build, made by scripts/cross-libs web from Debian's source packages
# into MORVANE_WEB_DEPS. PkgConfig::SDL2 stands for the same set the desktop build finds
# with pkg-config (SDL2, image, mixer, ttf), so that a target written for the desktop
# links here unchanged; fontconfig has no part in the browser (the font is opened by path).
set(MORVANE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/deps/web/prefix" CACHE PATH
    "Where scripts/cross-libs web installed the web build's libraries")
foreach(lib SDL2_ttf freetype SDL2_mixer SDL2_image SDL2 zstd)
  if(NOT EXISTS "${MORVANE_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "${MORVANE_WEB_DEPS}/lib/lib${lib}.a is missing: run scripts/cross-libs web")
  endif()
endforeach()

add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::SDL2 INTERFACE
  "${MORVANE_WEB_DEPS}/include/SDL2" "${MORVANE_WEB_DEPS}/include")
# Static libraries: each before what it uses.
target_link_libraries(PkgConfig::SDL2 INTERFACE
  "${MORVANE_WEB_DEPS}/lib/libSDL2_ttf.a" "${MORVANE_WEB_DEPS}/lib/libfreetype.a"
  "${MORVANE_WEB_DEPS}/lib/libSDL2_mixer.a" "${MORVANE_WEB_DEPS}/lib/libSDL2_image.a"
  "${MORVANE_WEB_DEPS}/lib/libSDL2.a")

add_library(PkgConfig::ZSTD INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::ZSTD INTERFACE "${MORVANE_WEB_DEPS}/include")
target_link_libraries(PkgConfig::ZSTD INTERFACE "${MORVANE_WEB_DEPS}/lib/libzstd.a")
