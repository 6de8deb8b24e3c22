# Whole games through the scenes on the recording platform: title, stage and
# results; recording and byte-exact replay, bad replay files, a game given up midway.
add_executable(sim_scenes
  scenes/FlowTest.cpp
  scenes/ReplayTest.cpp
)
target_link_libraries(sim_scenes PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main
  GTest::gmock)
target_compile_definitions(sim_scenes PRIVATE
  MORVANE_TEST_DAT_DIR="${MORVANE_DAT_DIR}")
add_dependencies(sim_scenes assets)
gtest_discover_tests(sim_scenes PROPERTIES LABELS sim DISCOVERY_TIMEOUT 60)
