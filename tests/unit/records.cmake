# The replay library's metadata read exactly: its numbers, whatever the text holds.
find_package(nlohmann_json REQUIRED)
add_executable(unit_records records/EntryNumbersTest.cpp)
target_link_libraries(unit_records PRIVATE morvane_records platform_fake morvane_core
  nlohmann_json::nlohmann_json GTest::gtest_main)
gtest_discover_tests(unit_records PROPERTIES LABELS unit)
