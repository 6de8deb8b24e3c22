if(TARGET platform_sdl)
  # scenes/ on the real platform: the title, stage-clear and pause frames against the
  # reference pictures in scenes/reference/.
  find_package(ZLIB REQUIRED)
  add_executable(render_scenes
    support/RenderMain.cpp
    support/RenderSupport.cpp
    scenes/PictureTest.cpp
  )
  target_link_libraries(render_scenes PRIVATE morvane_shell morvane_core platform_sdl morvane_core
    GTest::gtest GTest::gmock ZLIB::ZLIB)
  target_include_directories(render_scenes PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_compile_definitions(render_scenes PRIVATE
    MORVANE_TEST_DAT_DIR="${MORVANE_DAT_DIR}"
    MORVANE_GUI_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/scenes/reference"
    MORVANE_RENDER_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  add_dependencies(render_scenes assets)
  gtest_discover_tests(render_scenes PROPERTIES LABELS render
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=dummy;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
endif()
