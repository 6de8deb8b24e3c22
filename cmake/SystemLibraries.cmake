# The compiled libraries the game links, one target each whatever the system:
#   morvane::sdl       SDL2, SDL2_image, SDL2_mixer and SDL2_ttf (and fontconfig on Linux)
#   morvane::sdlmain   the Windows entry that hands main() its arguments in UTF-8 (SDL2main);
#                      nothing elsewhere
#   morvane::zstd      zstd
# Linux: the build machine's Debian packages through pkg-config. Windows: the static
# libraries scripts/deps --windows cross-builds, through their own package files. The
# browser: those scripts/cross-libs web builds (web/Build.cmake).
if(WIN32)
  find_package(SDL2 CONFIG REQUIRED)
  find_package(SDL2_image CONFIG REQUIRED)
  find_package(SDL2_mixer CONFIG REQUIRED)
  find_package(SDL2_ttf CONFIG REQUIRED)
  find_package(zstd CONFIG REQUIRED)
  add_library(morvane::sdl INTERFACE IMPORTED)
  target_link_libraries(morvane::sdl INTERFACE SDL2_image::SDL2_image-static
    SDL2_mixer::SDL2_mixer-static SDL2_ttf::SDL2_ttf-static SDL2::SDL2-static)
  add_library(morvane::sdlmain INTERFACE IMPORTED)
  target_link_libraries(morvane::sdlmain INTERFACE SDL2::SDL2main)
  add_library(morvane::zstd INTERFACE IMPORTED)
  target_link_libraries(morvane::zstd INTERFACE zstd::libzstd_static)
elseif(EMSCRIPTEN)
  # The targets web/Build.cmake made of what scripts/cross-libs web built.
  add_library(morvane::sdl INTERFACE IMPORTED)
  target_link_libraries(morvane::sdl INTERFACE PkgConfig::SDL2)
  add_library(morvane::sdlmain INTERFACE IMPORTED)
  add_library(morvane::zstd INTERFACE IMPORTED)
  target_link_libraries(morvane::zstd INTERFACE PkgConfig::ZSTD)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer SDL2_ttf fontconfig)
  pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
  add_library(morvane::sdl INTERFACE IMPORTED)
  target_link_libraries(morvane::sdl INTERFACE PkgConfig::SDL2)
  add_library(morvane::sdlmain INTERFACE IMPORTED)
  add_library(morvane::zstd INTERFACE IMPORTED)
  target_link_libraries(morvane::zstd INTERFACE PkgConfig::ZSTD)
endif()
