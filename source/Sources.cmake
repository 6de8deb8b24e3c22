target_sources(morvane_core PRIVATE GameMain.cpp)

# The game itself: the shell and the core on the SDL platform, run from a folder holding
# dat/ (or given one with --data-dir).
if(TARGET platform_sdl)
  add_executable(morvane Main.cpp)
  target_link_libraries(morvane PRIVATE morvane_shell morvane_core platform_sdl morvane_core
    morvane::sdlmain)
  # On Windows a windowed program: no console of its own (a fatal error shows its box).
  set_target_properties(morvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                        WIN32_EXECUTABLE ON)
endif()
