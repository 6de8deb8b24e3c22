# The verifier binary on library entries made to fool it: numbers out of range, names
# that would forge its output.
# (Not in the Windows tree: it starts the verifier with POSIX calls; the Windows verifier
# is held to the Linux one's output by tests/windows/corpus.sh.)
if(TARGET morvane-replay AND NOT WIN32)
  find_package(nlohmann_json REQUIRED)
  add_executable(sim_verifier verifier/VerifierInputTest.cpp)
  target_link_libraries(sim_verifier PRIVATE morvane_headless nlohmann_json::nlohmann_json
    morvane::zstd GTest::gtest_main)
  target_compile_definitions(sim_verifier PRIVATE MORVANE_TEST_DAT_DIR="${MORVANE_DAT_DIR}"
    MORVANE_REPLAY="$<TARGET_FILE:morvane-replay>"
    MORVANE_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/replays")
  add_dependencies(sim_verifier assets morvane-replay)
  gtest_discover_tests(sim_verifier PROPERTIES LABELS sim TIMEOUT 120 DISCOVERY_TIMEOUT 60)
endif()
