if(TARGET platform_sdl)
  # gui/ on the real platform (offscreen video, software renderer, no audio): composed
  # layers as pixels, sizes with the real typeface.
  find_package(ZLIB REQUIRED)  # the tests write PNG pictures
  add_executable(render_gui
    support/RenderMain.cpp
    support/RenderSupport.cpp
    gui/GuiRenderTest.cpp
  )
  target_link_libraries(render_gui PRIVATE morvane_shell morvane_core platform_sdl morvane_core
    GTest::gtest GTest::gmock ZLIB::ZLIB)
  target_include_directories(render_gui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_compile_definitions(render_gui PRIVATE
    MORVANE_TEST_DAT_DIR="${MORVANE_DAT_DIR}"
    MORVANE_RENDER_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  add_dependencies(render_gui assets)
  gtest_discover_tests(render_gui PROPERTIES LABELS render
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=dummy;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
endif()
