# morvane_probe: the same small program on Linux and on Windows (Probe.cpp), linked the
# way each system's game links its libraries.
add_executable(morvane_probe Probe.cpp ProbeLibraries.cpp)
target_link_libraries(morvane_probe PRIVATE morvane_warnings CLI11::CLI11 nlohmann_json::nlohmann_json
  morvane::tomlplusplus)
if(WIN32)
  # The cross-built static libraries' own package files; SDL2main gives the program
  # its Windows entry and hands main() its arguments in UTF-8.
  find_package(SDL2 CONFIG REQUIRED)
  find_package(SDL2_image CONFIG REQUIRED)
  find_package(SDL2_mixer CONFIG REQUIRED)
  find_package(SDL2_ttf CONFIG REQUIRED)
  find_package(zstd CONFIG REQUIRED)
  target_link_libraries(morvane_probe PRIVATE SDL2::SDL2main SDL2_image::SDL2_image-static
    SDL2_mixer::SDL2_mixer-static SDL2_ttf::SDL2_ttf-static SDL2::SDL2-static zstd::libzstd_static)
  # A windowed program, as the game is: no console of its own.
  set_target_properties(morvane_probe PROPERTIES WIN32_EXECUTABLE ON)
else()
  pkg_check_modules(PROBE_ZSTD REQUIRED IMPORTED_TARGET libzstd)
  target_link_libraries(morvane_probe PRIVATE PkgConfig::SDL2 PkgConfig::PROBE_ZSTD)
endif()
