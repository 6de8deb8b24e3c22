# The replay library's files: the metadata's numbers read exactly, whatever the text
# holds; packed key streams unpacked within their claim; entries under names of their own;
# what unfinished writes leave; one game in one file: written, read back, damaged and
# foreign files named.
find_package(nlohmann_json REQUIRED)
add_executable(unit_records
  records/EntryNumbersTest.cpp
  records/PackedKeysTest.cpp
  records/LibraryFilesTest.cpp
  records/ReplayFileTest.cpp
)
target_link_libraries(unit_records PRIVATE morvane_records platform_fake morvane_core
  nlohmann_json::nlohmann_json morvane::zstd GTest::gtest_main GTest::gmock)
gtest_discover_tests(unit_records PROPERTIES LABELS unit)
