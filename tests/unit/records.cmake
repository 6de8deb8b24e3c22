# The replay library's metadata read exactly (its numbers, whatever the text holds), and
# one game in one file: written, read back, damaged and foreign files named.
find_package(nlohmann_json REQUIRED)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
add_executable(unit_records records/EntryNumbersTest.cpp records/ReplayFileTest.cpp)
target_link_libraries(unit_records PRIVATE morvane_records morvane_core platform_fake morvane_core
  nlohmann_json::nlohmann_json PkgConfig::ZSTD GTest::gtest_main)
gtest_discover_tests(unit_records PROPERTIES LABELS unit)
