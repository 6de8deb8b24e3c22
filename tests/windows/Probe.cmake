# morvane_probe: the same small program on Linux and on Windows (Probe.cpp), linked the
# way each system's game links its libraries.
add_executable(morvane_probe Probe.cpp ProbeLibraries.cpp)
target_link_libraries(morvane_probe PRIVATE morvane_warnings CLI11::CLI11 nlohmann_json::nlohmann_json
  morvane::tomlplusplus)
target_link_libraries(morvane_probe PRIVATE morvane::sdlmain morvane::sdl morvane::zstd)
# A windowed program, as the game is: no console of its own.
set_target_properties(morvane_probe PROPERTIES WIN32_EXECUTABLE ON)
