# Whole games through the main loop with the shell: the player's own key bindings,
# pause, leaving a replay, a replay whose data run out, checked against the replay
# verifier; the options and how to play with the keyboard alone and the pad alone.
add_executable(sim_shell
  shell/BindingsTest.cpp
  shell/PauseAndLeaveTest.cpp
  shell/ShellScreensTest.cpp
)
target_link_libraries(sim_shell PRIVATE morvane_shell morvane_core platform_fake morvane_core
  GTest::gtest_main)
target_compile_definitions(sim_shell PRIVATE
  MORVANE_TEST_DAT_DIR="${MORVANE_DAT_DIR}"
  MORVANE_REPLAY_TOOL="$<TARGET_FILE:morvane-replay>"
  MORVANE_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/replays")
add_dependencies(sim_shell assets morvane-replay)
gtest_discover_tests(sim_shell PROPERTIES LABELS sim DISCOVERY_TIMEOUT 60)
