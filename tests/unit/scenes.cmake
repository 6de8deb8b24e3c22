# scenes/: the title menu, the stage-clear window and the stage's rules and files,
# under the recording platform.
add_executable(unit_scenes
  scenes/MenuAndStageClearTest.cpp
  scenes/StageReplayFilesTest.cpp
  scenes/StageTest.cpp
)
target_link_libraries(unit_scenes PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main
  GTest::gmock)
gtest_discover_tests(unit_scenes PROPERTIES LABELS unit)
