# The SDL platform in real pixels: offscreen video, the software renderer (exact
# pixels), the dummy audio driver.
add_executable(render_platform
  platform/sdl/DrawTest.cpp
  platform/sdl/TextWindowTest.cpp
  platform/sdl/DeviceTest.cpp
  platform/sdl/ShellTest.cpp
  platform/sdl/ScaleTest.cpp
)
# The sound tests look at the mixer itself (the game loads it when its sound starts).
target_link_libraries(render_platform PRIVATE morvane_core platform_sdl morvane_core PkgConfig::SDL2
                      GTest::gtest_main)
# The font test reads the game's texts from its sources.
target_compile_definitions(render_platform PRIVATE MORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# One process per group of suites. (Discovered tests cannot carry a list-valued
# ENVIRONMENT with this CMake, so the groups are named here.)
set(RENDER_PLATFORM_ENV SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache
  LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/platform/sdl/lsan.supp)
foreach(group
    "draw:DrawTest.*"
    "text:TextTest.*:FormatTest.*"
    "window:WindowTest.*:LoopTest.*:ClockTest.*"
    "pad:PadTest.*"
    "sound:SoundTest.*"
    "no_audio:NoAudioTest.*"
    "no_video:NoVideoTest.*"
    "no_font:NoFontTest.*:FontCoverTest.*"
    "key_names:KeyNameTest.*"
    "cursor:CursorTest.*"
    "shell_sound:ShellSoundTest.*:VolumeTest.*"
    "no_display:NoDisplayTest.*")
  string(FIND "${group}" ":" colon)
  string(SUBSTRING "${group}" 0 ${colon} name)
  math(EXPR start "${colon} + 1")
  string(SUBSTRING "${group}" ${start} -1 filter)
  add_test(NAME render_platform_${name} COMMAND render_platform --gtest_filter=${filter})
  set_tests_properties(render_platform_${name} PROPERTIES
    LABELS render ENVIRONMENT "${RENDER_PLATFORM_ENV}" TIMEOUT 120
    FAIL_REGULAR_EXPRESSION "Running 0 tests")
endforeach()

# Alt+Enter in a real X window on a bare X server (no window manager).
add_executable(render_platform_fullscreen platform/sdl/FullscreenTest.cpp)
target_link_libraries(render_platform_fullscreen PRIVATE platform_sdl GTest::gtest_main)
add_test(NAME render_platform_fullscreen
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/with-xvfb.sh $<TARGET_FILE:render_platform_fullscreen>)
set_tests_properties(render_platform_fullscreen PROPERTIES
  LABELS render TIMEOUT 120
  ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/platform/sdl/lsan.supp")

# The renderer choice in a real X window, GL on Xvfb's software rasteriser. The GL
# driver is unloaded at exit with blocks still held, which the leak check cannot name:
# leak checking is off for this one.
add_executable(render_platform_renderer platform/sdl/RendererTest.cpp)
target_link_libraries(render_platform_renderer PRIVATE platform_sdl GTest::gtest_main)
add_test(NAME render_platform_renderer
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/with-xvfb.sh $<TARGET_FILE:render_platform_renderer>)
set_tests_properties(render_platform_renderer PROPERTIES
  LABELS render TIMEOUT 120
  ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_AUDIODRIVER=dummy;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache;ASAN_OPTIONS=detect_leaks=0")

# The keyboard in a real X window: Xvfb, keys sent with xdotool.
add_executable(render_platform_keys platform/sdl/KeyboardTest.cpp)
target_link_libraries(render_platform_keys PRIVATE platform_sdl GTest::gtest_main)
add_test(NAME render_platform_keys
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/with-xvfb.sh $<TARGET_FILE:render_platform_keys>)
set_tests_properties(render_platform_keys PROPERTIES
  LABELS render TIMEOUT 120
  ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=dummy;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/platform/sdl/lsan.supp")

# The window among other X clients, and error boxes: Xvfb without a window manager, a
# second client of our own (x_probe), keys and focus through xdotool (every wait bounded:
# tests/support/BoundedRun.h). x_probe reads the
# arrow through XFIXES (libxfixes-dev); SDL's boxes need the core X fonts (xfonts-base).
pkg_check_modules(XPROBE REQUIRED IMPORTED_TARGET x11 xfixes)
add_executable(x_probe ${PROJECT_SOURCE_DIR}/tests/support/x/XProbe.cpp)
target_link_libraries(x_probe PRIVATE PkgConfig::XPROBE morvane_warnings)
add_executable(render_platform_x platform/sdl/WindowStateTest.cpp)
target_link_libraries(render_platform_x PRIVATE platform_sdl GTest::gtest_main)
target_compile_definitions(render_platform_x PRIVATE X_PROBE="$<TARGET_FILE:x_probe>")
add_test(NAME render_platform_x
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/with-xvfb.sh $<TARGET_FILE:render_platform_x>)
set_tests_properties(render_platform_x PROPERTIES
  LABELS render TIMEOUT 120
  ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=dummy;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/platform/sdl/lsan.supp")
# The same under a window manager that frames the windows and places each new one by
# itself: openbox (scripts/deps --test). The run fails when it does not manage the screen
# before the tests, or is gone after them; the tests check it has framed the game's window.
add_test(NAME render_platform_x_wm
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/with-xvfb.sh --wm $<TARGET_FILE:x_probe>
    $<TARGET_FILE:render_platform_x>)
set_tests_properties(render_platform_x_wm PROPERTIES
  LABELS render TIMEOUT 120
  ENVIRONMENT "SDL_VIDEODRIVER=x11;SDL_RENDER_DRIVER=software;SDL_AUDIODRIVER=dummy;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/platform/sdl/lsan.supp")
