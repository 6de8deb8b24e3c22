# The window toolkit on the real platform (offscreen video, software renderer, no
# audio): composed layers as pixels, sizes with the real typeface, and whole frames
# against the reference pictures in gui/reference/.
if(TARGET platform_sdl)
  find_package(ZLIB REQUIRED)  # the tests write PNG pictures
  add_executable(render_gui
    gui/RenderMain.cpp
    gui/RenderSupport.cpp
    gui/GuiRenderTest.cpp
    gui/PictureTest.cpp
    gui/ShellScreensPictureTest.cpp
  )
  target_link_libraries(render_gui PRIVATE morvane_shell morvane_core platform_sdl morvane_core GTest::gtest
    GTest::gmock ZLIB::ZLIB)
  target_compile_definitions(render_gui PRIVATE
    MORVANE_TEST_DAT_DIR="${MORVANE_DAT_DIR}"
    MORVANE_GUI_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/gui/reference"
    MORVANE_RENDER_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  add_dependencies(render_gui assets)
  gtest_discover_tests(render_gui PROPERTIES LABELS render
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=dummy;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
endif()
