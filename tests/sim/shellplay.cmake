# Whole games through the main loop with the shell's play drivers: pause, leaving a
# replay, a replay whose data run out, checked against the replay verifier; the options
# and how to play with the keyboard alone and the pad alone.
add_executable(sim_shellplay shellplay/PauseAndLeaveTest.cpp shellplay/ShellScreensTest.cpp)
target_link_libraries(sim_shellplay PRIVATE morvane_shell morvane_core platform_fake morvane_core
  GTest::gtest_main)
target_compile_definitions(sim_shellplay PRIVATE MORVANE_TEST_DAT_DIR="${MORVANE_DAT_DIR}"
  MORVANE_REPLAY_TOOL="$<TARGET_FILE:morvane-replay>"
  MORVANE_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/replays")
add_dependencies(sim_shellplay assets morvane-replay)
gtest_discover_tests(sim_shellplay PROPERTIES LABELS sim DISCOVERY_TIMEOUT 60)
