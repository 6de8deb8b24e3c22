# Whole games under the recording platform: recording, byte-exact replay, bad replay
# files, a game given up midway.
add_executable(sim_play play/ReplayTest.cpp)
target_include_directories(sim_play PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../unit/play)
target_link_libraries(sim_play PRIVATE morvane_core platform_fake morvane_core GTest::gtest_main)
gtest_discover_tests(sim_play PROPERTIES LABELS sim DISCOVERY_TIMEOUT 60)
