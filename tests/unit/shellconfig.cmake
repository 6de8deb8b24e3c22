# The player's settings file and the game's command line, under the recording platform.
add_executable(unit_shellconfig
  shellconfig/SettingsTest.cpp
  shellconfig/CommandLineTest.cpp
  shellconfig/KeyHintsTest.cpp
  shellconfig/OptionsModelTest.cpp
)
target_link_libraries(unit_shellconfig PRIVATE morvane_shell platform_fake GTest::gtest_main
  GTest::gmock)
gtest_discover_tests(unit_shellconfig PROPERTIES LABELS unit)
