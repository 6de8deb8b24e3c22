# gui/: the window toolkit (composition, main window, builder) under the recording
# platform.
add_executable(unit_gui
  gui/ComposeTest.cpp
  gui/GuiHelperTest.cpp
  gui/MainWindowTest.cpp
)
target_link_libraries(unit_gui PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main
  GTest::gmock)
gtest_discover_tests(unit_gui PROPERTIES LABELS unit)
