# shell/: the player's settings file, the game's command line, the key help line,
# the options model, under the recording platform.
add_executable(unit_shell
  shell/CommandLineTest.cpp
  shell/KeyHintsTest.cpp
  shell/OptionsModelTest.cpp
  shell/SettingsTest.cpp
)
target_link_libraries(unit_shell PRIVATE morvane_shell platform_fake GTest::gtest_main GTest::gmock)
gtest_discover_tests(unit_shell PROPERTIES LABELS unit)
