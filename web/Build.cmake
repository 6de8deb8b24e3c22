# How the web build compiles, and the libraries it links, made by scripts/cross-libs web
# from Debian's source packages into MORVANE_WEB_DEPS. The targets stand for the same
# sets the desktop build finds with pkg-config (PkgConfig::SDL2: SDL2, image, mixer, ttf;
# PkgConfig::ZSTD), so that a target written for the desktop links here unchanged;
# fontconfig has no part in the browser (the face is opened by path).
set(MORVANE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/deps/web/prefix" CACHE PATH
    "Where scripts/cross-libs web installed the web build's libraries")
set(MORVANE_WEB_OPT "-O2" CACHE STRING "Optimisation of the web programs (-O2 or -Os)")
foreach(lib SDL2_ttf freetype SDL2_mixer SDL2_image SDL2 zstd)
  if(NOT EXISTS "${MORVANE_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "${MORVANE_WEB_DEPS}/lib/lib${lib}.a is missing: run scripts/cross-libs web")
  endif()
endforeach()
if(NOT EXISTS "${MORVANE_WEB_DEPS}/share/cmake/CLI11")
  message(FATAL_ERROR "${MORVANE_WEB_DEPS} lacks the header-only libraries: run scripts/cross-libs web")
endif()

# The header-only libraries are the build machine's, copied into the prefix.
list(APPEND CMAKE_FIND_ROOT_PATH "${MORVANE_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${MORVANE_WEB_DEPS}")

# The game's errors are exceptions, which emscripten leaves out by default. The frame
# scaler's SSE2 runs as the browser's 128-bit SIMD.
set(CMAKE_CXX_FLAGS_RELEASE "${MORVANE_WEB_OPT} -DNDEBUG")
add_compile_options(-fexceptions -msimd128 -msse2)
add_link_options(-fexceptions)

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
