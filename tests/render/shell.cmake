if(TARGET platform_sdl)
  # shell/ on the real platform: options, how to play, colour aid, title and replay
  # hints against the reference pictures in shell/reference/.
  find_package(ZLIB REQUIRED)
  add_executable(render_shell
    support/RenderMain.cpp
    support/RenderSupport.cpp
    shell/ShellScreensPictureTest.cpp
  )
  target_link_libraries(render_shell PRIVATE morvane_shell morvane_core platform_sdl morvane_core
    GTest::gtest GTest::gmock ZLIB::ZLIB)
  target_include_directories(render_shell PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_compile_definitions(render_shell PRIVATE
    MORVANE_TEST_DAT_DIR="${MORVANE_DAT_DIR}"
    MORVANE_GUI_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/shell/reference"
    MORVANE_RENDER_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  add_dependencies(render_shell assets)
  gtest_discover_tests(render_shell PROPERTIES LABELS render
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=dummy;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
endif()
