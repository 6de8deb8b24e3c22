# The replay library, bests and replay controls: whole games on the recording platform,
# the verifier binary run on what they leave.
find_package(nlohmann_json REQUIRED)
add_executable(sim_records records/RecordsTest.cpp)
target_link_libraries(sim_records PRIVATE morvane_headless GTest::gtest_main morvane::zstd
  nlohmann_json::nlohmann_json)
target_compile_definitions(sim_records PRIVATE MORVANE_TEST_DAT_DIR="${MORVANE_DAT_DIR}"
  MORVANE_REPLAY="$<TARGET_FILE:morvane-replay>"
  MORVANE_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/replays")
add_dependencies(sim_records assets morvane-replay)
gtest_discover_tests(sim_records PROPERTIES LABELS sim DISCOVERY_TIMEOUT 60)
