target_sources(morvane_core PRIVATE GameMain.cpp)

# The game itself: the core on the SDL platform, run from a folder holding dat/.
if(TARGET platform_sdl)
  add_executable(morvane Main.cpp)
  target_link_libraries(morvane PRIVATE morvane_records morvane_core platform_sdl morvane_core)
  set_target_properties(morvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
