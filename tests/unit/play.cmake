# Play objects and the stage's rules, under the recording platform.
add_executable(unit_play
  play/ObjectsTest.cpp
  play/StageTest.cpp
  play/ReplayFilesTest.cpp
)
target_link_libraries(unit_play PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main)
gtest_discover_tests(unit_play PROPERTIES LABELS unit)
