# The window toolkit (composition, main window, builder) and the two scenes built on
# it, the title menu and the stage-clear window, under the recording platform.
add_executable(unit_gui
  gui/ComposeTest.cpp
  gui/MainWindowTest.cpp
  gui/GuiHelperTest.cpp
  gui/ScenesTest.cpp
)
target_link_libraries(unit_gui PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main
  GTest::gmock)
gtest_discover_tests(unit_gui PROPERTIES LABELS unit)
