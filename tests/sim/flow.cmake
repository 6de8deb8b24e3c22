# Whole games through the scenes on the recording platform, with the asset tool's data
# tree copied into a temporary working folder.
add_executable(sim_flow flow/FlowTest.cpp)
target_link_libraries(sim_flow PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main
  GTest::gmock)
target_compile_definitions(sim_flow PRIVATE MORVANE_TEST_DAT_DIR="${MORVANE_DAT_DIR}")
add_dependencies(sim_flow assets)
gtest_discover_tests(sim_flow PROPERTIES LABELS sim)
